#pragma once

#include "ui/neu_theme.h"

#include <QTimer>
#include <QWidget>

class QPainter;

namespace quillmark::ui {

// A ring of `colour` in `area` with a turning arc at `angle` degrees: the
// spinner's drawing, also used inside busy buttons.
void paintSpinnerArc(QPainter &painter, const QRectF &area, QColor colour, int angle);

// A small spinning ring, turning only while shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size, QColor colour = QColor::fromRgba(neu::accent), QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    int m_angle = 0;
    QTimer m_turn;
};

} // namespace quillmark::ui
