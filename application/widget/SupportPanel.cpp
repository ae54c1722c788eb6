/*
 * Builds a clickable card that floats over the bottom of a page, and the contact dialog it opens.
 * A click on the card or on its button ends in one signal, which the constructor connects to the
 * dialog. Once attached, the panel watches its page through an event filter and places itself
 * again whenever the page is shown or resized. Each placement also reserves room under the
 * scrolled content, using the panel's new height, so the geometry must be set before that room is
 * worked out.
 */
#include "widget/SupportPanel.h"

#include "base/deployment_settings.h"
#include "generated/assets.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "ui/gradients.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "ui/snack_bar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace quillmark {

namespace {

constexpr char16_t kHeadset = ui::icons::supportAgent;

// The 44 x 44 gradient tile holding the support picture in white.
class IssueTile : public QWidget {
public:
    explicit IssueTile(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(44, 44);
        // The tile would otherwise be the target of clicks meant for the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(tile, ui::blueDiagonalGradient(QRectF(rect())));
        // Rendered for the screen's pixel ratio to stay sharp. The 30-pixel picture is centred in
        // the 44-pixel tile by an offset of (44 - 30) / 2 = 7.
        const QPixmap picture =
            Assets::issue.render(QSize(30, 30), ImageFit::Contain, QColor(Qt::white), devicePixelRatioF());
        painter.drawPixmap(7, 7, picture);
    }
};

// A template so that the caller gets back the label's own type, which the title needs for its
// elided label member.
template <typename Label>
Label *passClicks(Label *label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks belong to the whole panel
    return label;
}

QLabel *label(const QString &text, int pixels, int weight, ui::TextColour colour, QWidget *parent)
{
    return passClicks(ui::makeLabel(text, pixels, weight, colour, parent));
}

} // namespace

SupportPanel::SupportPanel(const QString &title, const QString &subtitle, const QString &actionLabel, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("supportPanel"));
    ui::keepNoticesAbove(this);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(50);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(12);
    row->addWidget(new IssueTile(this));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_titleLabel = passClicks(ui::makeElidedLabel(title, 14, QFont::Bold, ui::ThemeRole::OnSurfaceHigh, this));
    m_subtitleLabel = label(subtitle, 12, QFont::Normal, ui::ThemeRole::OnSurfaceMedium, this);
    m_subtitleLabel->setWordWrap(true);
    // Room for two lines and 2 spare pixels: a line spacing of 15 gives 32. Longer subtitles don't
    // make the card grow further.
    m_subtitleLabel->setMaximumHeight(QFontMetrics(m_subtitleLabel->font()).lineSpacing() * 2 + 2);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_subtitleLabel);
    row->addLayout(texts, 1);

    auto *button = new ui::GradientButton(actionLabel, kHeadset, this);
    button->setObjectName(QStringLiteral("connectButton"));
    button->setTextPixelSize(12, 800);
    m_button = button;
    row->addWidget(button, 0, Qt::AlignVCenter);
    // The button joins the signal that a click on the card emits, so both take the same path.
    // Other listeners to the signal act in addition to the dialog, not in place of it.
    connect(button, &QAbstractButton::clicked, this, &SupportPanel::connectRequested);
    // Offering the support address is what a user expects of "Connect With Us".
    connect(this, &SupportPanel::connectRequested, this, [this] { showSupportContact(window()); });
}

QString SupportPanel::title() const
{
    // Reads the full text, since the label may be showing a shortened one.
    return m_titleLabel->fullText();
}

QString SupportPanel::subtitle() const
{
    return m_subtitleLabel->text();
}

QWidget *SupportPanel::button() const
{
    return m_button;
}

QSize SupportPanel::sizeHint() const
{
    return {520, 72};
}

namespace {
constexpr int kMarginBelow = 12;    // between the panel and the page's bottom edge
constexpr int kGapAbove = 12;       // between the page's last content and the panel
constexpr int kIconOnlyBelow = 440; // panel width under which the button shows its icon only
} // namespace

void SupportPanel::attachTo(QWidget *page, QScrollArea *scroller)
{
    // Changing the parent hides a widget, which is why a page already on screen needs the explicit
    // show() below.
    setParent(page);
    m_scroller = scroller;
    page->installEventFilter(this);
    if (page->isVisible()) { // else it is placed, and shown, with the page
        placeAtBottom();
        show();
    }
}

int SupportPanel::roomBelow() const
{
    // Uses the current height, so the result is right only after placement: a panel 72 high needs
    // 72 + 12 + 12 = 96.
    return height() + kMarginBelow + kGapAbove;
}

