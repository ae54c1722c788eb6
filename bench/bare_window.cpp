// The yardstick for the start-up benchmark: a bare Qt window of the same size and
// colour as Quillmark's, reporting its first frame and memory the same way.
// With --label it shows one line of text, and so also pays for the first font
// (the font configuration, a face, shaping and glyphs) that any window with
// text pays.

#include "ui/first_frame.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(10, 10, 1280, 720);
    QPalette navy = window.palette();
    navy.setColor(QPalette::Window, QColor(0x1A, 0x3C, 0x6B));
    window.setPalette(navy);
    window.setAutoFillBackground(true);
    int settleMs = 1000;
    for (const QString &argument : QCoreApplication::arguments()) {
        if (argument.startsWith(QLatin1String("--startup-probe=")))
            settleMs = argument.mid(16).toInt();
        if (argument == QLatin1String("--label")) {
            auto *label = new QLabel(QStringLiteral("Quillmark"), &window);
            label->move(40, 40);
        }
    }
    quillmark::ui::runStartupProbe(&window, settleMs);
    window.show();
    return QApplication::exec();
}
