#pragma once

#include <QDialog>
#include <QPointer>

#include <chrono>

class QVBoxLayout;

namespace quillmark {

namespace ui {
class AppTheme;
} // namespace ui
class DeploymentSettings;
class UrlLauncher;

// The settings dialog: a modal navy dialog with a small menu. Privacy Policy
// and Terms and Conditions close the dialog and open their page in the
// browser; Support, About Us and FAQ replace the menu by their screen, framed
// with a back button; Appearance chooses the theme (following the desktop,
// light or dark) and the whole window switches at once. A close button at the
// top right, and Escape, close the dialog from any screen.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kOpenDelay{200};
    static constexpr QSize kScreenFrame{420, 540};

    // A menu entry: what opens a page in the browser ("privacy", "terms") or
    // a screen in the dialog ("support", "aboutus", "faq").
    struct MenuEntry {
        QString title;
        char16_t icon;
        QString action;
    };
    static const QList<MenuEntry> &menuTable();

    // The addresses the dialog offers, from the deployment settings.
    struct Links {
        QString privacyPolicyUrl;
        QString termsUrl;
        QString supportEmail;
        static Links fromSettings(const DeploymentSettings &settings);
    };

    // `theme` may be null: the dialog then offers no appearance choice.
    SettingsDialog(const Links &links, UrlLauncher &launcher, ui::AppTheme *theme, QWidget *parent = nullptr);

    QString privacyPolicyUrl() const { return m_links.privacyPolicyUrl; }
    QString termsUrl() const { return m_links.termsUrl; }
    // The screen shown: empty for the menu, else the action of its entry.
    QString currentAction() const { return m_action; }
    // The framed screen shown, or null while the menu is.
    QWidget *currentScreen() const { return m_screen; }
    // How long after closing the browser is asked to open a page.
    void setOpenDelay(std::chrono::milliseconds delay) { m_openDelay = delay; }

    // What tapping the menu entry with this action does.
    void tapEntry(const QString &action);
    // What the back button of a framed screen does: the menu returns.
    void goBack();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showContent();
    QWidget *_buildContent();
    QWidget *buildMenu();
    QWidget *buildAppearanceRow(QWidget *parent);
    QWidget *_buildScreenWithHeader(QWidget *screen, const QString &title, bool useScroll = true);
    void _closeAndOpenUrl(const QString &address);
    void fitAndCentre();

    Links m_links;
    UrlLauncher &m_launcher;
    QPointer<ui::AppTheme> m_theme;
    std::chrono::milliseconds m_openDelay = kOpenDelay;
    QString m_action;
    QString m_lastOpened; // the entry whose screen was shown last, for the focus on return
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    QWidget *m_screen = nullptr;
};

// The address as the browser may open it: a web address (http or https);
// anything else (a file, a script, an empty setting) gives an empty address.
QUrl webAddress(const QString &address);

} // namespace quillmark
