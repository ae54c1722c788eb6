#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillmark {

// How a picture fills the box it is given.
enum class ImageFit {
    Contain, // scaled to fit inside, aspect ratio kept
    Cover,   // scaled to cover the box, aspect ratio kept, the rest cropped
    Fill,    // stretched to the box
};

struct ImageOptions {
    ImageFit fit = ImageFit::Contain;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<QColor> tint; // every opaque pixel painted in this colour
    // Built in place of the picture when it cannot be loaded.
    std::function<QWidget *(QWidget *parent)> fallback;
};

// A typed reference to one packaged picture.
class AssetGenImage {
public:
    constexpr explicit AssetGenImage(const char *path) : m_path(path) {}

    // The asset path, e.g. "assets/logo.png".
    QString path() const { return QString::fromLatin1(m_path); }
    // Where the picture lives among the program's resources.
    QString resourcePath() const { return QStringLiteral(":/") + path(); }

    // The decoded picture (cached), or a null image when it cannot be loaded.
    QImage load() const;
    // The picture drawn into a box of `size` logical pixels.
    QPixmap render(QSize size, ImageFit fit, std::optional<QColor> tint, qreal devicePixelRatio) const;
    // An image view; the fallback view (or an empty box) stands in on a load error.
    QWidget *image(const ImageOptions &options = {}, QWidget *parent = nullptr) const;

private:
    const char *m_path;
};

namespace Assets {
inline constexpr AssetGenImage logo("assets/logo.png");
inline constexpr AssetGenImage corvanaLogo("assets/Corvana_Logo.png");
inline constexpr AssetGenImage issue("assets/issue.png");
inline constexpr AssetGenImage hardware("assets/Hardware.png");
inline constexpr AssetGenImage paperProductionProcess("assets/PaperProductionProcess.png");
} // namespace Assets

// Decodes the pictures the home window shows at once; safe on any thread, even
// before the application object exists.
void preloadStartupPictures();

// The view behind AssetGenImage::image(): paints the picture into its box.
class AssetImageView : public QWidget {
    Q_OBJECT
public:
    AssetImageView(const AssetGenImage &asset, const ImageOptions &options, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AssetGenImage m_asset;
    ImageOptions m_options;
    QPixmap m_cached;
};

} // namespace quillmark
