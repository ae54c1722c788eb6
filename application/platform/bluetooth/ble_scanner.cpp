/*
 * Reduces an advertised name to its printable ASCII characters, inner spaces kept, ends trimmed.
 */
#include "platform/bluetooth/ble_scanner.h"

namespace quillmark {

QString printableAscii(const QString &name)
{
    QString kept;
    for (QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E)
            kept += c;
    return kept.trimmed();
}

} // namespace quillmark
