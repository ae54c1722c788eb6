#pragma once

#include <QObject>

namespace quillmark::ui {

// Keeps the mouse wheel for scrolling: a drop-down, spin box or slider
// inside a scrolling area takes the wheel only while it has the keyboard
// focus. Otherwise the wheel goes on to the area, so scrolling a page past a
// control never changes the control's value (a paper size, the target
// printer). Installed on the application once; every window is covered.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    // Installs the one guard of the application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace quillmark::ui
