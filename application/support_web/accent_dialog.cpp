/*
 * Paints frameless window-modal panels and hands the number of the pressed button to an awaiting
 * coroutine. The constructor builds a header, a scrolling body and a button row; callers and the
 * subclass fill the last two before the dialog is shown, because showEvent measures them to choose
 * the size. A click ends in done() with that button's number, which ask() returns and the two free
 * functions compare with their accepting button's constant. The download dialog takes its state
 * through setProgress and reports a cancel by signal.
 */
#include "support_web/accent_dialog.h"

#include "ui/colors.h"
#include "ui/dialog_fit.h"
#include "ui/dialog_result.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/page_scroll_area.h"
#include "ui/see_through.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmark::support_web {

namespace {

constexpr int kShadow = 10;          // room around the panel for its shadow
constexpr QSize kLeastBody(240, 60); // a low window still shows a few lines of the message

QString buttonStyle(bool strong)
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 6px 12px;"
                          " font-weight: 700; }"
                          "QPushButton:hover { background: rgba(255,255,255,0.10); border-radius: 8px; }")
        .arg(strong ? QStringLiteral("#FFFFFF") : QStringLiteral("rgba(255,255,255,0.70)"));
}

} // namespace

AccentDialog::AccentDialog(QWidget *parent, char16_t icon, const QString &title, const QString &message)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    ui::makeSeeThrough(this);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    auto *outer = new QVBoxLayout(this);
    // The shadow's room is part of the margins: left and right are 10 + 22 = 32 pixels each, and
    // setMaximumPanelWidth and showEvent count on this.
    outer->setContentsMargins(kShadow + 22, kShadow + 20, kShadow + 22, kShadow + 14);
    outer->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    if (icon != 0) {
        auto *glyph = new QLabel(ui::icons::text(icon), this);
        glyph->setFont(ui::iconFont(28));
        glyph->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.70);"));
        header->addWidget(glyph, 0, Qt::AlignTop);
    }
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(ui::textFont(16, 700));
    titleLabel->setStyleSheet(QStringLiteral("color: white;"));
    header->addWidget(titleLabel, 1, Qt::AlignVCenter);
    outer->addLayout(header);

    // The message and what a dialog adds under it scroll inside the panel
    // when the window is too low for all of them; the title and the buttons
    // stay in view.
    m_scroller = ui::makeScrollArea(this);
    m_body = new QVBoxLayout(m_scroller->widget());
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    outer->addWidget(m_scroller, 1);
    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("dialogMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setFont(ui::textFont(14));
    m_message->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85);"));
    // Hidden when empty, so that it takes neither height nor spacing above what a subclass adds to
    // the body.
    m_message->setVisible(!message.isEmpty());
    m_body->addWidget(m_message);

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    outer->addLayout(m_buttons);
    // Needs m_message, so it comes after the label is made.
    setMaximumPanelWidth(480);
}

// `width` is the painted panel without its shadow. For 368 the dialog may be 368 + 20 = 388 wide
// and the message 368 - 44 = 324, the 44 being the two inner margins of 22.
void AccentDialog::setMaximumPanelWidth(int width)
{
    setMaximumWidth(width + 2 * kShadow);
    m_message->setMaximumWidth(width - 44);
}

QPushButton *AccentDialog::addButton(const QString &text, int result, bool strong, const QString &objectName)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setFont(ui::textFont(14, 700));
    button->setStyleSheet(buttonStyle(strong));
    button->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one the user had not chosen.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    m_buttons->addWidget(button);
    return button;
}

QCoro::Task<int> AccentDialog::ask()
{
    // The dialog can be destroyed while this coroutine waits, for instance along with its parent;
    // after the wait, members may be touched only if this pointer is still set.
    const QPointer<AccentDialog> self(this);
    // Deleted only once the result is read.
    const bool deleteAfter = testAttribute(Qt::WA_DeleteOnClose);
    // With the attribute left on, closing would itself schedule the deletion; it is taken over
    // here and done below.
    setAttribute(Qt::WA_DeleteOnClose, false);
    open();
    QCoro::Task<std::optional<int>> finishing = ui::dialogResult(this);
    const std::optional<int> result = co_await finishing;
    if (self && deleteAfter)
        deleteLater();
    // A missing result becomes 0, the same number as kClose, so callers see a refusal.
    co_return result.value_or(0);
}

void AccentDialog::showEvent(QShowEvent *event)
{
    // Sized once its buttons and body are in: all of the body where the
    // window has room, otherwise as much as fits, the rest scrolling; at
    // most the window it opens over, and inside it.
    // The body is as wide as the panel: as its title and buttons, as a
    // dialog that asks for a wider one, at most as the widest panel.
    QWidget *content = m_scroller->widget();
    // The limits below are for the whole dialog, so the margins come off to get the body's own.
    // With the default panel width of 480 the body gets at most 500 - 64 = 436 pixels.
    const QMargins margins = layout()->contentsMargins();
    const int besideBody = margins.left() + margins.right();
    QSize whole = content->sizeHint();
    whole.rwidth() =
        std::min(std::max({whole.width(), layout()->totalSizeHint().width() - besideBody, minimumWidth() - besideBody}),
                 maximumWidth() - besideBody);
    // Wrapped text grows taller as it gets narrower, so the height is asked for again at the width
    // just settled; the hint's height belongs to another width.
    if (content->hasHeightForWidth())
        whole.setHeight(content->heightForWidth(whole.width()));
    // The least size is capped by the body's own: a body of 300 x 20 asks for at least 240 x 20,
    // not 240 x 60.
    ui::fitIntoWindow(this, m_scroller, whole, whole.boundedTo(kLeastBody));
    QDialog::showEvent(event);
}

void AccentDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    // Elevation: a few widening, fading outlines under the panel.
    for (int step = 1; step <= 6; ++step) {
        QPainterPath shadow;
        // The largest outline reaches 6 + 3 = 9 pixels below the panel, just inside the 10 of
        // kShadow; more steps or a larger shift would be cut off at the widget's edge. The
        // outlines overlap, so the shadow is darkest next to the panel.
        shadow.addRoundedRect(panel.translated(0, 3).adjusted(-step, -step, step, step), 12 + step, 12 + step);
        painter.fillPath(shadow, QColor(0, 0, 0, 10));
    }
    QPainterPath path;
    path.addRoundedRect(panel, 12, 12);
    // Painted last, to cover the part of the shadow that lies under the panel.
    painter.fillPath(path, QColor::fromRgba(ui::colors::navy));
}

DownloadProgressDialog::DownloadProgressDialog(QWidget *parent)
    : AccentDialog(parent, ui::icons::cloudDownload, QStringLiteral("Downloading driver..."))
{
    setObjectName(QStringLiteral("downloadProgressDialog"));
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(255,255,255,0.18); border: none;"
                                        " border-radius: 3px; }"
                                        "QProgressBar::chunk { background: white; border-radius: 3px; }"));
    body()->addWidget(m_bar);
    m_progressText = new QLabel(this);
    m_progressText->setObjectName(QStringLiteral("progressText"));
    m_progressText->setTextFormat(Qt::PlainText);
    m_progressText->setFont(ui::textFont(13));
    m_progressText->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.70);"));
    body()->addWidget(m_progressText);
    QPushButton *cancel = addButton(QStringLiteral("Cancel"), kCancel, false, QStringLiteral("cancelButton"));
    // Slots run in the order they were connected, so addButton's done() has already closed the
    // dialog when this signal goes out.
    connect(cancel, &QPushButton::clicked, this, &DownloadProgressDialog::cancelRequested);
    QPushButton *hide = addButton(QStringLiteral("Hide"), kClose, false, QStringLiteral("hideButton"));
    // Hide and Escape both end with 0; this flag is what tells them apart.
    connect(hide, &QPushButton::clicked, this, [this] { m_hiddenByUser = true; });
    // Includes margins and shadow, so showEvent gives the body at least 360 - 64 = 296 pixels.
    setMinimumWidth(360);
    setProgress(0.0, true);
}

// While indeterminate, `fraction` is ignored. Otherwise it is clamped to 0..1, and both numbers
// are cut, not rounded: 0.4567 shows 45% and puts the bar at 456 of 1000.
void DownloadProgressDialog::setProgress(double fraction, bool indeterminate)
{
    if (indeterminate) {
        m_bar->setRange(0, 0); // Qt draws a busy bar for an empty range
        m_progressText->setText(QStringLiteral("Starting..."));
        return;
    }
    const int percent = int(std::clamp(fraction, 0.0, 1.0) * 100.0);
    // Ends the busy state; thousandths let the bar move more finely than the whole percents in the
    // text.
    m_bar->setRange(0, 1000);
    m_bar->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000.0));
    m_progressText->setText(QStringLiteral("Progress: %1%").arg(percent));
}

QCoro::Task<bool> askRetryWithoutNetwork(QWidget *parent)
{
    auto *dialog = new AccentDialog(parent, ui::icons::wifiOff, QStringLiteral("No internet connection"),
                                    QStringLiteral("This action requires an internet connection. Please check your "
                                                   "network and try again."));
    dialog->setObjectName(QStringLiteral("noConnectionDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMaximumPanelWidth(368);
    dialog->addButton(QStringLiteral("Cancel"), kClose, false, QStringLiteral("cancelButton"));
    dialog->addButton(QStringLiteral("Retry"), kRetry, true, QStringLiteral("retryButton"));
    // co_await binds tighter than ==, so the awaited number is compared. Cancel gives kClose here,
    // not kCancel, and reads the same as Escape.
    co_return co_await dialog->ask() == kRetry;
}

// `errorText` is a reference and is used up before the first wait; reading it after co_await could
// find the caller's string gone.
QCoro::Task<bool> askOpenExternallyAfterError(QWidget *parent, const QString &errorText)
{
    auto *dialog = new AccentDialog(parent, ui::icons::error, QStringLiteral("WebView error"),
                                    QStringLiteral("Could not initialize embedded webview.\n") + errorText);
    dialog->setObjectName(QStringLiteral("webViewErrorDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addButton(QStringLiteral("Close"), kClose, false, QStringLiteral("closeButton"));
    dialog->addButton(QStringLiteral("Open externally"), kOpenExternally, true, QStringLiteral("openExternallyButton"));
    co_return co_await dialog->ask() == kOpenExternally;
}

} // namespace quillmark::support_web
