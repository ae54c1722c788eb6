#pragma once

class QScrollArea;
class QWidget;

namespace quillmark::ui {

// The scrolling body of a page: a frameless, vertical-only scroll area that
// fills `page` and shows the page's background through it, with an empty
// content widget for the caller to lay out. The content goes in while empty:
// setting a filled widget makes the area measure it at once (wrapped texts
// over and over) before the first frame.
QScrollArea *makePageScrollArea(QWidget *page);

} // namespace quillmark::ui
