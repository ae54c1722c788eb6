#pragma once

#include <QColor>
#include <QFrame>

namespace quillmark::ui {

// A rounded panel painted in one colour (white by default), with a soft
// shadow; cheaper to build than a style sheet, which matters for pages built
// at start-up.
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr, QColor colour = Qt::white, qreal radius = 16);
    void setColour(QColor colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    qreal m_radius;
};

} // namespace quillmark::ui
