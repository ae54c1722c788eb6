/*
 * Builds a two-button question panel whose buttons do nothing but end the dialog through accept()
 * or reject(), so acting on the answer is left to whoever opened it.
 */
#include "Print/confirm_dialog.h"

#include "ui/icons.h"
#include "ui/neu_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmark {

ConfirmDialog::ConfirmDialog(const QString &title, const QString &message, const QString &agree, const QString &refuse,
                             QWidget *parent)
    : NeuPanelDialog(parent)
{
    setWindowTitle(title);
    setMinimumWidth(380);
    content()->addWidget(ui::plainLabel(title, 18, QFont::Bold, QColor::fromRgba(ui::neu::accent), this));
    m_message = ui::plainLabel(message, 14, QFont::Normal, QColor::fromRgba(ui::neu::accent), this);
    m_message->setObjectName(QStringLiteral("message"));
    // Wrapping within 420 pixels makes a long message add lines instead of stretching the panel
    // sideways.
    m_message->setWordWrap(true);
    m_message->setMaximumWidth(420);
    content()->addWidget(m_message);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_refuse = new NeuButton(
        refuse, 0, NeuButton::Variant::outline, [this] { reject(); }, this);
    m_agree = new NeuButton(
        agree, ui::icons::check, NeuButton::Variant::primary, [this] { accept(); }, this);
    buttons->addWidget(m_refuse);
    buttons->addWidget(m_agree);
    content()->addSpacing(6);
    content()->addLayout(buttons);
}

void ConfirmDialog::showEvent(QShowEvent *event)
{
    NeuPanelDialog::showEvent(event);
    // Focus is set at every show, after the base class has handled the event, so a dialog shown
    // again does not keep the focus on the agreeing button.
    m_refuse->setFocus(); // a stray Enter or Space keeps what is there
}

} // namespace quillmark
