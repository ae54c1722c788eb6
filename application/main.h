#pragma once

#include <QWidget>

namespace quillmark {

namespace ui {
class AppTheme;
} // namespace ui
class MyHomePage;
class ServiceRegistry;

// The application root: applies the theme (light or dark, following the system;
// Albert Sans everywhere) and holds the home window over the navy background.
// Re-applies the theme whenever the theme holder notifies.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(ServiceRegistry &registry, QWidget *parent = nullptr);

    ui::AppTheme *theme() const { return m_theme; }
    MyHomePage *homePage() const { return m_home; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTheme();

    ui::AppTheme *m_theme;
    MyHomePage *m_home;
};

// The application's entry: binds to the UI toolkit, runs the catalog
// registrations, starts the printing service's PDF engine, and mounts the root.
// The host program has registered the platform services in `registry` before.
// Returns the root, for the host to place in its window.
MyApp *appMain(ServiceRegistry &registry);

} // namespace quillmark
