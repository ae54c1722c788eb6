#include "ui/labels.h"

#include "ui/fonts.h"
#include "ui/icons.h"

namespace quillmark::ui {

void setTextColour(QLabel *label, QColor colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel *makeLabel(const QString &text, int pixels, int weight, QColor colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(textFont(pixels, weight));
    setTextColour(label, colour);
    return label;
}

QLabel *iconLabel(char16_t glyph, int pixels, QColor colour, QWidget *parent)
{
    auto *label = new QLabel(icons::text(glyph), parent);
    label->setFont(iconFont(pixels));
    setTextColour(label, colour);
    return label;
}

} // namespace quillmark::ui
