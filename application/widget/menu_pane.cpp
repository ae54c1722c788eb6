/*
 * Builds the home window's menu from a list of entries and paints the inset panel behind it.
 * Buttons are made in entry order, and that position is the index used both in the tap signal and
 * for the selection. A tap only emits the signal; the highlight moves when setSelectedIndex is
 * called. The footer keeps its spacers and maker line at hand so that compact mode can resize them
 * in place without rebuilding anything.
 */
#include "widget/menu_pane.h"

#include "generated/assets.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/neumorphic.h"
#include "ui/painted_label.h"
#include "widget/nav_button.h"

#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace quillmark {

namespace {
// Shared by the layout and paintEvent, so the contents stay inside the painted panel when it
// changes.
constexpr int kPanelMargin = 10;

// Footer heights: three inner gaps and a last one make 3 x 6 + 8 = 26 pixels, or 3 x 4 + 6 = 18
// when compact.
int gapFor(bool compact)
{
    return compact ? 4 : 6;
}
int lastGapFor(bool compact)
{
    return compact ? 6 : 8;
}
int makerPixelsFor(bool compact)
{
    return compact ? 11 : 12;
}

// The small white card (85 x 25) the maker's logo sits on.
class MakerCard : public QWidget {
public:
    explicit MakerCard(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("makerCard"));
        setFixedSize(85, 25);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
};
} // namespace

MenuPane::MenuPane(const QList<NavEntry> &entries, QWidget *parent) : QWidget(parent), m_entries(entries)
{
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    // Contents start 16 pixels from the left edge, which is 6 inside the panel painted at 10, and
    // 12 below its top.
    column->setContentsMargins(kPanelMargin + 6, kPanelMargin + 12, kPanelMargin + 6, kPanelMargin);
    column->setSpacing(10);

    auto *heading = new ui::PaintedLabel(QStringLiteral("Menu"), ui::textFont(20, QFont::Bold), Qt::white,
                                         ui::PaintedLabel::Effect::Embossed, this);
    column->addWidget(heading);

    auto *list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(6);
    for (int i = 0; i < entries.size(); ++i) {
        auto *button = new NavButton(entries[i].icon, entries[i].title, list);
        // The index is captured by value, so each button keeps its own position after the loop
        // ends.
        connect(button, &QAbstractButton::clicked, this, [this, i] { Q_EMIT entryTapped(i); });
        listLayout->addWidget(button);
        m_buttons << button;
    }
    // Takes up the spare height, so a short list stays at the top of the scroll area.
    listLayout->addStretch(1);

    auto *scroller = new QScrollArea(this);
    scroller->setWidget(list);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which switches this property on for the widget it is given. Left
    // on, the list would cover the panel painted behind it.
    list->setAutoFillBackground(false);
    // The stretch gives the list all the spare height, which holds the footer at the bottom and
    // makes the list scroll first when the window is low.
    column->addWidget(scroller, 1);
    column->addWidget(buildFooter());
}

QWidget *MenuPane::buildFooter()
{
    auto *footer = new QWidget(this);
    m_footerLayout = new QVBoxLayout(footer);
    m_footerLayout->setContentsMargins(0, 0, 0, 0);
    m_footerLayout->setSpacing(0);

    // Each spacer is added to the layout, which owns it, and also remembered for setCompact. The
    // order of the calls matters: the one added last is treated as the last gap.
    auto addGap = [this](int height) {
        auto *gap = new QSpacerItem(1, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_footerLayout->addSpacerItem(gap);
        m_footerGaps << gap;
    };
    addGap(gapFor(false));
    auto *version = new ui::PaintedLabel(QStringLiteral("Version: 1.0.0.3"), ui::textFont(12, 800), Qt::white,
                                         ui::PaintedLabel::Effect::Plain, footer);
    m_footerLayout->addWidget(version);
    addGap(gapFor(false));
    m_makerLine = new ui::PaintedLabel(QStringLiteral("Designed & Developed by"), ui::textFont(12),
                                       ui::withAlpha(ui::colors::white, 0.85), ui::PaintedLabel::Effect::Plain, footer);
    m_footerLayout->addWidget(m_makerLine);
    addGap(gapFor(false));

    auto *card = new MakerCard(footer);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(4, 2, 4, 2);
    cardLayout->addWidget(Assets::corvanaLogo.image({.fit = ImageFit::Contain}, card));
    m_footerLayout->addWidget(card, 0, Qt::AlignHCenter);
    addGap(lastGapFor(false));
    return footer;
}

// Goes over all the buttons, so the old highlight is cleared in the same pass. An index that
// matches no button, such as -1, leaves none selected.
void MenuPane::setSelectedIndex(int index)
{
    // An entry that opens a dialog is never shown as selected, even while the
    // page at its position (the FAQ) is the one shown.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setSelected(i == index && !m_entries[i].dialog);
}

// Does nothing when the mode is unchanged, so it can be called on each resize without laying out
// the footer again.
void MenuPane::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    for (int i = 0; i < m_footerGaps.size(); ++i) {
        const bool last = i == m_footerGaps.size() - 1;
        m_footerGaps[i]->changeSize(1, last ? lastGapFor(compact) : gapFor(compact), QSizePolicy::Minimum,
                                    QSizePolicy::Fixed);
    }
    m_makerLine->setLabelFont(ui::textFont(makerPixelsFor(compact)));
    // changeSize alone does not make the layout recompute; it must be invalidated before the new
    // gap heights take effect.
    m_footerLayout->invalidate();
}

void MenuPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The right margin is half the others: at a width of 250 the panel runs from x = 10 to x =
    // 245.
    const QRectF panel = QRectF(rect()).adjusted(kPanelMargin, kPanelMargin, -kPanelMargin / 2.0, -kPanelMargin);
    ui::paintPressed(painter, panel, 18, ui::withAlpha(0xFF000000, 0.06),
                     {.distance = 5, .darkOpacity = 0.30, .lightOpacity = 0.10});
}

} // namespace quillmark
