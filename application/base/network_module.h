#pragma once

#include <QString>

namespace quillmark {

// The entry point `entry` of the network module (libquillmark_network, beside
// the core library: Qt Network and what it brings, Kerberos, the proxy
// resolver, Brotli), loaded by the first call that needs the network, so that
// a program's start does not pay for it. Null, and `problem` says why, when the
// module or its entry point cannot be had.
void *networkModuleEntry(const char *entry, QString &problem);

} // namespace quillmark
