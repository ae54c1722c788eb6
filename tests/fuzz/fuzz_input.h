#pragma once

// Helpers shared by the fuzz targets: turning libFuzzer's bytes into the
// texts the parsers read, and failing loudly when an invariant breaks (an
// abort is what libFuzzer records as a finding).

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quillmark::fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as text, the way a program's output or a peer's answer reaches
// the parsers: decoded as UTF-8, invalid sequences replaced.
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut into parts at a separator byte (0x1E, "record separator"),
// so one input can feed a parser that reads several texts.
inline QList<QString> parts(const uint8_t *data, size_t size, int count)
{
    QList<QString> result;
    const QList<QByteArray> pieces = bytes(data, size).split('\x1e');
    for (int i = 0; i < count; ++i)
        result << (i < pieces.size() ? QString::fromUtf8(pieces[i]) : QString());
    return result;
}

[[noreturn]] inline void broken(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char *what)
{
    if (!holds)
        broken(what);
}

} // namespace quillmark::fuzz
