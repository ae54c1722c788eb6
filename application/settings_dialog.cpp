/*
 * Builds and runs the modal settings dialog, which shows one piece of content at a time: the menu
 * or a framed screen. The state is m_action, empty for the menu; tapEntry and goBack change it and
 * then call showContent, which discards the old content, builds the new, fits the dialog to it and
 * places the keyboard focus. The two link entries leave that cycle: they close the dialog and ask
 * the launcher for the page after a short delay, from a timer that needs nothing of the dialog.
 * The widgets at the top paint themselves for the navy ground.
 */
#include "settings_dialog.h"

#include "base/deployment_settings.h"
#include "base/logging.h"
#include "faq/faq_page.h"
#include "platform/launcher/url_launcher.h"
#include "settings_screens.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/dialog_fit.h"
#include "ui/fonts.h"
#include "ui/gradients.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "ui/page_scroll_area.h"
#include "ui/see_through.h"
#include "widget/nothing_to_open_notice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quillmark {

namespace {

constexpr int kMargin = 20;
constexpr qreal kRadius = 24;
constexpr int kLeastFrameHeight = 220; // a screen's frame in a low window: the header and a few lines
constexpr QRgb kFrameDivider = 0xFFA7C7E7;
// These two actions are compared in tapEntry as well as listed in the menu table, so both places
// share one constant.
const QString kPrivacy = QStringLiteral("privacy");
const QString kTerms = QStringLiteral("terms");

// A ring around the widget while the keyboard has brought the focus to it
// (not after a click).
void paintFocusRing(QWidget *widget, QPainter &painter, qreal radius)
{
    if (!widget->hasFocus() || !widget->window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    painter.setPen(QPen(QColor(0x90, 0xCA, 0xF9), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1), radius, radius);
}

// A button on the navy: white text, or an icon, a light wash under the
// pointer and a ring while it has the keyboard focus. Enter presses it too.
class NavyButton : public QAbstractButton {
public:
    NavyButton(char16_t icon, const QString &text, QWidget *parent) : QAbstractButton(parent), m_icon(icon)
    {
        // The text is set even where only an icon is painted: it is what a screen reader
        // announces. A subclass that paints no icon passes 0 for it.
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Repaints the button as the pointer enters and leaves; without it the underMouse() wash
        // would appear late or linger.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The base class handles Space. Checkable buttons, here the appearance segments, leave
        // Enter to it as well.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isCheckable()) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    // Subclasses call this first in their paintEvent: it turns antialiasing on, fills the ground
    // beneath their icon or text, and may leave the ring's pen and brush set, so they choose their
    // own pen afterwards.
    void paintWash(QPainter &painter, qreal radius)
    {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        // The order decides which wash wins: a chosen segment keeps its gradient while pressed or
        // hovered, and a press outranks the hover.
        if (isChecked())
            painter.fillPath(shape, ui::blueDiagonalGradient(QRectF(rect())));
        else if (isDown())
            painter.fillPath(shape, QColor(255, 255, 255, 36));
        else if (underMouse())
            painter.fillPath(shape, QColor(255, 255, 255, 20));
        paintFocusRing(this, painter, radius);
    }
    char16_t m_icon;
};

// An icon alone: the close button, the back button.
class GlyphButton : public NavyButton {
public:
    GlyphButton(char16_t icon, const QString &tip, int size, QWidget *parent) : NavyButton(icon, tip, parent)
    {
        setFixedSize(size, size);
        ui::setPlainToolTip(this, tip);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Half the width as radius makes the square button's wash a circle: 18 for the 36-pixel
        // close button, 24 for the 48-pixel back button.
        paintWash(painter, width() / 2.0);
        painter.setPen(Qt::white);
        painter.setFont(ui::iconFont(22));
        painter.drawText(rect(), Qt::AlignCenter, ui::icons::text(m_icon));
    }
};

// A row of the menu: its icon and its title in white; the whole row is the button.
class MenuRow : public NavyButton {
public:
    MenuRow(char16_t icon, const QString &title, QWidget *parent) : NavyButton(icon, title, parent)
    {
        setFixedHeight(48);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintWash(painter, 12);
        painter.setPen(Qt::white);
        painter.setFont(ui::iconFont(22));
        // The icon takes x from 16 to 40 and the title starts at 56. buildAppearanceRow reaches
        // the same columns with its margin of 16, icon of 24 and spacing of 16, so a change here
        // needs one there.
        painter.drawText(QRect(16, 0, 24, height()), Qt::AlignCenter, ui::icons::text(m_icon));
        painter.setFont(ui::textFont(16, QFont::Medium));
        painter.drawText(rect().adjusted(56, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// One choice of the appearance: a segment that shows the gradient while chosen.
class ChoiceSegment : public NavyButton {
public:
    ChoiceSegment(const QString &text, QWidget *parent) : NavyButton(0, text, parent)
    {
        setCheckable(true);
        setFixedHeight(32);
    }
    QSize sizeHint() const override
    {
        // Measured with the font paintEvent uses, plus 12 pixels on either side; if the two fonts
        // differ, the text no longer fits its segment evenly.
        return {QFontMetrics(ui::textFont(13, QFont::DemiBold)).horizontalAdvance(text()) + 24, 32};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintWash(painter, height() / 2.0);
        painter.setPen(isChecked() ? QColor(Qt::white) : ui::withAlpha(ui::colors::white, 0.8));
        painter.setFont(ui::textFont(13, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The track the appearance choices sit in: a faint pill on the navy.
class SegmentTrack : public QWidget {
public:
    explicit SegmentTrack(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(track, QColor(255, 255, 255, 20));
    }
};

// The light-blue box a framed screen sits in.
class ScreenBox : public QWidget {
public:
    explicit ScreenBox(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("screenBox")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 16, 16);
        painter.fillPath(shape, InfoColours::current().box);
    }
};

QWidget *hairline(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain QWidget fills itself from its palette's Window colour only when this is on;
    // otherwise the line would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kFrameDivider));
    line->setPalette(palette);
    return line;
}

} // namespace

QUrl webAddress(const QString &address)
{
    // Strict parsing makes a malformed address invalid instead of repairing it. A bare host name
    // without a scheme parses as a path, so it has neither scheme nor host and is turned down like
    // a file path.
    QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    return url;
}

const QList<SettingsDialog::MenuEntry> &SettingsDialog::menuTable()
{
    // Built once, at the first call; its order is the order of the menu. The action is also the
    // key for tapEntry and _buildContent and the tail of the row's object name, by which
    // showContent finds the row to focus.
    static const QList<MenuEntry> table = {
        {QStringLiteral("Privacy Policy"), ui::icons::privacyTip, kPrivacy},
        {QStringLiteral("Terms and Conditions"), ui::icons::article, kTerms},
        {QStringLiteral("Support"), ui::icons::supportAgent, QStringLiteral("support")},
        {QStringLiteral("About Us"), ui::icons::info, QStringLiteral("aboutus")},
        {QStringLiteral("FAQ"), ui::icons::help, QStringLiteral("faq")},
    };
    return table;
}

SettingsDialog::Links SettingsDialog::Links::fromSettings(const DeploymentSettings &settings)
{
    // Filled by position in the order the fields are declared. All three are strings, so a swapped
    // pair would still compile.
    return {settings.privacyPolicyUrl(), settings.termsUrl(), settings.supportEmail()};
}

SettingsDialog::SettingsDialog(const Links &links, UrlLauncher &launcher, ui::AppTheme *theme, QWidget *parent)
    : QDialog(parent), m_links(links), m_launcher(launcher), m_theme(theme)
{
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint);
    ui::makeSeeThrough(this);

    // The column holds the close button for the dialog's whole life and, below it, the current
    // content. It has to exist before showContent, which removes from it and adds to it.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kMargin, 12, kMargin, kMargin);
    // By default a layout holds its top-level window to at least the layout's minimum size, which
    // would work against the size set there.
    m_column->setSizeConstraint(QLayout::SetNoConstraint); // sized by fitAndCentre
    m_column->setSpacing(4);
    auto *closeButton = new GlyphButton(ui::icons::close, QStringLiteral("Close"), 36, this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton, &QAbstractButton::clicked, this, &QDialog::reject);
    m_column->addWidget(closeButton, 0, Qt::AlignRight);
    showContent();
}

// A link entry leaves m_action alone, since the dialog closes. Any other action becomes the
// current screen and is also kept in m_lastOpened, which outlives goBack: after "faq" and back,
// m_action is empty but the focus goes to "menu_faq".
void SettingsDialog::tapEntry(const QString &action)
{
    if (action == kPrivacy)
        _closeAndOpenUrl(m_links.privacyPolicyUrl);
    else if (action == kTerms)
        _closeAndOpenUrl(m_links.termsUrl);
    else {
        m_action = action;
        m_lastOpened = action;
        showContent();
    }
}

void SettingsDialog::goBack()
{
    m_action.clear();
    showContent();
}

void SettingsDialog::showContent()
{
    if (m_content) {
        // The old content may be the sender of the tap that got here: it goes
        // once the event loop is back.
        m_column->removeWidget(m_content);
        // Until the deferred deletion runs, the old content is still a child of the dialog, so it
        // is hidden at once to keep it from showing under the new.
        m_content->hide();
        m_content->deleteLater();
    }
    // Cleared before building, because only _buildScreenWithHeader sets it; the menu leaves it
    // null, and no pointer to the discarded screen remains.
    m_screen = nullptr;
    m_content = _buildContent();
    m_column->addWidget(m_content, 1);
    // A child added to a window that is already visible starts hidden. It is shown here, before
    // the dialog is fitted and the focus is set.
    m_content->show();
    fitAndCentre();
    // The keyboard goes on where the eye goes: to the back button on a
    // screen, to the entry that was opened on the way back.
    const QString focusName =
        m_action.isEmpty() ? QStringLiteral("menu_") + m_lastOpened : QStringLiteral("backButton");
    // The search starts at the new content, not at the dialog, where the old content may still
    // hold a widget of the same name. On the first showing m_lastOpened is empty, "menu_" matches
    // no row, and the focus stays where Qt puts it.
    if (auto *target = m_content->findChild<QWidget *>(focusName))
        target->setFocus();
}

// Content is built afresh each time, so a screen keeps no state between visits. The table supplies
// the title. An entry whose action is neither "support" nor "aboutus" gets the FAQ screen, so a
// new screen needs its own branch before that last return.
QWidget *SettingsDialog::_buildContent()
{
    if (m_action.isEmpty())
        return buildMenu();
    for (const MenuEntry &entry : menuTable()) {
        if (entry.action != m_action)
            continue;
        if (m_action == QLatin1String("support"))
            return _buildScreenWithHeader(new SupportScreen(m_links.supportEmail), entry.title);
        if (m_action == QLatin1String("aboutus"))
            return _buildScreenWithHeader(new AboutUsScreen, entry.title);
        return _buildScreenWithHeader(new FaqDialogScreen, entry.title, false); // the list scrolls by itself
    }
    // An action that is not in the table falls back to the menu. Clearing it keeps currentAction()
    // true to what is shown and makes showContent, which reads it after this call, look for a menu
    // row and not a back button.
    m_action.clear();
    return buildMenu();
}

QWidget *SettingsDialog::buildMenu()
{
    auto *menu = new QWidget(this);
    menu->setObjectName(QStringLiteral("settingsMenu"));
    // The menu is as wide as a screen's frame, 420 pixels, so moving between them does not call
    // for another width.
    menu->setFixedWidth(kScreenFrame.width());
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel *heading = ui::makeLabel(QStringLiteral("Settings"), 22, QFont::Bold, Qt::white, menu);
    heading->setContentsMargins(8, 0, 0, 0);
    column->addWidget(heading);
    column->addSpacing(10);
    for (const MenuEntry &entry : menuTable()) {
        auto *row = new MenuRow(entry.icon, entry.title, menu);
        row->setObjectName(QStringLiteral("menu_") + entry.action);
        // The lambda takes its own copy of the action, so the row does not depend on the table
        // entry it was made from.
        const QString action = entry.action;
        connect(row, &QAbstractButton::clicked, this, [this, action] { tapEntry(action); });
        column->addWidget(row);
    }
    // buildAppearanceRow reads m_theme without checking it, so it may only be called behind this
    // test. The pointer is null when no theme was given or the theme has been destroyed.
    if (m_theme)
        column->addWidget(buildAppearanceRow(menu));
    return menu;
}

QWidget *SettingsDialog::buildAppearanceRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("appearanceRow"));
    row->setFixedHeight(48);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 8, 0);
    layout->setSpacing(16);
    QLabel *icon = ui::iconLabel(ui::icons::palette, 22, Qt::white, row);
    icon->setFixedWidth(24); // lines the title up with the entries above
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addWidget(ui::makeLabel(QStringLiteral("Appearance"), 16, QFont::Medium, Qt::white, row), 1);
    auto *track = new SegmentTrack(row);
    auto *segments = new QHBoxLayout(track);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(0);
    layout->addWidget(track);
    // A button group is exclusive by default: choosing one segment unchecks the others, and
    // clicking the chosen one leaves it chosen. The row owns the group, while the segments belong
    // to the track.
    auto *choices = new QButtonGroup(row);
    const struct {
        const char *title;
        ui::ThemeMode mode;
    } modes[] = {{"System", ui::ThemeMode::System}, {"Light", ui::ThemeMode::Light}, {"Dark", ui::ThemeMode::Dark}};
    for (const auto &mode : modes) {
        auto *segment = new ChoiceSegment(QString::fromLatin1(mode.title), track);
        segment->setObjectName(QStringLiteral("appearance_") + ui::themeModeName(mode.mode));
        segment->setAccessibleName(QStringLiteral("Appearance: ") + segment->text());
        // Marks the mode in force. Setting it from code does not emit clicked, so building the
        // menu never writes to the theme.
        segment->setChecked(m_theme->value() == mode.mode);
        choices->addButton(segment);
        const ui::ThemeMode chosen = mode.mode;
        connect(segment, &QAbstractButton::clicked, this, [this, chosen] {
            // Checked again, since the theme may be destroyed while the menu is open.
            if (m_theme)
                m_theme->setValue(chosen); // the root applies it to every window at once
        });
        segments->addWidget(segment);
    }
    return row;
}

// Takes a screen without a parent; adding it to a layout hands it to the frame, and it is deleted
// with it. Pass useScroll as false for a screen that scrolls by itself, or two scroll areas would
// be nested.
QWidget *SettingsDialog::_buildScreenWithHeader(QWidget *screen, const QString &title, bool useScroll)
{
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("screenFrame")); // sized by fitAndCentre
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    auto *back = new GlyphButton(ui::icons::arrowBack, QStringLiteral("Back"), 48, frame);
    back->setObjectName(QStringLiteral("backButton"));
    connect(back, &QAbstractButton::clicked, this, &SettingsDialog::goBack);
    header->addWidget(back);
    QLabel *heading = ui::makeLabel(title, 22, QFont::Bold, Qt::white, frame);
    heading->setObjectName(QStringLiteral("screenTitle"));
    heading->setAlignment(Qt::AlignCenter);
    header->addWidget(heading, 1);
    header->addSpacing(48); // balances the back button, so the title stands in the middle
    column->addLayout(header);
    column->addWidget(hairline(frame));

    auto *box = new ScreenBox(frame);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    if (useScroll) {
        QScrollArea *scroller = ui::makeScrollArea(box);
        auto *inset = new QVBoxLayout(scroller->widget());
        inset->setContentsMargins(16, 16, 16, 16);
        inset->addWidget(screen);
        boxLayout->addWidget(scroller);
    } else {
        boxLayout->addWidget(screen);
    }
    // The box takes all the height the header and the hairline leave, so a lower frame shrinks the
    // box and not the header.
    column->addWidget(box, 1);
    m_screen = screen;
    return frame;
}

void SettingsDialog::_closeAndOpenUrl(const QString &address)
{
    // The address may refer to a member of m_links and closing may end the dialog, so what follows
    // must not lean on either. The timer's lambda holds copies of the address and of the two
    // pointers, and no this.
    close();
    // The browser opens once the dialog has gone. The timer belongs to the
    // window beneath (or the application): the dialog itself may be gone.
    QObject *context = parentWidget() ? static_cast<QObject *>(parentWidget()) : QCoreApplication::instance();
    UrlLauncher *launcher = &m_launcher;
    QTimer::singleShot(m_openDelay, context, [launcher, address, context] {
        const QUrl url = webAddress(address);
        if (url.isEmpty()) {
            qCWarning(lcApp) << "not a web address, not opened:" << address;
            return;
        }
        if (launcher->openUrl(url))
            return;
        // The dialog is gone: a browser that cannot start is said over the window beneath.
        qCWarning(lcApp) << "no browser could be opened on" << url.toDisplayString();
        // Without a parent window the context is the application, the cast gives null, and the log
        // line is the only report.
        if (auto *beneath = qobject_cast<QWidget *>(context))
            NothingToOpenNotice::showOver(beneath->window(), NothingToOpenNotice::Missing::Browser, url);
    });
}

void SettingsDialog::fitAndCentre()
{
    // Frameless, the dialog cannot be resized by hand: it takes the size of
    // what it shows, and in a window too low for a screen's frame the frame
    // gives way (its content scrolls inside it).
    QWidget *frame = m_content->objectName() == QLatin1String("screenFrame") ? m_content : nullptr;
    // The menu passes no frame, so only a screen gives way: from 420 by 540 down to a height of
    // 220, at the same width.
    ui::fitIntoWindow(this, frame, kScreenFrame, QSize(kScreenFrame.width(), kLeastFrameHeight));
}

void SettingsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the 1-pixel edge whole at the window's border; the corners
    // outside the path are left unpainted.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(path, QColor::fromRgba(ui::colors::navy));
    painter.setPen(QPen(ui::withAlpha(ui::colors::white, 0.12), 1));
    painter.drawPath(path);
}

} // namespace quillmark
