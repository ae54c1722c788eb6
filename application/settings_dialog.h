#pragma once

#include <QDialog>

namespace quillmark {

// The settings dialog: a modal navy dialog, given the addresses of the
// privacy-policy and terms pages. It changes no setting of the program.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(const QString &privacyPolicyUrl, const QString &termsUrl, QWidget *parent = nullptr);

    QString privacyPolicyUrl() const { return m_privacyPolicyUrl; }
    QString termsUrl() const { return m_termsUrl; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_privacyPolicyUrl;
    QString m_termsUrl;
};

} // namespace quillmark