bool SupportPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Comparing with the present parent means that events from a page the panel was attached to
    // earlier move nothing.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeAtBottom();
    // The event is passed on, so the page still handles its own resize or show.
    return QWidget::eventFilter(watched, event);
}

void SupportPanel::placeAtBottom()
{
    QWidget *page = parentWidget();
    if (!page)
        return;
    // A page 488 wide gives 439, under the limit of 440, so the button shrinks to its icon; at 489
    // the panel is 440 wide and keeps the label.
    const int width = int(page->width() * 0.9);
    // On a narrow page the button keeps its icon only, and the texts may need
    // more than one line.
    static_cast<ui::GradientButton *>(m_button)->setIconOnly(width < kIconOnlyBelow);
    // Measured after the button's form is chosen, because the width left for the texts depends on
    // it. The hint's 72 is the least height; wrapped text can raise it.
    const int height = qMax(sizeHint().height(), layout()->totalHeightForWidth(width));
    // On a page of 1000 x 700 with a height of 72, the panel is 900 wide at x 50 and y 700 - 72 -
    // 12 = 616.
    setGeometry((page->width() - width) / 2, page->height() - height - kMarginBelow, width, height);
    // Siblings added to the page later would otherwise cover the panel.
    raise();
    // The room goes under the scrolling content (beside its own margins), so
    // its end scrolls to just above the panel.
    if (QWidget *content = m_scroller ? m_scroller->widget() : nullptr)
        if (content->contentsMargins().bottom() != roomBelow())
            content->setContentsMargins(0, 0, 0, roomBelow());
}

void SupportPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release inside the card counts, so dragging off it before letting go cancels the
    // click. Clicks on the tile and the texts arrive here because those let the mouse through.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT connectRequested();
}

void SupportPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted from back to front: a faint inset, the card's shadow 2 pixels lower, the surface,
    // then its outline. The card starts 2 + 4 = 6 pixels inside the widget, so the layout's side
    // margins of 18 leave 12 within it.
    const QRectF frame = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath inset;
    inset.addRoundedRect(frame, 18, 18);
    painter.fillPath(inset, QColor(0, 0, 0, 28));
    const QRectF card = frame.adjusted(4, 4, -4, -4);
    QPainterPath shape;
    shape.addRoundedRect(card, 14, 14);
    painter.fillPath(shape.translated(0, 2), QColor(0, 0, 0, 30));
    painter.fillPath(shape, ui::themeColour(ui::ThemeRole::Surface));
    painter.setPen(QPen(ui::themeColour(ui::ThemeRole::Outline), 1));
    painter.drawPath(shape);
}

// Returns while the dialog is still open, so callers can't take the return as the user having
// closed it.
void showSupportContact(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("supportContactDialog"));
    dialog->setWindowTitle(QStringLiteral("Support"));
    // Nobody keeps the pointer: the dialog deletes itself however it is closed, and its children
    // go with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    QPalette navy = dialog->palette();
    navy.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
    dialog->setPalette(navy);
    dialog->setAutoFillBackground(true);

    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    column->addWidget(label(QStringLiteral("Contact Us via Email"), 16, 600, Qt::white, dialog));
    auto *address = label(DeploymentSettings::current().supportEmail(), 15, 500, QColor(0x90, 0xCA, 0xF9), dialog);
    address->setObjectName(QStringLiteral("supportEmail"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label helper makes labels ignore the mouse; that is undone here, or the address couldn't
    // be selected for copying.
    address->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    column->addWidget(address);
    auto *note =
        label(QStringLiteral("For any support queries, feedback, or required assistance with driver searches, please "
                             "contact us at the email above. We typically respond within 24-48 hours."),
              13, QFont::Normal, QColor(255, 255, 255, 217), dialog);
    note->setWordWrap(true);
    note->setMaximumWidth(420);
    column->addWidget(note);
    auto *close = new ui::GradientButton(QStringLiteral("Close"), 0, dialog);
    QObject::connect(close, &QAbstractButton::clicked, dialog, &QDialog::accept);
    // Qt treats the main Return key and the keypad's Enter as different keys, so each gets its own
    // shortcut. They close the dialog even when the focus is on the address.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        QObject::connect(new QShortcut(keys, dialog), &QShortcut::activated, dialog, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);
    dialog->open();
    // The focus starts on the button, so the keyboard can work it at once.
    close->setFocus();
}

} // namespace quillmark
