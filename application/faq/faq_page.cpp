/*
 * Shows FAQ entries as cards and keeps them sized for the window they appear in. The widgets are
 * built once, in the constructor or on first need, and the accessors that return them build them
 * first. When shown, the content finds the window to measure by, watches it with an event filter
 * and turns its size into a layout for the header and the cards. Cards report hovering and opening
 * by question, and the sets kept here record both. Hovering is passed back to the card to change
 * its look; opening is only recorded, as the card has already opened itself.
 */
#include "faq/faq_page.h"

#include "faq/faq_card.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/labels.h"
#include "ui/page_scroll_area.h"
#include "widget/SupportPanel.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace quillmark {

FaqContent::FaqContent(bool showHeader, bool showSupportPanel, const QList<FaqEntry> &entries, QWidget *parent,
                       Build build)
    : QWidget(parent), m_showHeader(showHeader), m_showSupportPanel(showSupportPanel), m_entries(entries)
{
    setObjectName(QStringLiteral("faqContent"));
    // Collected here and not in build(), so pinnedQuestions() has its answer before any widget
    // exists.
    for (const FaqEntry &entry : entries)
        if (entry.pinned)
            m_pinned.insert(entry.question);
    if (build == Build::Now)
        this->build();
}

void FaqContent::ensureBuilt()
{
    if (!isBuilt())
        build();
}

void FaqContent::build()
{
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);
    if (m_showHeader)
        m_column->addWidget(m_header = buildHeader());
    m_scroller = ui::makeScrollArea(this);
    m_scroller->setObjectName(QStringLiteral("faqScroller"));
    m_column->addWidget(m_scroller, 1);
    auto *contentColumn = new QVBoxLayout(m_scroller->widget());
    contentColumn->setContentsMargins(0, 0, 0, 0);
    m_list = new FaqCardList;
    contentColumn->addWidget(m_list);
    // build() runs only once, so the entries are given up here and m_entries is left empty.
    // faqDisplayOrder returns a list of its own, which lives until the loop ends.
    for (const FaqEntry &entry : faqDisplayOrder(std::exchange(m_entries, {}))) {
        auto *card = new FaqCard(entry);
        m_list->addCard(card);
        // The connections outlive this pass of the loop, so they capture a copy of the question
        // and not the entry.
        const QString question = entry.question;
        connect(card, &FaqCard::pointerOver, this, [this, question](bool over) { _setHoverFor(question, over); });
        connect(card, &QAbstractButton::toggled, this,
                [this, question](bool open) { _setExpandedFor(question, open); });
    }
    if (m_showSupportPanel) {
        m_panel = new SupportPanel(QStringLiteral("Facing Issues?"), QStringLiteral("We'll resolve it for you."),
                                   QStringLiteral("Connect With Us"));
        m_panel->attachTo(this, m_scroller);
    }
    // m_list is set by now, so the call to cards() in applyLayout does not start another build.
    // This gives the widgets a valid layout until showEvent applies the one for the real window.
    applyLayout(1.0, false);
}

QWidget *FaqContent::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("faqHeader"));
    auto *column = new QVBoxLayout(header);
    m_title = ui::makeLabel(QStringLiteral("Frequently Asked Questions"), 22, QFont::Black, Qt::white, header);
    m_title->setWordWrap(true);
    m_subtitle = ui::makeLabel(QStringLiteral("Quick answers to common queries \u2014 helpful and concise."), 14,
                               QFont::Normal, ui::withAlpha(ui::colors::white, 0.7), header);
    m_subtitle->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    return header;
}

const QList<FaqCard *> &FaqContent::cards()
{
    ensureBuilt();
    return m_list->cards();
}

// Builds the cards if need be, and gives nullptr for a question that no card has.
FaqCard *FaqContent::cardFor(const QString &question)
{
    for (FaqCard *card : cards())
        if (card->question() == question)
            return card;
    return nullptr;
}

qreal FaqContent::scale()
{
    ensureBuilt();
    return m_scale;
}

bool FaqContent::isCompact()
{
    ensureBuilt();
    return m_compact;
}

