/*
 * Tells the user that nothing could open an outside address, either inline in a page or on a panel
 * floating at the foot of a window. The notice starts hidden, and showUnless decides from the
 * result and the address which of its parts appear. For the floating form, showOver builds a panel
 * around a notice, and the panel watches its window's resizes to keep its place. Closing the panel
 * deletes it along with the notice inside.
 */
#include "widget/nothing_to_open_notice.h"

#include "printer_health/severity_badge.h"
#include "ui/card.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmark {

namespace {

QString missingText(NothingToOpenNotice::Missing missing)
{
    return missing == NothingToOpenNotice::Missing::Browser
        ? QStringLiteral("Nothing to open: no browser could be opened.")
        : QStringLiteral("Nothing to open: no printer settings program or browser was found.");
}

// The panel a notice floats on at the foot of a window, kept there as the
// window changes size.
class FloatingPanel : public ui::Card {
public:
    explicit FloatingPanel(QWidget *window) : ui::Card(ui::ThemeRole::Surface, 14, window)
    {
        setObjectName(QStringLiteral("nothingToOpenPanel"));
        setAttribute(Qt::WA_DeleteOnClose);
        // No layout of the window manages this panel, so it listens for the window's resize events
        // to move itself.
        window->installEventFilter(this);
    }

    // Width is the window's less 48, at most 560 and at least 200: a window 800 wide gives 560 at
    // x = 120, and one 220 wide gives 200 at x = 10. The width is fixed before adjustSize because
    // the height of wrapped text depends on it. The panel then sits 24 pixels above the bottom
    // edge.
    void place()
    {
        const QWidget *window = parentWidget();
        const int width = qMin(window->width() - 48, 560);
        setFixedWidth(qMax(width, 200));
        adjustSize();
        move((window->width() - this->width()) / 2, window->height() - height() - 24);
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        // The event is handed on and not swallowed, so the window still handles its own resize.
        return ui::Card::eventFilter(watched, event);
    }
};

} // namespace

NothingToOpenNotice::NothingToOpenNotice(Missing missing, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("nothingToOpenNotice"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_text = inStatusColour(ui::makeLabel(missingText(missing), 12, QFont::Normal, ui::ThemeRole::OnSurface),
                            ui::colors::statusRed);
    m_text->setObjectName(QStringLiteral("nothingToOpen"));
    m_text->setWordWrap(true);
    m_text->hide();
    column->addWidget(m_text);

    m_addressRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_addressRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_address = ui::makeLabel(QString(), 12, QFont::DemiBold, ui::ThemeRole::OnSurface);
    m_address->setObjectName(QStringLiteral("nothingToOpenAddress"));
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_address->setWordWrap(true);
    row->addWidget(m_address, 1);
    auto *copy = new ui::GradientButton(QStringLiteral("Copy address"), ui::icons::contentCopy);
    copy->setObjectName(QStringLiteral("copyAddress"));
    copy->setTextPixelSize(12);
    m_copy = copy;
    row->addWidget(copy, 0, Qt::AlignVCenter);
    column->addWidget(m_addressRow);
    // What is copied is the text on show. The button then reads "Copied" until the next showUnless
    // sets its caption back.
    connect(copy, &QAbstractButton::clicked, this, [this, copy] {
        if (QClipboard *clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(m_address->text());
            copy->setText(QStringLiteral("Copied"));
        }
    });
    m_addressRow->hide();
    hide();
}

// Safe to call again for each attempt, since every part is set anew. A failure with an empty
// address shows the red line without the copy row, and a success hides the whole notice.
void NothingToOpenNotice::showUnless(bool opened, const QUrl &address)
{
    // The display form leaves out a password in the address, so neither the label nor the
    // clipboard gets it.
    const QString shown = address.toDisplayString();
    m_address->setText(shown);
    m_copy->setText(QStringLiteral("Copy address"));
    ui::setShown(m_addressRow, !opened && !shown.isEmpty());
    m_text->setVisible(!opened);
    setVisible(!opened);
}

NothingToOpenNotice *NothingToOpenNotice::showOver(QWidget *window, Missing missing, const QUrl &address)
{
    if (!window)
        return nullptr;
    // Deleted at once rather than closed, so the old panel is gone before the new one is made.
    // Only direct children are searched, so a panel belonging to a nested widget is left alone.
    if (auto *showing = window->findChild<QWidget *>(QStringLiteral("nothingToOpenPanel"), Qt::FindDirectChildrenOnly))
        delete showing;
    auto *panel = new FloatingPanel(window);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(8);
    auto *notice = new NothingToOpenNotice(missing, panel);
    row->addWidget(notice, 1);
    auto *close = new QPushButton(ui::icons::text(ui::icons::close), panel);
    close->setObjectName(QStringLiteral("closeNotice"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFont(ui::iconFont(18));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(32, 32);
    row->addWidget(close, 0, Qt::AlignTop);
    // Closing also destroys the panel, so the pointer returned below is good only while the panel
    // is open.
    connect(close, &QAbstractButton::clicked, panel, &QWidget::close);
    notice->showUnless(false, address);
    panel->show();
    // Placed after showUnless has filled the notice, so that its height is measured with the final
    // text.
    panel->place();
    return notice;
}

} // namespace quillmark
