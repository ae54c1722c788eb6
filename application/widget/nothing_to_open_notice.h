#pragma once

#include <QUrl>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace quillmark {

// Said where the user asked for something outside the program (a web page,
// the printer settings) when the system had nothing to open it with: a red
// line and, when there is an address, the address with a button that copies
// it, so the user can open it some other way.
class NothingToOpenNotice : public QWidget {
    Q_OBJECT
public:
    enum class Missing { Browser, PrinterSettings };

    explicit NothingToOpenNotice(Missing missing, QWidget *parent = nullptr);

    // Hidden when something opened; else shown, offering `address` (when
    // there is one) for copying.
    void showUnless(bool opened, const QUrl &address = {});

    // For a place that is gone by the time the answer comes (a dialog that
    // closed first): the notice on a panel at the foot of `window`, with a
    // close button. One at a time: a new one replaces the one showing.
    static NothingToOpenNotice *showOver(QWidget *window, Missing missing, const QUrl &address);

    QLabel *text() const { return m_text; }
    QLabel *address() const { return m_address; }
    QAbstractButton *copyButton() const { return m_copy; }

private:
    QLabel *m_text;
    QWidget *m_addressRow;
    QLabel *m_address;
    QAbstractButton *m_copy;
};

} // namespace quillmark
