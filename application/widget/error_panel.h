#pragma once

#include "ui/card.h"

class QAbstractButton;
class QLabel;

namespace quillmark {

// What failed, in the failing part's own words, on a pink panel with a Retry
// button. The pages that list printers show it while the print system does
// not answer them, so each says so in the same words and the same way.
class ErrorPanel : public ui::Card {
    Q_OBJECT
public:
    explicit ErrorPanel(const QString &message, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;
    QAbstractButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    QLabel *m_text;
    QAbstractButton *m_retry;
};

} // namespace quillmark
