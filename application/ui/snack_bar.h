#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace quillmark::ui {

// A short-lived notice floating at the bottom of its host: a dark rounded bar
// with the message in white. A new notice replaces the one showing.
class SnackBar : public QWidget {
    Q_OBJECT
public:
    static SnackBar *show(QWidget *host, const QString &message, int durationMs = 4000);
    // The notice showing over `host`, if any.
    static SnackBar *current(QWidget *host);
    QString message() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SnackBar(QWidget *host, const QString &message, int durationMs);
    void place();

    QLabel *m_label;
    QTimer m_life;
};

} // namespace quillmark::ui
