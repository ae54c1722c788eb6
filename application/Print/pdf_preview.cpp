/*
 * Shows a PDF one page at a time, opening and rendering it on worker threads through coroutines
 * that resume on the widget's thread. _reloadPdf() fills in the document and page count; page
 * changes and resizes then go to requestRender(), which lets one rendering run at a time, and
 * redraw() brings the stack, counter and buttons in line with the state. PdfPageView turns wheel,
 * drag and arrow keys into steps of one page, and jumpToPage() drops those that lead nowhere. The
 * widget can die while a worker runs, so the coroutines test their QPointer after each co_await.
 */
#include "Print/pdf_preview.h"

#include "Print/PrintingWidget.h"
#include "base/errors.h"
#include "base/logging.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace quillmark {

namespace {

constexpr int kBarHeight = 44;
constexpr int kBarGap = 6;
constexpr int kSwipeDistance = 40; // pixels of horizontal drag that turn a page
constexpr int kWheelStep = 120;    // one notch of a wheel, or its worth of a touchpad

OpenedPdf openDocument(const QString &path)
{
    OpenedPdf opened = openPdf(path);
    // An empty document counts as a failure, so a document that gets through has at least one
    // page, as the qBound() in _reloadPdf() needs.
    if (opened.document && opened.document->pageCount() < 1)
        return {nullptr, QStringLiteral("the document has no pages")};
    return opened;
}

QImage renderPage(const std::shared_ptr<PdfDocument> &document, int page, QSize area)
{
    const QSizeF points = document->pagePointSize(page);
    // A null image comes back for an empty page or view, and paintEvent() then draws nothing.
    if (points.isEmpty() || area.isEmpty())
        return {};
    // The page is fitted into the area: 595 x 842 points in 400 x 400 pixels gives 282.7 x 400,
    // rounded to 283 x 400. The floor of one pixel keeps a very thin page from rounding to zero.
    const QSize target = points.scaled(QSizeF(area), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    return document->render(page, target);
}

} // namespace

PdfPageView::PdfPageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfPageView"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("PDF page"));
    setMinimumHeight(80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PdfPageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void PdfPageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal ratio = m_image.devicePixelRatio();
    // The image is fitted again to the present size, so an older rendering still fills the view
    // until the new one arrives. An image of 800 x 1000 at ratio 2 counts as 400 x 500; in a view
    // of 300 x 250 it becomes 200 x 250, 50 from the left.
    const QSizeF shown = QSizeF(m_image.size()) / ratio;
    const QSizeF fitted = shown.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF page(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(page, m_image);
    painter.setPen(QPen(QColor::fromRgba(ui::neu::hint), 1));
    painter.drawRect(page.adjusted(0.5, 0.5, -0.5, -0.5));
}

void PdfPageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

void PdfPageView::wheelEvent(QWheelEvent *event)
{
    const int dx = event->angleDelta().x();
    if (dx == 0) {
        event->ignore(); // vertical turns scroll the page around the preview
        return;
    }
    // Small touchpad deltas add up: 50, 50 and 50 make 150, which asks for one page and drops the
    // 30 left over.
    m_wheelTravel += dx;
    if (qAbs(m_wheelTravel) >= kWheelStep) {
        // Content moving right (a positive delta) brings the previous page.
        Q_EMIT pageStepRequested(m_wheelTravel > 0 ? -1 : 1);
        m_wheelTravel = 0;
    }
    event->accept();
}

void PdfPageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStart = event->position();
}

void PdfPageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragStart || event->button() != Qt::LeftButton)
        return;
    const qreal dx = event->position().x() - m_dragStart->x();
    m_dragStart.reset();
    if (qAbs(dx) >= kSwipeDistance)
        Q_EMIT pageStepRequested(dx > 0 ? -1 : 1);
}

void PdfPageView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
        Q_EMIT pageStepRequested(event->key() == Qt::Key_Left ? -1 : 1);
    else
        QWidget::keyPressEvent(event);
}

PdfPreview::PdfPreview(const QString &path, QWidget *parent) : QWidget(parent), m_path(path)
{
    setObjectName(QStringLiteral("pdfPreview"));
    m_stack = new QStackedLayout(this);
    auto *spinnerHolder = new QWidget(this);
    auto *centre = new QVBoxLayout(spinnerHolder);
    m_spinner = new ui::Spinner(28, ui::neu::themeOf(this).accent, spinnerHolder);
    centre->addWidget(m_spinner, 0, Qt::AlignCenter);
    // redraw() shows the spinner by index 0, so this page must be added first.
    m_stack->addWidget(spinnerHolder);

    m_failure = ui::kitLabel(QStringLiteral("Failed to load PDF"), 13, QFont::DemiBold, ui::KitText::accent, this);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_stack->addWidget(m_failure);

    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBarGap);
    m_view = new PdfPageView(m_content);
    connect(m_view, &PdfPageView::pageStepRequested, this, [this](int step) { jumpToPage(_currentPage + step); });
    connect(m_view, &PdfPageView::resized, this, &PdfPreview::requestRender);
    column->addWidget(m_view, 1);
    column->addWidget(buildControlBar());
    m_stack->addWidget(m_content);

    // On the next pass of the event loop, once whoever made the preview has
    // connected to it: a file that fails at once must still be reported.
    QMetaObject::invokeMethod(
        this, [this] { _reloadPdf(); }, Qt::QueuedConnection);
}

