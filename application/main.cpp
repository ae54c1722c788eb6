#include "main.h"

#include "app/di/app_bindings.h"
#include "base/logging.h"
#include "base/service_registry.h"
#include "my_home_page.h"
#include "platform/printing/printing_service.h"
#include "ui/app_theme.h"
#include "ui/colors.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace quillmark {

MyApp *appMain(ServiceRegistry &registry)
{
    // The toolkit must exist before anything else touches the UI.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        qFatal("Quillmark: the application needs a QApplication before start-up");
    QApplication::setApplicationDisplayName(QStringLiteral("Quillmark"));

    // The catalog layer's lazy registrations; no service object exists after this.
    AppBindings().dependencies(registry);

    // The PDF engine, once for the process; its result is not examined here:
    // the printing service reports its own failures when it is used.
    registry.get<PrintingService>().startPdfEngine();

    qCDebug(lcApp) << "mounting the application root";
    return new MyApp(registry);
}

MyApp::MyApp(ServiceRegistry &registry, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appRoot"));
    setWindowTitle(QStringLiteral("Quillmark"));
    m_theme = new ui::AppTheme(this);
    connect(m_theme, &ValueNotifierBase::changed, this, &MyApp::applyTheme);
    applyTheme();

    // The home window is drawn over an opaque navy background.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
    setPalette(background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_home = new MyHomePage(registry, m_theme, this);
    layout->addWidget(m_home);
}

void MyApp::applyTheme()
{
    ui::applyTheme(m_theme->value());
}

void MyApp::changeEvent(QEvent *event)
{
    // The desktop switched between light and dark: follow it when asked to.
    if (event->type() == QEvent::ThemeChange && m_theme->value() == ui::ThemeMode::System)
        applyTheme();
    QWidget::changeEvent(event);
}

} // namespace quillmark
