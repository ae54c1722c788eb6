#pragma once

#include "Print/PrintingWidget.h"

class QLabel;

namespace quillmark {

// A question the user answers before something that cannot be undone, in the
// look of the print pages' panels: a title, a plain-text message (it may hold
// a printer's or a job's name), a button that refuses (the default, with the
// keyboard focus) and one that agrees. Escape refuses.
class ConfirmDialog : public NeuPanelDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString &title, const QString &message, const QString &agree, const QString &refuse,
                  QWidget *parent);

    QLabel *message() const { return m_message; }
    NeuButton *agreeButton() const { return m_agree; }
    NeuButton *refuseButton() const { return m_refuse; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_message;
    NeuButton *m_agree;
    NeuButton *m_refuse;
};

} // namespace quillmark
