// TXT records of announced services and Bluetooth device names: the model
// derivation, the printer's identity and the texts a card shows.

#include "discovery/discovered_printer.h"
#include "fuzz_input.h"

#include <QMap>

using namespace quillmark;

// Turns the input into an instance name and a map of TXT values, derives a model from them and
// builds a printer record from the result. That record goes through the key, merge and
// brand-splitting code, and the instance name alone serves as a Bluetooth device name. The network
// record has to enter the empty list before the Bluetooth one, because the first check expects
// index 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // key=value entries separated by NUL, as the TXT record's strings; the
    // first entry is the instance name.
    const QList<QByteArray> entries = fuzz::bytes(data, size).split('\0');
    QMap<QString, QString> txt;
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const QByteArray &entry = entries[i];
        // Only the first '=' divides an entry: "ty=A=B" gives key "ty" and value "A=B". "ty=" has
        // an empty value, while "ty" alone has none.
        const qsizetype equals = entry.indexOf('=');
        const QByteArray key = equals < 0 ? entry : entry.left(equals);
        const std::optional<QByteArray> value = equals < 0 ? std::nullopt : std::optional(entry.mid(equals + 1));
        // Keys are lowercased to match the lookups below, so "TY=a" followed by "ty=b" leaves one
        // entry holding the later value.
        txt.insert(QString::fromUtf8(key).toLower(), decodeTxt(value));
    }
    const QString instance = QString::fromUtf8(entries.value(0));
    const QString model = deriveModel(txt, instance);
    if (!txt.contains(QStringLiteral("product")) && !txt.contains(QStringLiteral("ty")))
        fuzz::require(model == instance, "without product and ty the instance name is the model");
    deriveModel(txt, std::nullopt);

    DiscoveredPrinter printer{instance, model, {QStringLiteral("Network")}, txt.value(QStringLiteral("ip")), {}, 0};
    const QString key = normalizeKey(printer.name, printer.ip);
    // The lookup yields an empty string when there is no "ip" entry, so the optional is set either
    // way and the test is for emptiness.
    if (!printer.ip->isEmpty())
        fuzz::require(key.endsWith(u'|' + *printer.ip), "a key ends with the printer's address");
    QList<DiscoveredPrinter> printers;
    fuzz::require(addOrMergePrinter(printers, printer) == 0, "the first printer goes first");
    DiscoveredPrinter overBluetooth{instance, model, {QStringLiteral("Bluetooth")}, std::nullopt, {}, 0};
    // The second record has the same name and model but no address. Joining the first entry or
    // being appended both pass, as long as the index is valid.
    const int index = addOrMergePrinter(printers, overBluetooth);
    fuzz::require(index >= 0 && index < printers.size(), "a merge lands inside the list");

    const QString deviceName = oneLineDeviceName(instance);
    fuzz::require(deviceName.size() <= 248, "a device name fits the Bluetooth name field");
    for (const QChar c : deviceName)
        fuzz::require(c.unicode() >= 0x20 && c.unicode() != 0x7f && c != QChar::LineSeparator
                          && c != QChar::ParagraphSeparator && c.unicode() != 0x202e,
                      "a device name is one line without control characters");
    // A character above U+FFFF takes two UTF-16 units, and a cut between them would leave a lone
    // high surrogate at the end.
    if (deviceName.size() < instance.size() && !deviceName.isEmpty())
        fuzz::require(!deviceName.back().isHighSurrogate(), "a shortened name never ends inside a pair");
    isLikelyBluetoothPrinter(instance);
    splitBrandAndModel(printer);
    copyValue(printer);
    return 0;
}
