/*
 * Lays out and paints the paper-saving tips and the dialog around them. JourneyItem has no child
 * widgets: descriptionLines breaks the text, and both heightForWidth and paintEvent go through it,
 * so the room reserved and the lines drawn agree for the same width. TipsDialog builds its widget
 * tree once, in the constructor, with one JourneyItem for each entry of tips() inside a scroll
 * area. A click on either green button starts openPage, a coroutine that awaits the opener chosen
 * at construction.
 */
#include "widget/tips_dialog.h"

#include "core/deployment_settings.h"
#include "generated/assets.h"
#include "support_web/support_section_web_view.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace quillmark {

namespace {

// Measuring and painting share these sizes. A height or gap changed in only one of the two would
// clip the text or leave a hole under it.
constexpr int kDot = 12;
constexpr int kDotGap = 12;
constexpr int kTitlePixels = 15;
constexpr qreal kTitleLineHeight = 1.2;
constexpr int kDescriptionPixels = 13;
constexpr qreal kDescriptionLineHeight = 1.3;
constexpr int kTitleToDescription = 6;
constexpr int kMaxDescriptionLines = 3;
constexpr int kSpaceAfterTip = 12;
const QColor kDarkGreen(0x1B, 0x5E, 0x20);

const QString kForestCredit = QStringLiteral(
    "Data and maps provided by Global Forest Watch (WRI). We are not affiliated with them, but we support "
    "their mission.");

} // namespace

