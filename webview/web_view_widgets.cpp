/*
 * Paints and drives three widgets for an embedded web page: a round icon button, a loading bar and
 * a panel for a failed load. They share no state and take their input from the caller. For the
 * bar, setProgress stores the percentage and decides whether the timer runs; the timer advances a
 * phase that paintEvent turns into the stripe's position. The error panel builds its labels and
 * buttons once, setFailure fills in the texts, and clicks leave as the panel's own signals.
 */
#include "web_view_widgets.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "ui/gradients.h"
#include "ui/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace quillmark::webview {

RoundButton::RoundButton(char16_t glyph, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus); // the page keeps the keyboard
    setFixedSize(sizeHint());
}

void RoundButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the fixed 52 px size the circle starts at x 4, y 3: one pixel above centre, leaving more
    // room below for the shadow.
    const QRectF circle((width() - kDiameter) / 2.0, (height() - kDiameter) / 2.0 - 1, kDiameter, kDiameter);
    // Shadow: black at alpha 31, 2 px down, blurred over a few rings.
    for (int ring = 4; ring >= 1; --ring) {
        painter.setPen(Qt::NoPen);
        // Integer division gives alphas 7, 10, 15 and 31 from the outermost ring inwards. The
        // ellipses overlap, so the shadow darkens towards the button.
        painter.setBrush(QColor(0, 0, 0, 31 / ring));
        painter.drawEllipse(circle.translated(0, 2).adjusted(-ring, -ring, ring, ring));
    }
    painter.setBrush(ui::blueDiagonalGradient(circle));
    painter.drawEllipse(circle);
    if (isDown()) {
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawEllipse(circle);
    }
    painter.setFont(ui::iconFont(24));
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, ui::icons::text(m_glyph));
}

LoadingBar::LoadingBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(5); // 4.5 px, rounded up to whole pixels
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_slide.setInterval(30);
    connect(&m_slide, &QTimer::timeout, this, [this] {
        // The cycle is the bar plus one stripe, so the stripe leaves fully before it re-enters: at
        // width 300 the phase runs from 0 to 399. The lower bound of 1 avoids a modulo by zero at
        // width 0.
        m_phase = (m_phase + 8) % std::max(1, width() + width() / 3);
        update();
    });
}

void LoadingBar::setProgress(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    // The timer starts only if the bar is visible at this call, so show the bar before passing 0.
    if (m_percent == 0 && isVisible())
        m_slide.start();
    else
        m_slide.stop();
    update();
}

void LoadingBar::hideEvent(QHideEvent *event)
{
    m_slide.stop(); // nothing slides while nobody sees it
    QWidget::hideEvent(event);
}

void LoadingBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ui::withAlpha(ui::colors::white, 0.25));
    const QColor bar = QColor::fromRgba(ui::colors::gradientCyan);
    if (m_percent > 0) {
        // The floating-point width keeps fractions: 33 % of 250 px is 82.5 px.
        painter.fillRect(QRectF(0, 0, width() * m_percent / 100.0, height()), bar);
        return;
    }
    const int stripe = width() / 3;
    // Phase 0 puts the stripe just outside the left edge; at width 300 its x runs from -100 up to
    // 299.
    painter.fillRect(QRect(m_phase - stripe, 0, stripe, height()), bar);
}

namespace {

QLabel *whiteText(const QString &text, int pixels, int weight, int alpha, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(ui::textFont(pixels, weight));
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,%1);").arg(alpha));
    return label;
}

} // namespace

LoadErrorState::LoadErrorState(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("webViewErrorState"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(10);
    column->addStretch(1);
    // The size 0 is a placeholder, as the icon font replaces the text font on the next line.
    auto *glyph = whiteText(ui::icons::text(ui::icons::error), 0, 400, 180, this);
    glyph->setFont(ui::iconFont(44));
    column->addWidget(glyph);
    auto *title = whiteText(QStringLiteral("WebView error"), 18, 700, 255, this);
    title->setObjectName(QStringLiteral("errorTitle"));
    column->addWidget(title);
    m_reason = whiteText(QString(), 14, 400, 235, this);
    m_reason->setObjectName(QStringLiteral("errorReason"));
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_reason);
    m_address = whiteText(QString(), 12, 400, 210, this);
    m_address->setObjectName(QStringLiteral("errorAddress"));
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_address);
    column->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_openExternally = new ui::GradientButton(QStringLiteral("Open externally"), ui::icons::openInNew, this);
    m_openExternally->setObjectName(QStringLiteral("openExternallyButton"));
    m_retry = new ui::GradientButton(QStringLiteral("Retry"), ui::icons::refresh, this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    buttons->addWidget(m_openExternally);
    buttons->addWidget(m_retry);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Spare height is split 1 to 2 with the stretch at the top, so the content sits above the
    // middle.
    column->addStretch(2);
    connect(m_openExternally, &QAbstractButton::clicked, this, &LoadErrorState::openExternallyRequested);
    connect(m_retry, &QAbstractButton::clicked, this, &LoadErrorState::retryRequested);
}

void LoadErrorState::setFailure(const QString &reason, const QUrl &address)
{
    m_reason->setText(reason);
    // toDisplayString leaves out any password in the address.
    m_address->setText(address.toDisplayString());
}

QString LoadErrorState::reason() const
{
    // The label is the only store of the reason, so this is empty until setFailure runs.
    return m_reason->text();
}

QAbstractButton *LoadErrorState::openExternallyButton() const
{
    return m_openExternally;
}

QAbstractButton *LoadErrorState::retryButton() const
{
    return m_retry;
}

} // namespace quillmark::webview
