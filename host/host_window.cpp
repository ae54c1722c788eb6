#include "host_window.h"

#include "platform/window/window_controller.h"
#include "ui/colors.h"
#include "ui/first_frame.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWindow>

#ifdef Q_OS_WIN
#include "windows/frame_theme.h"

#include <windows.h>
#endif

namespace quillmark {

HostWindow::HostWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Quillmark"));
    setGeometry(kInitialGeometry);
    setMinimumSize(600, 450);
    QPalette navy = palette();
    navy.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
    setPalette(navy);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    new EdgeResizer(this);
}

bool HostWindow::createNativeWindow()
{
    winId();
    if (!windowHandle())
        return false;
    applyWindowsFrameTheme();
    return true;
}

void HostWindow::setContent(QWidget *content)
{
    layout()->addWidget(content);
    content->setFocus();
}

void HostWindow::showOnFirstFrame()
{
    // Until the first frame is painted the window shows nothing at all, not an
    // empty or half-drawn surface (where the window system supports opacity).
    setWindowOpacity(0.0);
    auto *watcher = new ui::FirstFrameWatcher(this);
    connect(watcher, &ui::FirstFrameWatcher::firstFramePainted, this, [this] { setWindowOpacity(1.0); });
    show();
}

bool HostWindow::event(QEvent *event)
{
#ifdef Q_OS_WIN
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange)
        applyWindowsFrameTheme();
#endif
    return QWidget::event(event);
}

bool HostWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#ifdef Q_OS_WIN
    // The system's accent or theme changed: the dark-mode attribute follows
    // the user's setting anew; the window handles the message as usual.
    if (eventType == "windows_generic_MSG"
        && static_cast<const MSG *>(message)->message == WM_DWMCOLORIZATIONCOLORCHANGED)
        applyWindowsFrameTheme();
#endif
    return QWidget::nativeEvent(eventType, message, result);
}

void HostWindow::applyWindowsFrameTheme()
{
#ifdef Q_OS_WIN
    // Dark caption when the user's apps use the dark theme; navy border and
    // caption in every case.
    host::applyFrameTheme(reinterpret_cast<void *>(winId()));
#endif
}

} // namespace quillmark
