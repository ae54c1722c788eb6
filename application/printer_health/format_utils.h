#pragma once

#include <QString>
#include <QVariant>

namespace quillmark {

// A time for people: "Mar 05, 2026 09:07:03" in local time. Null gives "—";
// a text that is no date-time comes back unchanged.
QString formatTimestamp(const QVariant &value);

} // namespace quillmark
