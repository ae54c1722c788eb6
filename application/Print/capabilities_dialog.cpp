/*
 * Shows what a printer can do as a scrolling list on a card in the middle of a dimmed window, and
 * provides a small waiting panel with a spinner. Both are frameless, see-through modal dialogs, so
 * all of their background comes from their own paintEvent, in the theme they follow. The list is
 * turned into labels once, in the constructor, and does not follow later changes to the
 * capabilities. The larger dialog takes its host window's place and size when it is built and
 * again whenever it is shown.
 */
#include "Print/capabilities_dialog.h"

#include "Print/PrintingWidget.h"
#include "ui/dialog_fit.h"
#include "ui/neu_theme.h"
#include "ui/neumorphic.h"
#include "ui/page_scroll_area.h"
#include "ui/see_through.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillmark {

namespace {

// The size the list gets where the window has room for it.
constexpr QSize kListSize(400, 500);
constexpr QSize kLeastListSize(280, 120); // a low window still shows a few rows

QLabel *text(const QString &content, int pixels, int weight, ui::KitText role, QWidget *parent)
{
    QLabel *label = ui::kitLabel(content, pixels, weight, role, parent);
    // Long names continue on a second line instead of making the panel wider.
    label->setWordWrap(true);
    return label;
}

// A hairline between the sections, in the quiet colour of the kit's theme.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // The line is nothing but its filled background, which Qt takes from the palette's Window
    // colour; that is why the theme's colour is set in that role below.
    line->setAutoFillBackground(true);
    ui::neu::followKitTheme(line, [line] {
        QPalette colours = line->palette();
        QColor quiet = ui::neu::themeOf(line).caption;
        quiet.setAlphaF(0.3);
        colours.setColor(QPalette::Window, quiet);
        line->setPalette(colours);
    });
    return line;
}

} // namespace

CapabilitiesDialog::CapabilitiesDialog(const QString &printerName, const PrinterCapabilities &capabilities,
                                       QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("capabilitiesDialog"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    ui::makeSeeThrough(this);
    setModal(true);
    // The panel is a card of the kit's theme: light or dark as the application is.
    ui::neu::followAppTheme(this);
    setAccessibleName(QStringLiteral("Capabilities for ") + printerName);
    auto *outer = new QVBoxLayout(this);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("capabilitiesPanel"));
    // The alignment keeps the panel at its own size rather than stretched over the dialog, which
    // leaves the dimmed area around it to click on.
    outer->addWidget(m_panel, 0, Qt::AlignCenter);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(24, 22, 24, 14);
    column->setSpacing(14);
    m_title = text(QStringLiteral("Capabilities for ") + printerName, 20, QFont::DemiBold, ui::KitText::text, m_panel);
    // The list's full width, so that a long printer name wraps instead of widening the panel.
    m_title->setMaximumWidth(400);
    column->addWidget(m_title);

    // The list lies on the panel's surface; it is filled inside the dialog,
    // so that its texts take the dialog's theme from the start.
    QScrollArea *scroller = ui::makeScrollArea(m_panel);
    m_list = scroller->widget();
    m_list->setObjectName(QStringLiteral("capabilitiesList"));
    // Needs m_list to be set. It gives that widget its layout, and a widget takes only one, so it
    // can run only once per dialog.
    fillList(capabilities);
    column->addWidget(scroller);

    // Close accepts the dialog while a press beside the panel rejects it, so the two end with
    // different results.
    auto *close = new NeuButton(
        QStringLiteral("Close"), 0, NeuButton::Variant::secondary, [this] { accept(); }, m_panel);
    column->addWidget(close, 0, Qt::AlignRight);
    // The list gives way in a window too low for all of the panel, and
    // scrolls inside it.
    ui::fitIntoWindow(this, scroller, kListSize, kLeastListSize);
    // Last, so that the host window's geometry is what holds after the fitting above.
    coverWindow();
}

