/*
 * Registers the font files held in the application's resources and builds fonts that refer to them
 * by family name. textFont and iconFont load nothing themselves, so loadBundledFonts has to run
 * first, after the application object exists, for those names to find the bundled faces.
 */
#include "ui/fonts.h"

#include "base/logging.h"

#include <QFontDatabase>
#include <QResource>

namespace quillmark::ui {

void loadBundledFonts()
{
    // The static's initialiser does the work, so the language guarantees a single run even with
    // concurrent callers. A file that fails is logged and the others are still tried; a later call
    // does not retry it.
    static const bool loaded = [] {
        static const char *const files[] = {
            ":/fonts/AlbertSans_400Regular.ttf",   ":/fonts/AlbertSans_500Medium.ttf",
            ":/fonts/AlbertSans_600SemiBold.ttf",  ":/fonts/AlbertSans_700Bold.ttf",
            ":/fonts/AlbertSans_800ExtraBold.ttf", ":/fonts/QuillmarkIcons.ttf",
        };
        bool all = true;
        for (const char *file : files) {
            // Straight from the resource's memory (stored uncompressed): no copy, no inflating.
            const QResource resource(QString::fromLatin1(file));
            // fromRawData does not own its bytes: they stay valid only while the resource is
            // registered. A compressed entry is inflated into a buffer of its own instead.
            const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()))
                : resource.uncompressedData();
            if (QFontDatabase::addApplicationFontFromData(data) < 0) {
                qCWarning(lcApp) << "cannot load bundled font" << file;
                all = false;
            }
        }
        return all;
    }();
    Q_UNUSED(loaded);
}

QFont textFont(qreal pixelSize, int weight)
{
    QFont font(QString::fromLatin1(kTextFamily));
    // Pixel sizes are whole numbers in QFont, so 13.5 becomes 14.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont iconFont(qreal pixelSize)
{
    QFont font(QString::fromLatin1(kIconFamily));
    font.setPixelSize(qRound(pixelSize));
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace quillmark::ui
