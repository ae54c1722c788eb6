/*
 * Builds the Support and About Us screens from labels, icon tiles, outlined cards and pills
 * stacked in columns. Colours come from InfoColours::current() and reach the screen by two routes:
 * widgets that paint themselves ask for them at each paint, while labels register a callback that
 * recolours them when the theme changes. A new label should therefore go through infoLabel or
 * inInk, or it keeps the colour it was made with.
 */
#include "settings_screens.h"

#include "ui/app_theme.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillmark {

// Returns a set for the theme in force at the moment of the call. Callers ask again for each paint
// or theme change and do not keep the result, which would go stale.
InfoColours InfoColours::current()
{
    // Both sets are filled by position, in the order the fields are declared, so a new field needs
    // a value at the same place in each. Six-digit values give opaque colours, because QColor
    // ignores the alpha byte of a plain QRgb.
    if (ui::isDarkTheme())
        return {QColor(0x1E2B3E), ui::themeColour(ui::ThemeRole::Surface),
                QColor(0x3D5373), ui::themeColour(ui::ThemeRole::SurfaceTint),
                QColor(0xBBD5F2), QColor(0x22324A),
                QColor(0x6AB4FF)};
    return {QColor(0xE3F2FD), Qt::white,        QColor(0xA7C7E7),    QColor(0xE3F2FD),
            QColor(0x2E5A88), QColor(0xE8F4FD), QColor(25, 118, 210)};
}

namespace {

QColor atOpacity(QColor colour, qreal opacity)
{
    // Scales the alpha the colour already has: an opaque ink at 0.8 ends at 0.8, and one already
    // at 0.5 would end at 0.4.
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

// Keeps a label in the screens' text colour (or the link colour) at an
// opacity as the theme changes.
QLabel *inInk(QLabel *label, qreal opacity, bool link = false)
{
    // The lambda captures the opacity and the choice of colour, not the colour itself: a captured
    // colour would stay that of the old theme.
    ui::followTheme(label, [label, opacity, link] {
        const InfoColours colours = InfoColours::current();
        ui::setTextColour(label, atOpacity(link ? colours.link : colours.ink, opacity));
    });
    // Hands back the same label, so the call can be wrapped around the one that makes it.
    return label;
}

// A rounded panel in the card colour with the light-blue edge.
void paintOutlinedPanel(QWidget *widget, qreal radius, QColor fill)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The outline's 1-pixel pen is centred on this path; half a pixel inwards, its outer edge
    // meets the widget's edge and is not clipped.
    shape.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(InfoColours::current().border, 1));
    painter.drawPath(shape);
}

// An icon in the text colour on a 42 x 42 tile.
class IconTile : public QWidget {
public:
    IconTile(char16_t icon, bool onContactBox, QWidget *parent)
        : QWidget(parent), m_icon(icon), m_onContactBox(onContactBox)
    {
        setFixedSize(42, 42);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // One set serves both the tile and the icon, so they belong to the same theme.
        const InfoColours colours = InfoColours::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 10, 10);
        // On the e-mail box, whose colour is close to the tile's, the tile is the card colour.
        painter.fillPath(tile, m_onContactBox ? colours.card : colours.tile);
        painter.setPen(colours.ink);
        painter.setFont(ui::iconFont(22));
        painter.drawText(rect(), Qt::AlignCenter, ui::icons::text(m_icon));
    }

private:
    char16_t m_icon;
    bool m_onContactBox;
};

// The e-mail box of the Support screen.
class ContactBox : public QWidget {
public:
    explicit ContactBox(const QString &supportEmail, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("contactBox"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(10);
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        // True selects the card colour for the tile, as this box has a fill of its own.
        row->addWidget(new IconTile(ui::icons::email, true, this));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(infoLabel(QStringLiteral("Contact Us via Email"), 16, 600, 1.0, this));
        // The address is text to read and copy; it opens nothing.
        QLabel *address = inInk(ui::makeLabel(supportEmail, 14, 500, Qt::black, this), 1.0, true);
        address->setObjectName(QStringLiteral("supportEmail"));
        // A QLabel's text cannot be selected by default; these flags permit selection and leave
        // out the ones that make links active.
        address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        texts->addWidget(address);
        // The stretch gives the texts all the width beside the tile.
        row->addLayout(texts, 1);
        column->addLayout(row);
        QLabel *note = inInk(
            ui::makeSpacedLabel(QStringLiteral("For any support queries, feedback, or required assistance with driver "
                                               "searches, please contact us at the email above. We typically respond "
                                               "within 24-48 hours."),
                                13, QFont::Normal, Qt::black, 1.4, this),
            0.85);
        column->addWidget(note);
    }

protected:
    void paintEvent(QPaintEvent *) override { paintOutlinedPanel(this, 12, InfoColours::current().contactBox); }
};

QLabel *wrapped(QLabel *label)
{
    // Without wrapping, a label asks for the width of its whole text on one line, which would push
    // a long sentence past the narrow frame.
    label->setWordWrap(true);
    return label;
}

} // namespace

