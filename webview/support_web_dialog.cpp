#include "support_web_dialog.h"

#include "help_browser_view.h"
#include "support_web/marquee.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/see_through.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmark::webview {

namespace {

constexpr QRgb kHeaderText = 0xFFF4F4F4;
constexpr QRgb kSweepBlue = 0xFF0065F8;
constexpr QRgb kBodyBlue = 0xFF7BADF7;
const QString kCredit = QStringLiteral("Data and maps provided by Global Forest Watch (WRI). We are not affiliated "
                                       "with them, but we support their mission.");

QToolButton *headerButton(char16_t glyph, const QString &tooltip, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(ui::icons::text(glyph));
    button->setFont(ui::iconFont(22));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: white; border: none; padding: 6px; }"
                       "QToolButton:hover { background: rgba(255,255,255,0.12); border-radius: 18px; }"));
    return button;
}

// The light blue box (corner radius 12) that holds the page.
class BodyBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, QColor::fromRgba(kBodyBlue));
    }
};

} // namespace

SupportWebDialog::SupportWebDialog(HelpBrowserView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("supportWebDialog"));
    setWindowTitle(QStringLiteral("Global Forest Watch"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    ui::makeSeeThrough(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kShadow, kShadow, kShadow, kShadow);
    outer->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(56);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 6, 10, 6);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("Global Forest Watch"), header);
    title->setObjectName(QStringLiteral("webViewTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(ui::textFont(17, 600));
    title->setStyleSheet(QStringLiteral("color: #F4F4F4;"));
    titles->addWidget(title);
    m_marquee = new support_web::Marquee(kCredit, header);
    m_marquee->setObjectName(QStringLiteral("creditMarquee"));
    m_marquee->setFont(ui::textFont(12, 700));
    m_marquee->setFixedHeight(16);
    m_marquee->setSweepColours({QColor::fromRgba(kHeaderText), QColor::fromRgba(kSweepBlue),
                                QColor::fromRgba(kHeaderText), QColor::fromRgba(kSweepBlue)});
    titles->addWidget(m_marquee);
    headerRow->addLayout(titles, 1);
    m_refresh =
        headerButton(ui::icons::refresh, QStringLiteral("Refresh page"), QStringLiteral("refreshButton"), header);
    m_close = headerButton(ui::icons::close, QStringLiteral("Close"), QStringLiteral("closeButton"), header);
    headerRow->addWidget(m_refresh);
    headerRow->addWidget(m_close);
    outer->addWidget(header);

    auto *bodyMargin = new QVBoxLayout;
    bodyMargin->setContentsMargins(12, 12, 12, 12);
    auto *box = new BodyBox(this);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    view->setParent(box);
    boxLayout->addWidget(view);
    bodyMargin->addWidget(box);
    outer->addLayout(bodyMargin, 1);

    connect(m_refresh, &QAbstractButton::clicked, view, &HelpBrowserView::reloadPage);
    connect(m_close, &QAbstractButton::clicked, this, &QWidget::close);
}

QRect SupportWebDialog::panelGeometry(const QRect &owner)
{
    constexpr int kLess = 24;
    const int width = std::min({int(owner.width() * 0.9), 1000, owner.width() - kLess});
    const int height = std::min({int(owner.height() * 0.9), 720, owner.height() - kLess});
    QRect panel(0, 0, std::max(width, 1), std::max(height, 1));
    panel.moveCenter(owner.center());
    return panel;
}

void SupportWebDialog::placeOver(const QRect &ownerWindow)
{
    setGeometry(panelGeometry(ownerWindow).adjusted(-kShadow, -kShadow, kShadow, kShadow));
}

void SupportWebDialog::openAnimated()
{
    const QRect full = geometry();
    QRect start(0, 0, int(full.width() * 0.98), int(full.height() * 0.98));
    start.moveCenter(full.center());
    auto *group = new QParallelAnimationGroup(this);
    auto *fade = new QPropertyAnimation(this, "windowOpacity", group);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    auto *grow = new QPropertyAnimation(this, "geometry", group);
    grow->setStartValue(start);
    grow->setEndValue(full);
    for (QPropertyAnimation *animation : {fade, grow}) {
        animation->setDuration(200);
        animation->setEasingCurve(QEasingCurve::OutCubic);
    }
    setWindowOpacity(0.0);
    setGeometry(start);
    show();
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SupportWebDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    // Two soft shadows: a white one up and left, a dark one down and right,
    // each blurred over 16 px as rings of falling strength.
    const auto shadow = [&](QPointF offset, QColor colour) {
        constexpr int kBlur = 16;
        for (int ring = kBlur; ring >= 1; ring -= 2) {
            QColor step = colour;
            step.setAlphaF(colour.alphaF() * (1.0 - double(ring) / kBlur) * 0.25);
            QPainterPath path;
            path.addRoundedRect(panel.translated(offset).adjusted(-ring / 2.0, -ring / 2.0, ring / 2.0, ring / 2.0),
                                16 + ring / 2.0, 16 + ring / 2.0);
            painter.fillPath(path, step);
        }
    };
    shadow({-6, -6}, ui::withAlpha(ui::colors::white, 0.6));
    shadow({6, 6}, QColor(0, 0, 0, 31));
    QPainterPath path;
    path.addRoundedRect(panel, 16, 16);
    painter.fillPath(path, QColor::fromRgba(ui::colors::navy));
}

} // namespace quillmark::webview
