/*
 * Builds a card with a heading, a wrapped message and a Retry button whose click is passed on as a
 * signal; the panel itself retries nothing, so its owner must connect to that signal.
 */
#include "widget/error_panel.h"

#include "ui/colors.h"
#include "ui/gradient_button.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QVBoxLayout>

namespace quillmark {

namespace {
constexpr QRgb kPanelPink = 0xFFFFEBEE;
} // namespace

ErrorPanel::ErrorPanel(const QString &message, QWidget *parent) : ui::Card(parent, QColor::fromRgba(kPanelPink))
{
    setObjectName(QStringLiteral("errorPanel"));
    // With Maximum the size hint is the upper limit, so spare height in a page's layout does not
    // stretch the panel.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum); // as tall as its lines, on any page
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 16);
    // On the fixed pink panel: fixed colours, in either theme.
    column->addWidget(
        ui::makeLabel(QStringLiteral("Error"), 16, QFont::Bold, QColor::fromRgba(ui::colors::statusRed), this));
    m_text = ui::makeLabel(message, 13, QFont::Normal, QColor::fromRgba(ui::colors::ink), this);
    m_text->setObjectName(QStringLiteral("errorText"));
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    auto *retry = new ui::GradientButton(QStringLiteral("Retry"), ui::icons::refresh, this);
    retry->setObjectName(QStringLiteral("retry"));
    connect(retry, &QAbstractButton::clicked, this, &ErrorPanel::retryRequested);
    column->addWidget(retry, 0, Qt::AlignLeft);
    m_retry = retry;
}

void ErrorPanel::setMessage(const QString &message)
{
    m_text->setText(message);
}

// The label is the only place the message is kept, so this returns what is on screen.
QString ErrorPanel::message() const
{
    return m_text->text();
}

} // namespace quillmark
