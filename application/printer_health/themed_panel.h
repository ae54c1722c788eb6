#pragma once

#include "ui/app_theme.h"

#include <QFrame>

namespace quillmark {

// A flat rounded panel in a colour of the theme, with a hairline when asked;
// it follows the theme as it changes.
class ThemedPanel : public QFrame {
    Q_OBJECT
public:
    ThemedPanel(ui::ThemeRole role, qreal radius, bool outlined, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ui::ThemeRole m_role;
    qreal m_radius;
    bool m_outlined;
};

} // namespace quillmark
