#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace quillmark::support_web {

// The web view's own dialogs: an accent-coloured panel (corner radius 12, a
// soft shadow) with an optional icon, a title, a plain-text message and a row
// of text buttons. A click outside does not close it; Escape does, as a
// refusal. The message and the body scroll inside the panel in a window too
// low for them. Texts from outside (addresses, paths, error texts) are shown as
// they are, never as rich text.
class AccentDialog : public QDialog {
    Q_OBJECT
public:
    explicit AccentDialog(QWidget *parent, char16_t icon, const QString &title, const QString &message = {});

    // Adds a text button that closes the dialog with `result`. `strong` draws
    // it in white, otherwise in white at 70 %.
    QPushButton *addButton(const QString &text, int result, bool strong, const QString &objectName = {});
    QLabel *message() const { return m_message; }
    void setMaximumPanelWidth(int width);

    // Shows the dialog (window-modal) and completes with its result once it
    // closes; 0 when it was closed some other way.
    QCoro::Task<int> ask();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    QVBoxLayout *body() const { return m_body; }

private:
    QScrollArea *m_scroller;
    QVBoxLayout *m_body;
    QLabel *m_message;
    QHBoxLayout *m_buttons;
};

// "Downloading driver...": an indeterminate bar and "Starting..." until the
// size is known, then the received share as a bar and "Progress: N%". "Hide"
// closes it and the download goes on; "Cancel" closes it and ends the
// download.
class DownloadProgressDialog : public AccentDialog {
    Q_OBJECT
public:
    explicit DownloadProgressDialog(QWidget *parent);

    void setProgress(double fraction, bool indeterminate);
    QProgressBar *bar() const { return m_bar; }
    QLabel *progressText() const { return m_progressText; }
    // "Hide" pressed: the dialog is no longer shown.
    bool isHidden() const { return m_hiddenByUser; }

Q_SIGNALS:
    // "Cancel" pressed.
    void cancelRequested();

private:
    QProgressBar *m_bar;
    QLabel *m_progressText;
    bool m_hiddenByUser = false;
};

// Buttons' results.
inline constexpr int kRetry = 1;
inline constexpr int kOpenFolder = 2;
inline constexpr int kOpenExternally = 3;
inline constexpr int kCancel = 4;
inline constexpr int kClose = 0;

// "No internet connection", with "Retry" and "Cancel": true only for Retry.
QCoro::Task<bool> askRetryWithoutNetwork(QWidget *parent);
// "WebView error" with the error text and "Open externally" / "Close": true
// for "Open externally".
QCoro::Task<bool> askOpenExternallyAfterError(QWidget *parent, const QString &errorText);

} // namespace quillmark::support_web
