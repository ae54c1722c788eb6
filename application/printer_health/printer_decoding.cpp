/*
 * Turns the status and attribute bits of a printer into Qt string lists by converting the words
 * that the spooler library finds for them, keeping their order and adding nothing.
 */
#include "printer_health/printer_decoding.h"

#include "platform/spooler/status_words.h"

namespace quillmark {

namespace {

QStringList toStringList(const std::vector<std::string> &words)
{
    QStringList list;
    list.reserve(qsizetype(words.size()));
    for (const std::string &word : words)
        list << QString::fromStdString(word);
    return list;
}

} // namespace

QStringList decodePrinterStatus(std::uint32_t status)
{
    return toStringList(spooler::statusWords(status));
}

QStringList decodePrinterAttributes(std::uint32_t attributes)
{
    return toStringList(spooler::attributeWords(attributes));
}

} // namespace quillmark