void CapabilitiesDialog::fillList(const PrinterCapabilities &capabilities)
{
    auto *column = new QVBoxLayout(m_list);
    // The 8 px on the right keep the texts off the scroll bar.
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);
    auto section = [&](const QString &title) {
        column->addWidget(text(title, 16, QFont::Medium, ui::KitText::text, m_list));
    };
    auto row = [&](const QString &name, const QString &detail) {
        column->addWidget(text(name, 14, QFont::Normal, ui::KitText::text, m_list));
        // Without a detail no second label is made, so the resolutions take one line each.
        if (!detail.isEmpty())
            column->addWidget(text(detail, 12, QFont::Normal, ui::KitText::caption, m_list));
    };

    // The heading and its count appear for an empty list too, as "Paper Sizes (0)".
    section(QStringLiteral("Paper Sizes (%1)").arg(capabilities.paperSizes.size()));
    for (const PaperSize &size : capabilities.paperSizes)
        row(size.name,
            QStringLiteral("ID: %1, %2 x %3 mm")
                .arg(size.id, QString::number(size.widthMm, 'f', 1), QString::number(size.heightMm, 'f', 1)));
    column->addWidget(divider(m_list));
    section(QStringLiteral("Paper Sources (%1)").arg(capabilities.paperSources.size()));
    for (const MediaChoice &source : capabilities.paperSources)
        row(source.name, QStringLiteral("ID: ") + source.id);
    column->addWidget(divider(m_list));
    section(QStringLiteral("Media Types (%1)").arg(capabilities.mediaTypes.size()));
    for (const MediaChoice &type : capabilities.mediaTypes)
        row(type.name, QStringLiteral("ID: ") + type.id);
    column->addWidget(divider(m_list));
    section(QStringLiteral("Supported Resolutions"));
    for (const PrintResolution &resolution : capabilities.resolutions)
        row(QStringLiteral("%1 x %2 DPI").arg(resolution.xDpi).arg(resolution.yDpi), QString());
    // Takes up the spare height, so a short list stays together at the top.
    column->addStretch(1);
}

QStringList CapabilitiesDialog::texts() const
{
    QStringList all;
    // Gives headings, names and details in the order they were added. The dividers are plain
    // frames and the dialog's title lies outside m_list, so neither is included.
    for (QLabel *label : m_list->findChildren<QLabel *>())
        all << label->text();
    return all;
}

void CapabilitiesDialog::coverWindow()
{
    // The dialog covers the window it belongs to, dimming it; the panel sits
    // in the middle.
    if (QWidget *host = parentWidget() ? parentWidget()->window() : nullptr)
        setGeometry(QRect(host->mapToGlobal(QPoint(0, 0)), host->size()));
}

bool CapabilitiesDialog::event(QEvent *event)
{
    // The host may have moved or changed size since the constructor ran.
    if (event->type() == QEvent::Show)
        coverWindow();
    return QDialog::event(event);
}

void CapabilitiesDialog::mousePressEvent(QMouseEvent *event)
{
    // The panel is a direct child, so its geometry and the event's position share the dialog's
    // coordinates.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        reject();
}

void CapabilitiesDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Painted first, so that the dimming, black at 90 of 255 or about 35 %, lies under the card
    // and does not darken it. The panel widget only holds the layout; its visible surface is drawn
    // here from its geometry.
    painter.fillRect(rect(), QColor(0, 0, 0, 90));
    ui::paintEmbossed(painter, QRectF(m_panel->geometry()), 16, ui::neu::themeOf(this).surface, {6, 0.28, 0.0});
}

ProgressPanel::ProgressPanel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("progressPanel"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    ui::makeSeeThrough(this);
    setModal(true);
    ui::neu::followAppTheme(this);
    setAccessibleName(QStringLiteral("Please wait"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 20);
    // The accent is read here once, so the dialog must already follow the application's theme.
    auto *spinner = new ui::Spinner(40, ui::neu::themeOf(this).accent, this);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    // Less the margins, 96 x 80 leaves exactly the spinner's 40 x 40.
    setFixedSize(96, 64 + 16);
}

void ProgressPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The 4 px inset leaves room inside the window for shading of depth 4.
    ui::paintEmbossed(painter, QRectF(rect()).adjusted(4, 4, -4, -4), 14, ui::neu::themeOf(this).surface,
                      {4, 0.25, 0.0});
}

} // namespace quillmark
