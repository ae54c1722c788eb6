#pragma once

class QScrollArea;
class QWidget;

namespace quillmark::ui {

// A frameless, vertical-only scroll area that shows its parent's background
// through it, with an empty content widget for the caller to lay out. The
// content goes in while empty: setting a filled widget makes the area measure
// it at once (wrapped texts over and over) before the first frame.
QScrollArea *makeScrollArea(QWidget *parent);

// The scrolling body of a page: makeScrollArea filling `page`.
QScrollArea *makePageScrollArea(QWidget *page);

} // namespace quillmark::ui
