#include "host_window.h"

#include "core/first_frame.h"
#include "platform/window/window_controller.h"
#include "ui/colors.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWindow>

#ifdef Q_OS_WIN
#include <QSettings>
#include <dwmapi.h>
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
    auto *watcher = new FirstFrameWatcher(this);
    connect(watcher, &FirstFrameWatcher::firstFramePainted, this, [this] { setWindowOpacity(1.0); });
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

void HostWindow::applyWindowsFrameTheme()
{
#ifdef Q_OS_WIN
    // Dark caption when the user's apps use the dark theme; navy border and
    // caption in every case.
    const HWND hwnd = reinterpret_cast<HWND>(winId());
    QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant lightTheme = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (lightTheme.isValid()) {
        const BOOL dark = lightTheme.toInt() == 0 ? TRUE : FALSE;
        DwmSetWindowAttribute(hwnd, 20 /* DWMWA_USE_IMMERSIVE_DARK_MODE */, &dark, sizeof(dark));
    }
    const COLORREF navy = 0x006B3C1A;
    DwmSetWindowAttribute(hwnd, 34 /* DWMWA_BORDER_COLOR */, &navy, sizeof(navy));
    DwmSetWindowAttribute(hwnd, 35 /* DWMWA_CAPTION_COLOR */, &navy, sizeof(navy));
#endif
}

} // namespace quillmark
