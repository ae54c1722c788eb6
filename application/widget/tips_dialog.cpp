/*
 * Builds a frameless modal dialog that keeps its title in place and scrolls everything else: the
 * picture, the sentence, the tips and the buttons. The constructor does all the assembly and wires
 * the clicks. The two forest buttons start openPage(), a coroutine that waits for the page opener,
 * either the one passed in or the default browser dialog, and logs its failure. The window has no
 * frame or background of its own, so paintEvent() supplies the rounded panel behind the content.
 */
#include "widget/tips_dialog.h"

#include "base/deployment_settings.h"
#include "generated/assets.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/dialog_fit.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "ui/see_through.h"
#include "widget/JourneyItem.h"
#include "widget/SupportSectionWebView.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillmark {

namespace {

// The scrolling body: the picture, the sentence and the tips at full size;
// in a small window as little as still reads.
constexpr QSize kBodySize(672, 550);
constexpr QSize kLeastBodySize(300, 160);

const QString kForestCredit = QStringLiteral(
    "Data and maps provided by Global Forest Watch (WRI). We are not affiliated with them, but we support "
    "their mission.");

} // namespace

const QList<TipsDialog::Tip> &TipsDialog::tips()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The dialog shows the tips in this order.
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
    // The default argument is an empty function, and calling one would throw
    // std::bad_function_call; from here on m_openPage can be called without a check.
    if (!m_openPage)
        m_openPage = [](QWidget *owner, QUrl address) { return SupportSectionWebView::showAsDialog(owner, address); };
    setObjectName(QStringLiteral("tipsDialog"));
    setWindowTitle(QStringLiteral("More Than Just White Space"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // paintEvent() fills only a rounded panel, so the corners outside it have to let the page
    // behind show through.
    ui::makeSeeThrough(this);
    setModal(true);
    // Matches the full body size: 720 less the side margins of 24 each is the 672 of kBodySize. In
    // height, 640 less margins of 22 and 20, the spacing of 16 and the body's 550 leaves 32 for
    // the title row.
    setMaximumSize(720, 640);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 22, 24, 20);
    outer->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addStretch(1);
    titleRow->addWidget(ui::iconLabel(ui::icons::leaf, 22, QColor::fromRgba(ui::colors::sageGreen), this));
    auto *title = ui::makeLabel(QStringLiteral("More Than Just White Space"), 18, 700, ui::ThemeRole::OnSurface, this);
    title->setObjectName(QStringLiteral("tipsTitle"));
    title->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    outer->addLayout(titleRow);

    auto *scroll = new QScrollArea(this);
    // Makes the content follow the width of the viewport, so that long texts wrap. With the
    // horizontal bar switched off, anything wider could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the content widget would otherwise paint their own background over the
    // panel.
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
                                   16, 700, ui::ThemeRole::OnSurface, content);
    sentence->setObjectName(QStringLiteral("tipsSentence"));
    sentence->setAlignment(Qt::AlignCenter);
    sentence->setWordWrap(true);
    column->addWidget(sentence);
    auto *tipColumn = new QVBoxLayout;
    tipColumn->setSpacing(0);
    for (const Tip &tip : tips())
        tipColumn->addWidget(new JourneyItem(tip.title, tip.description, content));
    column->addLayout(tipColumn);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_deforestation = new ui::GradientButton(QStringLiteral("Global Deforestation"), ui::icons::forest, content);
    m_worldMap = new ui::GradientButton(QStringLiteral("World Forest Map"), ui::icons::forest, content);
    // Both buttons lead to the same kind of data, so both carry the credit as their tool tip.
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
    // Comes after the layout is filled because QScrollArea needs the widget's layout in place when
    // it is handed over. The scroll area owns the content from here on.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    const DeploymentSettings &settings = DeploymentSettings::current();
    // The address is read from the settings now and stored in the handler, so an open dialog keeps
    // the addresses it was built with.
    connect(m_deforestation, &QAbstractButton::clicked, this,
            [this, address = QUrl(settings.deforestationUrl())] { openPage(address); });
    connect(m_worldMap, &QAbstractButton::clicked, this,
            [this, address = QUrl(settings.worldForestMapUrl())] { openPage(address); });
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::accept);
    // The panel colour is looked up on each paint, so a repaint is all a theme change needs here.
    ui::followTheme(this, [this] { update(); });
    ui::fitIntoWindow(this, scroll, kBodySize, kLeastBodySize);
}

// The address is taken by value because the coroutine can outlast the click handler that called
// it; a reference might dangle after the first suspension.
QCoro::Task<> TipsDialog::openPage(QUrl address)
{
    try {
        // The click handlers drop the returned task, so nobody could receive an exception from it.
        // It is caught here, and a failed page leaves a warning in the log and the dialog open.
        co_await m_openPage(this, std::move(address));
    } catch (const std::exception &error) {
        qWarning("tips: the help browser failed: %s", error.what());
    }
}

void TipsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The inset of one pixel leaves room for the smoothed edge inside the window.
    panel.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
    painter.fillPath(panel, ui::themeColour(ui::ThemeRole::Surface));
}

} // namespace quillmark
