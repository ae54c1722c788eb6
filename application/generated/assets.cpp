/*
 * Loads the program's pictures and renders them at the size, fit and tint a widget asks for.
 * load() keeps decoded images in a cache shared by the whole process, render() draws from there
 * into a pixmap of device pixels, and AssetImageView keeps its last pixmap until its size or pixel
 * ratio changes. Preloading just fills the cache ahead of the first painting.
 */
#include "generated/assets.h"

#include "base/logging.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>

namespace quillmark {

QImage AssetGenImage::load() const
{
    // Decoded once per process; a start-up thread may decode ahead of the UI.
    static QMutex mutex;
    // Holds QImage and not QPixmap, because a QImage may be decoded outside the UI thread.
    static QHash<QString, QImage> cache;
    const QString key = resourcePath();
    // Held during decoding too, so a second thread asking for the same picture waits for it
    // instead of decoding it again.
    QMutexLocker lock(&mutex);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Read by the name's own format, without guessing: the reader would
        // otherwise load every image plugin to ask it first, holding the
        // dynamic loader's lock while the UI thread needs it for the platform
        // plugin.
        QImageReader reader(key, QFileInfo(key).suffix().toLatin1());
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.isNull())
            qCWarning(lcApp) << "cannot load picture" << path();
        // A failed picture is stored as a null image, so it is tried and logged only once.
        it = cache.insert(key, image);
    }
    return *it;
}

void preloadStartupPictures()
{
    Assets::logo.load();
    Assets::corvanaLogo.load();
    Assets::issue.load(); // the support panel's tile
}

QPixmap AssetGenImage::render(QSize size, ImageFit fit, std::optional<QColor> tint, qreal dpr) const
{
    const QImage source = load();
    if (source.isNull() || size.isEmpty())
        return {};
    // A size of 100 by 50 at a ratio of 2 gives a canvas of 200 by 100.
    const QSize device = size * dpr;
    QImage canvas(device, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QSize drawn = device;
        if (fit == ImageFit::Contain)
            drawn = source.size().scaled(device, Qt::KeepAspectRatio);
        else if (fit == ImageFit::Cover)
            drawn = source.size().scaled(device, Qt::KeepAspectRatioByExpanding);
        // Centres the picture. On that canvas a square one is drawn 100 by 100 at x = 50 for
        // Contain, and 200 by 200 at y = -50 for Cover, losing its top and bottom.
        const QRect target((device.width() - drawn.width()) / 2, (device.height() - drawn.height()) / 2, drawn.width(),
                           drawn.height());
        painter.drawImage(target, source);
        if (tint) {
            // SourceIn keeps the alpha already drawn and replaces the colour, so the picture acts
            // as a stencil for the tint.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(canvas.rect(), *tint);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(canvas);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QWidget *AssetGenImage::image(const ImageOptions &options, QWidget *parent) const
{
    if (load().isNull() && options.fallback)
        return options.fallback(parent);
    return new AssetImageView(*this, options, parent);
}

AssetImageView::AssetImageView(const AssetGenImage &asset, const ImageOptions &options, QWidget *parent)
    : QWidget(parent), m_asset(asset), m_options(options)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (options.width)
        setFixedWidth(*options.width);
    if (options.height)
        setFixedHeight(*options.height);
}

QSize AssetImageView::sizeHint() const
{
    const QSize natural = m_asset.load().size();
    return {m_options.width.value_or(natural.width()), m_options.height.value_or(natural.height())};
}

void AssetImageView::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    if (m_cached.isNull() || m_cached.deviceIndependentSize().toSize() != size() || m_cached.devicePixelRatio() != dpr)
        m_cached = m_asset.render(size(), m_options.fit, m_options.tint, dpr);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cached);
}

} // namespace quillmark
