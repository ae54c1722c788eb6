#pragma once

class QAbstractButton;

namespace quillmark::ui {

// Shows a checkable button to assistive technology as a toggle button: a
// button whose state is checkable and checked while it is on (Qt would show
// it as a check box), named by its accessible name or else its text, and
// tells of every change of that state. Expanders use it for their open state.
void exposeAsToggleButton(QAbstractButton *button);

} // namespace quillmark::ui