QLabel *infoLabel(const QString &text, int pixels, int weight, qreal opacity, QWidget *parent)
{
    // Black is only the colour the label is made with; inInk takes charge of it from there.
    return inInk(ui::makeLabel(text, pixels, weight, Qt::black, parent), opacity);
}

SupportCard::SupportCard(char16_t icon, const QString &title, const QString &text, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("supportCard"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    // Aligned to the top, the tile stays level with the title when the text below it wraps to
    // several lines.
    row->addWidget(new IconTile(icon, false, this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(wrapped(infoLabel(title, 15, 600, 1.0, this)));
    texts->addWidget(wrapped(infoLabel(text, 13, QFont::Normal, 0.8, this)));
    row->addLayout(texts, 1);
}

void SupportCard::paintEvent(QPaintEvent *)
{
    paintOutlinedPanel(this, 12, InfoColours::current().card);
}

InfoPill::InfoPill(char16_t icon, const QString &text, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("infoPill"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    // The icon is a label too, so it takes its colour by the same callback as the text and needs
    // no painting of its own.
    QLabel *glyph = inInk(ui::iconLabel(icon, 20, Qt::black, this), 1.0);
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    row->addWidget(wrapped(infoLabel(text, 14, 500, 1.0, this)), 1);
}

void InfoPill::paintEvent(QPaintEvent *)
{
    // Half the height gives fully round ends, up to a limit of 22. A pill 40 high gets 20; one
    // that wraps to 60 would get 30 and is held at 22, so the curve does not cut into its text.
    paintOutlinedPanel(this, qMin(22.0, height() / 2.0), InfoColours::current().card);
}

SupportScreen::SupportScreen(const QString &supportEmail, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("supportScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // With no spacing from the layout, each gap below is exactly the addSpacing written there.
    column->setSpacing(0);
    column->addWidget(
        wrapped(infoLabel(QStringLiteral("Need Assistance with Quillmark?"), 18, QFont::Bold, 1.0, this)));
    column->addSpacing(8);
    column->addWidget(wrapped(infoLabel(QStringLiteral("Quillmark offers direct email support for setup, feature "
                                                       "questions, and troubleshooting reports."),
                                        14, QFont::Normal, 0.8, this)));
    column->addSpacing(16);
    const struct {
        char16_t icon;
        const char *title;
        const char *text;
    } cards[] = {
        {ui::icons::email, "Contact Method", "For all support queries, please email our team directly."},
        {ui::icons::shield, "Privacy Focused",
         "Our support channel respects your privacy. We only discuss application issues via email."},
        {ui::icons::schedule, "Response Time", "We aim to respond to all emails within 24\u201348 hours."},
    };
    for (const auto &card : cards) {
        // The card texts are read as UTF-8 because one of them holds an en dash, which Latin-1
        // would turn into several wrong characters.
        column->addWidget(
            new SupportCard(card.icon, QString::fromUtf8(card.title), QString::fromUtf8(card.text), this));
        column->addSpacing(12);
    }
    // Adds to the 12 pixels after the last card, so the e-mail box stands 16 below it.
    column->addSpacing(4);
    column->addWidget(new ContactBox(supportEmail, this));
    // Takes up spare height at the end, so the cards keep their own height and stay at the top
    // when the frame is taller than the content.
    column->addStretch(1);
}

AboutUsScreen::AboutUsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutUsScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *name = infoLabel(QStringLiteral("Quillmark"), 18, QFont::Bold, 1.0, this);
    // Centres the text inside the label, which itself spans the column's full width.
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    column->addSpacing(10);
    QLabel *summary = wrapped(infoLabel(QStringLiteral("Your privacy-focused utility for managing local print queues, "
                                                       "diagnosing system health, and searching for official drivers."),
                                        14, QFont::Normal, 0.8, this));
    summary->setAlignment(Qt::AlignHCenter);
    column->addWidget(summary);
    column->addSpacing(20);
    column->addWidget(
        new InfoPill(ui::icons::autoFix, QStringLiteral("Search for official drivers using guided steps."), this));
    column->addSpacing(10);
    column->addWidget(
        new InfoPill(ui::icons::insights, QStringLiteral("Live hardware insights and performance checks."), this));
    // As on the Support screen, the spare height collects below the last pill.
    column->addStretch(1);
}

} // namespace quillmark
