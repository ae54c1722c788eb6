#pragma once

// The choices the Print Paper page offers for each print option, with the
// labels its selectors show. Values and pure functions.

#include "platform/printing/print_options.h"

#include <QList>
#include <QString>

namespace quillmark {

template <typename Value>
struct Choice {
    Value value;
    QString label;
};

// "Center", "TopLeft", …: the value's name with its first letter in upper case.
QString capitalised(const QString &name);

QList<Choice<PrintAlignment>> alignmentChoices();
QList<Choice<PrintQuality>> qualityChoices();
QList<Choice<ColorMode>> colorModeChoices();
QList<Choice<PageOrientation>> orientationChoices();
QList<Choice<DuplexMode>> duplexChoices();
QList<Choice<PdfRotation>> rotationChoices();

// The scaling choices in the order the page shows them: the print system's
// four fixed scalings, then "Custom", the page's own marker for a factor
// typed into the "Scale" field.
enum class ScalingChoice { fit, actual, shrink, paper, custom };
QList<Choice<ScalingChoice>> scalingChoices();
// The print system's scaling for a fixed choice; custom takes `factor`.
PrintScaling scalingFor(ScalingChoice choice, double factor = 1.0);

// The number in the "Scale" field: a positive decimal number ("1.5", " 0.8 ",
// "2"), or none for anything else.
std::optional<double> parseScaleFactor(const QString &text);
// A file's name: what follows the path's last separator, or the whole path
// when it has none.
QString fileNameFromPath(const QString &path);

} // namespace quillmark
