/*
 * Supplies the kit's two colour sets and decides for each widget which one applies. A property set
 * on some ancestor marks a subtree as following the application, and themeOf looks for that mark
 * anew on each call. Labels made by kitLabel register a callback that asks themeOf again whenever
 * it runs, so they store a role and never a theme.
 */
#include "ui/neu_theme.h"

#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/labels.h"

#include <QLabel>

namespace quillmark::ui {

namespace {

constexpr char kFollowsAppTheme[] = "quillmarkNeuFollowsAppTheme";

} // namespace

namespace neu {

const Theme &fixedLightTheme()
{
    static const Theme theme{QColor::fromRgba(base),
                             QColor::fromRgba(accent),
                             QColor::fromRgba(0xFF00BCD4),
                             QColor::fromRgba(0xFF9E9E9E),
                             4,
                             0.85,
                             QColor(Qt::white),
                             QColor::fromRgba(0xFF66707A),
                             QColor::fromRgba(colors::ink),
                             false};
    return theme;
}

const Theme &darkTheme()
{
    static const Theme theme{QColor::fromRgba(0xFF2D2F2F),
                             QColor::fromRgba(0xFF2196F3),
                             QColor::fromRgba(0xFF607D8B),
                             QColor(255, 255, 255, 178),
                             4,
                             0.7,
                             QColor::fromRgba(0xFF2D2F2F),
                             QColor::fromRgba(hint),
                             QColor::fromRgba(0xFFE8ECF2),
                             true};
    return theme;
}

void followAppTheme(QWidget *root)
{
    root->setProperty(kFollowsAppTheme, true);
}

const Theme &themeOf(const QWidget *widget)
{
    // The walk starts at the widget itself and does not stop at a window's edge, so a dialog whose
    // parent lies in a marked view counts as marked too. An unset property reads as false, and a
    // null widget skips the loop and gets the light theme.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->property(kFollowsAppTheme).toBool())
            return isDarkTheme() ? darkTheme() : fixedLightTheme();
    return fixedLightTheme();
}

void followKitTheme(QWidget *widget, std::function<void()> apply)
{
    followTheme(widget, std::move(apply));
}

} // namespace neu

QLabel *plainLabel(const QString &text, int pixels, int weight, QColor colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Set before the text, because QLabel would otherwise guess from the text whether it is
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(textFont(pixels, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void followKitText(QLabel *label, KitText role)
{
    neu::followKitTheme(label, [label, role] {
        const neu::Theme &theme = neu::themeOf(label);
        setTextColour(label,
                      role == KitText::caption    ? theme.caption
                          : role == KitText::text ? theme.text
                                                  : theme.accent);
    });
}

QLabel *kitLabel(const QString &text, int pixels, int weight, KitText role, QWidget *parent)
{
    // The accent is only the starting colour; followKitText puts the role's colour in its place.
    QLabel *label = makeLabel(text, pixels, weight, QColor::fromRgba(neu::accent), parent);
    followKitText(label, role);
    return label;
}

} // namespace quillmark::ui
