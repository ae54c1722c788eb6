#pragma once

#include "ui/app_theme.h"

#include <QColor>
#include <QFrame>

#include <optional>

class QPainter;

namespace quillmark::ui {

// A rounded panel painted in one colour (white by default) or in a colour of
// the theme, with a soft shadow; cheaper to build than a style sheet, which
// matters for pages built at start-up.
// The navy, rounded background of the application's dialogs, with a faint edge.
void paintDialogBackground(QPainter &painter, const QRect &rect, qreal radius = 18);

class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr, QColor colour = Qt::white, qreal radius = 16);
    // A card in a colour of the theme (ThemeRole::Surface for the pages' cards).
    explicit Card(ThemeRole role, qreal radius = 16, QWidget *parent = nullptr);
    void setColour(QColor colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    std::optional<ThemeRole> m_role;
    qreal m_radius;
};

} // namespace quillmark::ui
