#pragma once

#include <QSize>

class QWidget;

namespace quillmark::ui {

// Sizes a dialog to fit the window it opens over and places it there: at
// most that window's size, centred over it and inside it, so its close
// button can always be reached. `flexible` is the part of the dialog that
// gives way (a screen that scrolls, charts that scale): it keeps `preferred`
// where the window has room and shrinks, down to `least`, where it has not.
// Without a window beneath, the dialog takes its preferred size.
void fitIntoWindow(QWidget *dialog, QWidget *flexible, QSize preferred, QSize least);

} // namespace quillmark::ui
