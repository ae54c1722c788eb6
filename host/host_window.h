#pragma once

#include <QWidget>

namespace quillmark {

// The program's main window: frameless (the application draws its own title
// strip and window buttons), navy, resizable by its edges. It becomes visible
// once its first frame has been painted.
class HostWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QRect kInitialGeometry{10, 10, 1280, 720}; // logical pixels

    HostWindow();

    // Creates the native window; false when the window system refused it.
    bool createNativeWindow();
    // Places the application's root view over the whole window.
    void setContent(QWidget *content);
    // Shows the window; it stays transparent until the first frame is painted.
    void showOnFirstFrame();

protected:
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void applyWindowsFrameTheme();
};

} // namespace quillmark
