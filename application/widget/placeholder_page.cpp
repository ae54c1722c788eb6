#include "widget/placeholder_page.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/labels.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillmark {

PlaceholderPage::PlaceholderPage(const QString &title, const QString &summary, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(10);
    auto *heading = ui::makeLabel(title, 20, QFont::Bold, Qt::white, this);
    auto *text = ui::makeLabel(summary, 16, QFont::Normal, ui::withAlpha(ui::colors::white, 0.8), this);
    column->addWidget(heading);
    column->addWidget(text);
    column->addStretch(1);
}

} // namespace quillmark
