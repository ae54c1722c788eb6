/*
 * Fills a page with a heading and a summary inside a scroll area, and attaches a support panel to
 * the page.
 */
#include "widget/placeholder_page.h"

#include "ui/colors.h"
#include "ui/labels.h"
#include "ui/page_scroll_area.h"
#include "widget/SupportPanel.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillmark {

PlaceholderPage::PlaceholderPage(const QString &title, const QString &summary, QWidget *parent) : QWidget(parent)
{
    // The title doubles as the object name, so a lookup by name depends on the wording shown.
    setObjectName(title);
    QScrollArea *scroller = ui::makePageScrollArea(this);
    // The layout goes on the scroll area's inner widget, so long text scrolls.
    auto *column = new QVBoxLayout(scroller->widget());
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(10);
    auto *heading = ui::makeLabel(title, 20, QFont::Bold, Qt::white);
    heading->setWordWrap(true);
    auto *text = ui::makeLabel(summary, 16, QFont::Normal, ui::withAlpha(ui::colors::white, 0.8));
    text->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(text);
    // Keeps both labels at the top when the page is taller than its text.
    column->addStretch(1);
    auto *panel = new SupportPanel(QStringLiteral("Facing Issues?"), QStringLiteral("We'll resolve it for you."),
                                   QStringLiteral("Connect With Us"));
    panel->attachTo(this, scroller);
}

} // namespace quillmark
