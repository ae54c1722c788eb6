#pragma once

#include <QColor>
#include <QWidget>

namespace quillmark::ui {

// One line of text painted with an effect the stylesheet cannot give.
class PaintedLabel : public QWidget {
    Q_OBJECT
public:
    enum class Effect {
        Plain,
        Embossed,   // raised off the surface (dark edge below right, light above left)
        SoftShadow, // a soft dark shadow beneath
    };

    PaintedLabel(const QString &text, const QFont &font, QColor colour, Effect effect, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setLabelFont(const QFont &font);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
    Effect m_effect;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace quillmark::ui
