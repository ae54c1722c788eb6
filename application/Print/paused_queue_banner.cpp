/*
 * Builds a card with a pause sign, a line of text and a resume button once, then lets setState()
 * fill it. The line is empty until the first setState(), so that call belongs before the banner is
 * shown. A click on the button just emits resumeRequested(); the receiver does the resuming, and
 * the busy look comes back in through setState().
 */
#include "Print/paused_queue_banner.h"

#include "Print/PrintingWidget.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/neu_theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quillmark {

namespace {
constexpr QRgb kPausedAmber = 0xFFB26A00; // the pause sign: it stands out of the card in either theme
} // namespace

PausedQueueBanner::PausedQueueBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pausedQueueBanner"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *sign = new QLabel(ui::icons::text(ui::icons::pauseCircle), content);
    sign->setFont(ui::iconFont(26));
    QPalette signColour = sign->palette();
    signColour.setColor(QPalette::WindowText, QColor::fromRgba(kPausedAmber));
    sign->setPalette(signColour);
    row->addWidget(sign, 0, Qt::AlignVCenter);
    m_line = ui::kitLabel(QString(), 14, QFont::DemiBold, ui::KitText::text, content);
    m_line->setObjectName(QStringLiteral("pausedQueueLine"));
    m_line->setTextFormat(Qt::PlainText); // the queue's name comes from outside
    m_line->setWordWrap(true);
    // The line takes the spare width and wraps; the sign and the button keep theirs.
    row->addWidget(m_line, 1);
    m_resume = new NeuButton(
        QStringLiteral("Resume printer"), ui::icons::playArrow, NeuButton::Variant::primary,
        [this] { Q_EMIT resumeRequested(); }, content);
    m_resume->setObjectName(QStringLiteral("resumePrinter"));
    m_resume->setToolTip(QStringLiteral("Let the printer accept and print jobs again"));
    row->addWidget(m_resume, 0, Qt::AlignVCenter);

    auto *column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new NeuCard(content, nullptr, 14, this));
}

void PausedQueueBanner::setState(const QString &printer, bool canResume, bool resuming)
{
    // A single arg() does not look into the text it inserts, so a queue called "Lab %1" appears as
    // it is.
    m_line->setText(QStringLiteral("%1 is paused: its jobs wait until it is resumed.").arg(printer));
    m_resume->setVisible(canResume);
    m_resume->setBusy(resuming);
}

} // namespace quillmark
