// Renders the program's SVG logo to square PNG icons of the given sizes, for
// the icon theme folders: render_icon LOGO.svg OUTDIR SIZE...
// (OUTDIR/SIZExSIZE.png each).

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Taken from Qt rather than argv, because QGuiApplication removes the options it handles
    // itself.
    const QStringList arguments = QCoreApplication::arguments();
    // Four counts the program's name, the logo, the folder and at least one size.
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: render_icon LOGO.svg OUTDIR SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icon: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    for (const QString &text : arguments.mid(3)) {
        // toInt gives 0 for text that is no number, so one test rejects both. Icons for earlier
        // sizes are already written by then.
        const int size = text.toInt();
        if (size <= 0) {
            std::fprintf(stderr, "render_icon: not a size: %s\n", qPrintable(text));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        // Painting must end before the image is saved.
        painter.end();
        // OUTDIR icons and size 48 give icons/48x48.png; save does not create a missing folder.
        const QString file = QStringLiteral("%1/%2x%2.png").arg(arguments.at(2)).arg(size);
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
