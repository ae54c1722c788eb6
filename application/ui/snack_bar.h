#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace quillmark::ui {

// A short-lived notice floating at the bottom of its host: a dark rounded bar
// with the message in white (or, light, a white bar with the message in
// navy). A new notice replaces the one showing.
// Marks a widget that floats over its page's bottom edge (the support
// panel): notices shown over that page sit above it instead of covering it.
void keepNoticesAbove(QWidget *overlay);

class SnackBar : public QWidget {
    Q_OBJECT
public:
    enum class Look { dark, light };
    static SnackBar *show(QWidget *host, const QString &message, int durationMs = 4000, Look look = Look::dark);
    // The notice showing over `host`, if any.
    static SnackBar *current(QWidget *host);
    QString message() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SnackBar(QWidget *host, const QString &message, int durationMs, Look look);
    void place();

    QLabel *m_label;
    Look m_look;
    QTimer m_life;
};

} // namespace quillmark::ui
