#include "widget/placeholder_page.h"

#include "ui/colors.h"
#include "ui/fonts.h"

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
    auto *heading = new QLabel(title, this);
    heading->setFont(ui::textFont(20, QFont::Bold));
    QPalette white = heading->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    heading->setPalette(white);
    auto *text = new QLabel(summary, this);
    text->setFont(ui::textFont(16));
    QPalette softWhite = text->palette();
    softWhite.setColor(QPalette::WindowText, ui::withAlpha(ui::colors::white, 0.8));
    text->setPalette(softWhite);
    column->addWidget(heading);
    column->addWidget(text);
    column->addStretch(1);
}

} // namespace quillmark