QScrollArea *FaqContent::cardScroller()
{
    ensureBuilt();
    return m_scroller;
}

// Still nullptr after building when the content was made without a header; supportPanel() does the
// same without a panel.
QWidget *FaqContent::header()
{
    ensureBuilt();
    return m_header;
}

SupportPanel *FaqContent::supportPanel()
{
    ensureBuilt();
    return m_panel;
}

void FaqContent::setHoverDuration(std::chrono::milliseconds duration)
{
    for (FaqCard *card : cards())
        card->setHoverDuration(duration);
}

void FaqContent::applyLayout(qreal scale, bool compact)
{
    // Many resizes change neither value: from 1500 by 800 to 1600 by 800 the height decides, and
    // the scale stays 1.
    if (qFuzzyCompare(scale, m_scale) && compact == m_compact)
        return;
    m_scale = scale;
    m_compact = compact;
    const int inset = qRound((compact ? 12 : 20) * scale);
    // The list keeps room at its sides for shadows; the cards still line up
    // with the header at the inset.
    const int outer = qMax(0, inset - FaqCardList::kSideRoom);
    // At scale 1 and not compact, inset is 20 and outer 8: the list's own side room of 12 brings
    // the cards to 20, and the header gets the missing 12 as its own margin.
    m_column->setContentsMargins(outer, inset, outer, inset);
    if (m_header) {
        m_header->layout()->setContentsMargins(inset - outer, 0, inset - outer, qRound((compact ? 10 : 16) * scale));
        m_header->layout()->setSpacing(qRound(6 * scale));
        m_title->setFont(ui::textFont((compact ? 18 : 22) * scale, QFont::Black));
        m_subtitle->setFont(ui::textFont((compact ? 12 : 14) * scale, QFont::Normal));
    }
    m_list->setGap(qRound(12 * scale));
    for (FaqCard *card : cards())
        card->applyScale(scale);
}

QWidget *FaqContent::referenceWindow() const
{
    // A dialog is laid out for the window beneath it.
    QWidget *top = window();
    // Climbs through dialogs opened from dialogs and stops at the first other window. A dialog
    // without a parent is measured itself.
    while (top->windowType() == Qt::Dialog && top->parentWidget())
        top = top->parentWidget()->window();
    return top;
}

// Needs m_watchedWindow: showEvent sets it before calling, and eventFilter calls only for an event
// that came from it.
void FaqContent::followWindowSize()
{
    const QSize size = m_watchedWindow->size();
    applyLayout(faqScale(size), faqIsCompact(size));
}

void FaqContent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!isBuilt()) {
        build();
        // Made while the page is shown: shown now, so the first frame has them.
        for (QWidget *child : {m_header, static_cast<QWidget *>(m_scroller)})
            if (child)
                child->show();
    }
    // The content may sit in another window than at its last showing, so the filter is taken off
    // the old window and put on the new one.
    QWidget *reference = referenceWindow();
    if (reference != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = reference;
        reference->installEventFilter(this);
    }
    // eventFilter skips resizes while the content is hidden, so the size is read again at each
    // showing.
    followWindowSize();
}

bool FaqContent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize && isVisible())
        followWindowSize();
    // The event is only observed; the window still gets it.
    return QWidget::eventFilter(watched, event);
}

void FaqContent::_setHoverFor(const QString &question, bool on)
{
    if (on)
        m_hovered.insert(question);
    else
        m_hovered.remove(question);
    if (FaqCard *card = cardFor(question))
        card->setHovered(on);
}

void FaqContent::_setExpandedFor(const QString &question, bool expanded)
{
    if (expanded)
        m_expanded.insert(question);
    else
        m_expanded.remove(question);
}

FaqPage::FaqPage(QWidget *parent) : FaqContent(true, true, builtInFaqs(), parent, Build::WhenShown)
{
    // Replaces the object name that the base constructor has set.
    setObjectName(QStringLiteral("FAQ"));
}

FaqDialogScreen::FaqDialogScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("faqDialogScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    m_content = new FaqContent(false, false, builtInFaqs(), this);
    column->addWidget(m_content);
}

} // namespace quillmark
