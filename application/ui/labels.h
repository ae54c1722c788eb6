#pragma once

#include "ui/app_theme.h"

#include <QColor>
#include <QLabel>

#include <variant>

namespace quillmark::ui {

// A text colour: fixed (the white texts on navy) or a role of the theme,
// which the label follows when the theme changes.
struct TextColour {
    TextColour(QColor colour) : value(colour) {}
    TextColour(Qt::GlobalColor colour) : value(QColor(colour)) {}
    TextColour(ThemeRole role) : value(role) {}
    QColor resolved() const;
    std::variant<QColor, ThemeRole> value;
};

// Labels show plain text: names, models, host names and log lines come from
// devices and files we do not control, and a label left to guess the format
// would render "<h1>" or load "<img src=…>" from them. No label here takes
// markup from its caller: the spaced label's markup is its own line spacing,
// around the text escaped.

// A plain-text label in Albert Sans at a pixel size, weight and colour.
QLabel *makeLabel(const QString &text, int pixels, int weight, TextColour colour, QWidget *parent = nullptr);
// A word-wrapped label showing `text` as it is, its lines `lineHeight` times
// the pixel size apart (1.5: the lines of a paragraph given room). Only the
// spacing is markup; the text is escaped.
QLabel *makeSpacedLabel(const QString &text, qreal pixels, int weight, TextColour colour, qreal lineHeight,
                        QWidget *parent = nullptr);
// Sets the text and the pixel size of a label made by makeSpacedLabel.
void setSpacedText(QLabel *label, const QString &text, qreal pixels, int weight, qreal lineHeight);
// A label showing one glyph of the icon font.
QLabel *iconLabel(char16_t glyph, int pixels, TextColour colour, QWidget *parent = nullptr);
// Sets a label's text colour; a role is followed as the theme changes.
void setTextColour(QLabel *label, TextColour colour);
// Shows or hides a child widget. Showing one that was never hidden does
// nothing: it shows with its parent, and showing it explicitly would lay it
// out at once, before its window has a size (work wasted while a page is built).
void setShown(QWidget *widget, bool shown);
// Sets a tooltip that shows `text` as it is: tooltips, like labels, would
// otherwise take text that looks like markup for markup.
void setPlainToolTip(QWidget *widget, const QString &text);

// A one-line plain-text label that cuts its text with an ellipsis at the width
// it is given (and shows the whole text as its tooltip when it had to cut).
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = QString(), QWidget *parent = nullptr);
    QString fullText() const { return m_fullText; }
    void setFullText(const QString &text);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    QString m_fullText;
};

// ElidedLabel in Albert Sans at a pixel size, weight and colour.
ElidedLabel *makeElidedLabel(const QString &text, int pixels, int weight, TextColour colour, QWidget *parent = nullptr);

} // namespace quillmark::ui
