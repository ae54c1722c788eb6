/*
 * Shows a timed notice near the bottom of a host widget, clear of the floating widgets marked with
 * keepNoticesAbove. SnackBar::show retires the notice still showing and builds a new one, which
 * starts its own timer, watches host and overlays through event filters, and places itself again
 * when they change. The object name is what current() searches by, so it marks the one live notice
 * of a host.
 */
#include "ui/snack_bar.h"

#include "ui/fonts.h"
#include "ui/neu_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace quillmark::ui {

namespace {
constexpr int kMaxWidth = 560;
constexpr int kBottomGap = 24;
constexpr int kGapAboveOverlay = 12;
const char *const kOverlayProperty = "quillmarkKeepsNoticesAbove";

// The floating widgets over `host` that notices keep clear of.
QList<QWidget *> overlaysOf(QWidget *host)
{
    QList<QWidget *> overlays;
    // Searches at every depth, so an overlay may sit deep inside the host.
    for (QWidget *widget : host->findChildren<QWidget *>())
        if (widget->property(kOverlayProperty).toBool())
            overlays << widget;
    return overlays;
}
} // namespace

void keepNoticesAbove(QWidget *overlay)
{
    // Only sets the mark. A notice starts watching overlays when it is built or its host is shown,
    // so one marked later is heeded at the next placement, but its own moves do not trigger one.
    overlay->setProperty(kOverlayProperty, true);
}

// The host must not be null here, although current() accepts that.
SnackBar::SnackBar(QWidget *host, const QString &message, int durationMs, Look look) : QWidget(host), m_look(look)
{
    setObjectName(QStringLiteral("snackBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    m_label = plainLabel(message, 14, QFont::Normal,
                         look == Look::light ? QColor::fromRgba(neu::accent) : QColor(Qt::white), this);
    m_label->setWordWrap(true);
    row->addWidget(m_label);
    m_life.setSingleShot(true);
    connect(&m_life, &QTimer::timeout, this, &QObject::deleteLater);
    m_life.start(durationMs);
    host->installEventFilter(this);
    for (QWidget *overlay : overlaysOf(host))
        overlay->installEventFilter(this);
    place();
    raise();
    // Qualified because the static show() hides QWidget's.
    QWidget::show();
}

SnackBar *SnackBar::current(QWidget *host)
{
    return host ? host->findChild<SnackBar *>(QStringLiteral("snackBar"), Qt::FindDirectChildrenOnly) : nullptr;
}

SnackBar *SnackBar::show(QWidget *host, const QString &message, int durationMs, Look look)
{
    if (SnackBar *showing = current(host)) {
        // deleteLater takes effect only back in the event loop; until then current() would still
        // find the old notice by its name.
        showing->setObjectName(QString()); // no longer the current one
        showing->deleteLater();
    }
    return new SnackBar(host, message, durationMs, look);
}

QString SnackBar::message() const
{
    return m_label->text();
}

void SnackBar::place()
{
    QWidget *host = parentWidget();
    const int width = qMin(kMaxWidth, host->width() - 32);
    // The wrapped text makes the height depend on the width; the size hint serves when the layout
    // gives no such height.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    int bottom = host->height() - kBottomGap;
    for (QWidget *overlay : overlaysOf(host)) {
        // Asks about visibility relative to the host, so overlays count even while the host itself
        // is hidden.
        if (!overlay->isVisibleTo(host))
            continue;
        // For a host 600 high and a notice 44 high, bottom starts at 576. An overlay at 500 lifts
        // it to 488, so the notice begins at 444; one at 40 would need a start of -16 and is
        // passed over. Taking the minimum makes the order of overlays irrelevant.
        const int top = overlay->mapTo(host, QPoint(0, 0)).y();
        // Above it, while that still leaves the notice on the page.
        if (top - kGapAboveOverlay - height >= 0)
            bottom = qMin(bottom, top - kGapAboveOverlay);
    }
    setGeometry((host->width() - width) / 2, bottom - height, width, height);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A page that builds its widgets when first shown builds its overlays
    // after its notices: they are followed from then on.
    if (watched == parentWidget() && type == QEvent::Show)
        for (QWidget *overlay : overlaysOf(parentWidget()))
            overlay->installEventFilter(this);
    const bool hostResized = watched == parentWidget() && (type == QEvent::Resize || type == QEvent::Show);
    const bool overlayMoved = watched != parentWidget()
        && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide);
    // Moves only the notice, whose own events do not pass through this filter, so placing cannot
    // trigger itself.
    if (hostResized || overlayMoved)
        place();
    return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    if (m_look == Look::light) {
        painter.fillPath(shape.translated(0, 2), QColor(0, 0, 0, 50)); // lifted off the page
        painter.fillPath(shape, Qt::white);
    } else {
        painter.fillPath(shape, QColor(0x32, 0x32, 0x32));
    }
}

} // namespace quillmark::ui