JourneyItem::JourneyItem(QString title, QString description, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_description(std::move(description))
{
    setAccessibleName(m_title);
    setAccessibleDescription(m_description);
    // The policy carries no height-for-width flag; the layout learns of it from the
    // hasHeightForWidth override.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int JourneyItem::textLeft() const
{
    return kDot + kDotGap;
}

// QTextLayout finds the breaks: each line gets its width, and the next one starts where it ended.
// At most three strings come back. A widget 480 pixels wide leaves 480 - 24 = 456 pixels for the
// text.
QStringList JourneyItem::descriptionLines(int width) const
{
    // Must stay the font paintEvent sets for the description, or the breaks would not fit the
    // drawn text.
    const QFont font = ui::textFont(kDescriptionPixels);
    const QFontMetricsF metrics(font);
    // Below 25 pixels of widget width the difference would be zero or negative, so the text gets
    // at least one pixel.
    const qreal lineWidth = std::max(1, width - textLeft());
    QTextLayout layout(m_description, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line has no extent until its width is set, so this comes before textLength is read.
        line.setLineWidth(lineWidth);
        // True with two lines already stored. The third takes everything from its own start, not
        // just what fits, so that elidedText can see there is more and add the ellipsis; a rest
        // that fits comes back unchanged.
        if (lines.size() == kMaxDescriptionLines - 1) {
            // The last line allowed takes the rest of the text, cut to fit.
            const QString rest = m_description.mid(line.textStart());
            lines << metrics.elidedText(rest, Qt::ElideRight, lineWidth);
            break;
        }
        // Trimming drops the space at which the line was broken.
        lines << m_description.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int JourneyItem::heightForWidth(int width) const
{
    const qreal titleLine = kTitlePixels * kTitleLineHeight;
    const qreal descriptionLine = kDescriptionPixels * kDescriptionLineHeight;
    return qCeil(titleLine + kTitleToDescription + descriptionLines(width).size() * descriptionLine) + kSpaceAfterTip;
}

// 480 is just a nominal width to give a matching height; at other widths the layout asks
// heightForWidth.
QSize JourneyItem::sizeHint() const
{
    return {480, heightForWidth(480)};
}

QSize JourneyItem::minimumSizeHint() const
{
    return {200, heightForWidth(200)};
}

// Colours are read from the theme at each paint and none is stored, so a repaint is enough to pick
// up a new theme.
void JourneyItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = ui::themeColour(ui::ThemeRole::OnSurface);
    const qreal titleLine = kTitlePixels * kTitleLineHeight;

    // The dot, level with the title's middle: accent fill, a faint white
    // edge, a small shadow.
    const QRectF dot(0, (titleLine - kDot) / 2, kDot, kDot);
    // The shadow goes first, without an outline, one pixel lower and half a pixel larger on each
    // side; the dot then covers all but its edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(dot.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(ui::accentColour());
    painter.setPen(QPen(ui::withAlpha(ui::colors::white, 0.6), 1));
    painter.drawEllipse(dot);

    const qreal left = textLeft();
    painter.setFont(ui::textFont(kTitlePixels, 700));
    painter.setPen(text);
    painter.drawText(QRectF(left, 0, width() - left, titleLine), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_title);

    QColor muted = text;
    muted.setAlphaF(0.85);
    painter.setFont(ui::textFont(kDescriptionPixels));
    painter.setPen(muted);
    const qreal descriptionLine = kDescriptionPixels * kDescriptionLineHeight;
    qreal y = titleLine + kTitleToDescription;
    // Breaks the text again at the current width. The first line starts at 18 + 6 = 24 pixels, the
    // second at 40.9, the third at 57.8.
    for (const QString &line : descriptionLines(width())) {
        painter.drawText(QRectF(left, y, width() - left, descriptionLine),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += descriptionLine;
    }
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QList<TipsDialog::Tip> &TipsDialog::tips()
{
    static const QList<Tip> kTips = {
        {QStringLiteral("Respect the Other Side"),
         QStringLiteral("Always default to double-sided printing. You instantly double the life of every tree cut.")},
        {QStringLiteral("Give it a Second Chance"),
         QStringLiteral("Use the blank back of old prints for drafts, sketches, or notes before recycling.")},
        {QStringLiteral("Measure Twice, Print Once"),
         QStringLiteral("Use \"Print Preview\" religiously to catch formatting errors. One mistake equals one "
                        "wasted piece of nature.")},
        {QStringLiteral("Shrink the Margins"),
         QStringLiteral("Changing margins from 1 inch to 0.5 inches can save up to 20% of the paper in large "
                        "documents.")},
    };
    return kTips;
}

TipsDialog::TipsDialog(QWidget *parent, PageOpener opener) : QDialog(parent), m_openPage(std::move(opener))
{
    // An empty std::function throws when called; filling in the default here lets openPage call it
    // without a test.
    if (!m_openPage)
        m_openPage = [](QWidget *owner, QUrl address) { return SupportSectionWebView::showAsDialog(owner, address); };
    setObjectName(QStringLiteral("tipsDialog"));
    setWindowTitle(QStringLiteral("More Than Just White Space"));
    // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again. With the frame
    // gone and a translucent background, the visible shape is the one paintEvent fills.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    setMaximumSize(720, 640);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 22, 24, 20);
    outer->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    // Equal stretches on both sides centre the leaf and the title as a pair.
    titleRow->addStretch(1);
    titleRow->addWidget(ui::iconLabel(ui::icons::leaf, 22, QColor::fromRgba(ui::colors::sageGreen), this));
    auto *title = ui::makeLabel(QStringLiteral("More Than Just White Space"), 18, 700, ui::ThemeRole::OnSurface, this);
    title->setObjectName(QStringLiteral("tipsTitle"));
    title->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    outer->addLayout(titleRow);

    auto *scroll = new QScrollArea(this);
    // The content follows the viewport's width, so the tips wrap again as the dialog narrows and
    // need no horizontal scrolling.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);
    QWidget *picture = Assets::paperProductionProcess.image({.fit = ImageFit::Cover, .height = 200}, content);
    picture->setObjectName(QStringLiteral("paperPicture"));
    picture->setFixedHeight(200);
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(picture);
    auto *sentence = ui::makeLabel(QStringLiteral("It took decades for nature to craft this sheet of paper. "
                                                  "Let\u2019s make sure we use it wisely."),
                                   16, 700, kDarkGreen, content);
    sentence->setObjectName(QStringLiteral("tipsSentence"));
    sentence->setAlignment(Qt::AlignCenter);
    sentence->setWordWrap(true);
    column->addWidget(sentence);
    auto *tipColumn = new QVBoxLayout;
    // No spacing here, because each item's height already includes the 12 pixels after the tip.
    tipColumn->setSpacing(0);
    for (const Tip &tip : tips())
        tipColumn->addWidget(new JourneyItem(tip.title, tip.description, content));
    column->addLayout(tipColumn);

    // The buttons belong to the scrolled content, so in a low dialog they scroll along with the
    // tips.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_deforestation = new ui::GradientButton(QStringLiteral("Global Deforestation"), ui::icons::forest, content);
    m_worldMap = new ui::GradientButton(QStringLiteral("World Forest Map"), ui::icons::forest, content);
    for (ui::GradientButton *green : {m_deforestation, m_worldMap}) {
        green->setGreen(true);
        green->setToolTip(kForestCredit);
        buttons->addWidget(green);
    }
    m_deforestation->setObjectName(QStringLiteral("deforestationButton"));
    m_worldMap->setObjectName(QStringLiteral("worldForestMapButton"));
    m_close = new ui::GradientButton(QStringLiteral("Close"), 0, content);
    m_close->setObjectName(QStringLiteral("closeTipsButton"));
    m_close->setTextPixelSize(14, 700);
    buttons->addWidget(m_close);
    column->addLayout(buttons);
    column->addStretch(1); // a tall dialog keeps its content together at the top
    // Handed over once its layout is in place, as QScrollArea requires; the scroll area then owns
    // the content.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // Each address is copied into its lambda now, so an open dialog keeps the ones it was built
    // with.
    const DeploymentSettings &settings = DeploymentSettings::current();
    connect(m_deforestation, &QAbstractButton::clicked, this,
            [this, address = QUrl(settings.deforestationUrl())] { openPage(address); });
    connect(m_worldMap, &QAbstractButton::clicked, this,
            [this, address = QUrl(settings.worldForestMapUrl())] { openPage(address); });
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::accept);
    ui::followTheme(this, [this] { update(); });
    resize(720, 640);
}

// The address comes by value because the coroutine may still be suspended after the click handler
// has returned, when a reference could dangle.
QCoro::Task<> TipsDialog::openPage(QUrl address)
{
    // The click handlers drop the returned task, so an exception leaving this coroutine would
    // reach nobody. It is logged here and the dialog stays usable.
    try {
        co_await m_openPage(this, std::move(address));
    } catch (const std::exception &error) {
        qWarning("tips: the help browser failed: %s", error.what());
    }
}

// Fills a rounded panel one pixel inside the edges, 718 x 638 in a 720 x 640 dialog. The corners
// stay unpainted and therefore transparent.
void TipsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
    painter.fillPath(panel, ui::themeColour(ui::ThemeRole::Surface));
}

} // namespace quillmark