PdfPreview::~PdfPreview() = default;

QWidget *PdfPreview::buildControlBar()
{
    // White, corner radius 8, 10 px across and 6 px down inside.
    class Bar : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 8, 8);
            painter.fillPath(shape, ui::neu::themeOf(this).surface);
        }
    };
    auto *bar = new Bar(m_content);
    bar->setFixedHeight(kBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 10, 4);
    m_previous = new NeuIconButton(ui::icons::chevronLeft, QStringLiteral("Previous page"), bar);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { jumpToPage(_currentPage - 1); });
    m_next = new NeuIconButton(ui::icons::chevronRight, QStringLiteral("Next page"), bar);
    connect(m_next, &QAbstractButton::clicked, this, [this] { jumpToPage(_currentPage + 1); });
    m_counter = ui::kitLabel(QString(), 12, QFont::DemiBold, ui::KitText::accent, bar);
    m_counter->setAlignment(Qt::AlignCenter);
    row->addWidget(m_previous);
    row->addWidget(m_counter, 1);
    row->addWidget(m_next);
    return bar;
}

QString PdfPreview::counterText() const
{
    return QStringLiteral("%1 / %2").arg(_currentPage).arg(_pageCount);
}

void PdfPreview::jumpToPage(int page)
{
    if (!_pdfController || page < 1 || page > _pageCount || page == _currentPage)
        return;
    // The counter changes at once; the old page stays in view until its successor is rendered.
    _currentPage = page;
    redraw();
    requestRender();
}

QCoro::Task<> PdfPreview::_reloadPdf()
{
    QPointer<PdfPreview> self(this);
    _isLoading = true;
    _pageCount = 0;
    _currentPage = 1;
    _pdfController.reset();
    redraw();
    try {
        const OpenedPdf opened = co_await QtConcurrent::run(openDocument, m_path);
        // If the preview was deleted meanwhile, no member may be touched, not even to log.
        if (!self)
            co_return;
        _isLoading = false;
        if (!opened.document) {
            qCInfo(lcPrinting).noquote() << "Cannot preview" << m_path << ":" << opened.error;
            redraw();
            Q_EMIT loadFailed(QStringLiteral("Error loading PDF: ") + opened.error);
            co_return;
        }
        _pdfController = opened.document;
        _pageCount = _pdfController->pageCount();
        _currentPage = qBound(1, _currentPage, _pageCount);
        redraw();
        requestRender();
    } catch (...) {
        if (!self)
            co_return;
        _isLoading = false;
        // A count of zero makes redraw() choose the failure label even if the document had already
        // been set.
        _pageCount = 0;
        redraw();
        Q_EMIT loadFailed(QStringLiteral("Error loading PDF: ") + errorText(std::current_exception()));
    }
}

void PdfPreview::requestRender()
{
    if (!_pdfController)
        return;
    // However many requests come in during a rendering, one flag holds them and one more pass
    // serves the latest state. PdfDocument allows one thread at a time, so renderings must not
    // overlap.
    if (m_rendering) {
        m_renderAgain = true; // the page or the size changed under way
        return;
    }
    renderCurrentPage();
}

QCoro::Task<> PdfPreview::renderCurrentPage()
{
    QPointer<PdfPreview> self(this);
    m_rendering = true;
    try {
        do {
            // Cleared before the size and page are read, so a change during the wait causes
            // another pass instead of being lost.
            m_renderAgain = false;
            const QSize area = m_view->size() * m_view->devicePixelRatioF();
            const qreal ratio = m_view->devicePixelRatioF();
            // The worker gets its own share of the document, which keeps it alive if the preview
            // goes. Pages count from 0 here, so page 1 is passed as 0.
            QImage image = co_await QtConcurrent::run(renderPage, _pdfController, _currentPage - 1, area);
            if (!self)
                co_return;
            image.setDevicePixelRatio(ratio);
            m_view->setImage(image);
            ++m_rendered;
        } while (m_renderAgain && _pdfController);
    } catch (...) {
        if (!self)
            co_return;
        qCWarning(lcPrinting).noquote() << "Cannot render a page of" << m_path << ":"
                                        << errorText(std::current_exception());
    }
    // Reached after a failed rendering too; otherwise later requests would just set m_renderAgain.
    m_rendering = false;
}

void PdfPreview::redraw()
{
    if (_isLoading)
        m_stack->setCurrentIndex(0);
    else if (!_pdfController || _pageCount == 0)
        m_stack->setCurrentWidget(m_failure);
    else
        m_stack->setCurrentWidget(m_content);
    m_counter->setText(counterText());
    // While loading, page 1 of 0 leaves both buttons disabled.
    m_previous->setEnabled(_currentPage >= 2);
    m_next->setEnabled(_currentPage < _pageCount);
}

// A height of 400 leaves the page 400 - 44 - 6 = 350. The view's own resize then asks for a
// rendering at that size.
void PdfPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The page takes what the bar leaves, between 80 and 10000 px.
    m_view->setFixedHeight(qBound(80, height() - kBarHeight - kBarGap, 10000));
}

} // namespace quillmark
