#pragma once

#include <QString>

namespace quillmark {

// The name a user knows a paper size by ("A4", "Letter", "Envelope #10",
// "Index Card 4 x 6 (Borderless)"), from its PWG media name
// ("iso_a4_210x297mm"). `given` is what the print system calls it: kept when
// it is a name, replaced when it is only the dimensions ("210 x 297 mm",
// `8.5 x 11 "`), as it often is where no translation is installed.
QString paperSizeName(const QString &mediaId, const QString &given);

// The dimensions, in the unit of the size's own family: "210 x 297 mm" for
// ISO and JIS sizes, "8.5 x 11 in" for North American ones.
QString paperSizeDimensions(const QString &mediaId, double widthMm, double heightMm);

} // namespace quillmark
