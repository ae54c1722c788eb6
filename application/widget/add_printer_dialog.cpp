/*
 * Takes a typed printer address through checking, asking the printer and adding a queue, all in
 * one coroutine that reports each stage in the status line. The Add button starts the coroutine,
 * which suspends while the printer admin works, so the window keeps responding. The input is
 * locked for that time, and the dialog may be destroyed before an answer comes. Success is
 * announced with a signal that carries the queue.
 */
#include "widget/add_printer_dialog.h"

#include "base/logging.h"
#include "platform/printing/printer_admin.h"
#include "ui/dialog_fit.h"
#include "ui/gradient_button.h"
#include "ui/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quillmark {

namespace {
constexpr int kMaxTyped = 1024; // characters of an address
// The width the address field asks for, and below it the least it may shrink to in a narrow
// window.
constexpr int kAddressWidth = 480;
constexpr int kLeastAddressWidth = 240;
} // namespace

// The admin is held by reference, so it must outlive the dialog.
AddPrinterDialog::AddPrinterDialog(PrinterAdmin &admin, QWidget *parent) : QDialog(parent), m_admin(admin)
{
    setObjectName(QStringLiteral("addPrinterDialog"));
    setWindowTitle(QStringLiteral("Add a printer by address"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    auto *intro = ui::makeLabel(QStringLiteral("A printer the scan cannot see can be added from its address. "
                                               "Printers that print driverless need no driver."),
                                13, QFont::Normal, ui::ThemeRole::OnSurface);
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setMaxLength(kMaxTyped);
    m_address->setPlaceholderText(QStringLiteral("ipp://192.168.1.20/ipp/print, or a host name or IP address"));
    m_address->setAccessibleName(QStringLiteral("Printer address"));
    column->addWidget(m_address);
    m_status = ui::makeLabel(QString(), 13, QFont::DemiBold, ui::ThemeRole::OnSurface);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    m_add = new ui::GradientButton(QStringLiteral("Add"));
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setAccessibleName(QStringLiteral("Add printer"));
    buttons->addWidget(m_add);
    column->addLayout(buttons);
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        QCoro::Task<> adding = addTyped(); // runs on; the dialog follows it
        Q_UNUSED(adding);
    });
    connect(m_address, &QLineEdit::returnPressed, m_add, &QAbstractButton::click);
    // The address field sets the dialog's width; in a narrow window it gives way.
    const int fieldHeight = m_address->sizeHint().height();
    ui::fitIntoWindow(this, m_address, QSize(kAddressWidth, fieldHeight), QSize(kLeastAddressWidth, fieldHeight));
}

// Locks the field and the Add button together, so that no second request starts during the first.
// Close stays enabled, so the user can leave while a request is out.
void AddPrinterDialog::setBusy(bool busy)
{
    m_address->setEnabled(!busy);
    m_add->setEnabled(!busy);
}

QCoro::Task<> AddPrinterDialog::addTyped()
{
    // Each co_await below may resume after the dialog has been destroyed. This guarded pointer
    // lives in the coroutine and turns null then, so it must be tested before a member is touched
    // again.
    const QPointer<AddPrinterDialog> self(this);
    try {
        // Text that gives no URI ends here, before the input is locked, so the user can correct it
        // at once.
        const std::optional<QString> uri = printerAddressUri(m_address->text());
        if (!uri) {
            m_status->setText(QStringLiteral("That is not a printer address. Give ipp://HOST/PATH, ipps://HOST/PATH, "
                                             "or the printer's host name or IP address."));
            co_return;
        }
        setBusy(true);
        m_status->setText(QStringLiteral("Asking the printer..."));
        const DeviceCheck check = co_await m_admin.checkDevice(*uri);
        // Nothing is unlocked or reported here, since the widgets went with the dialog.
        if (!self)
            co_return;
        // Two refusals share this branch: with no answer the check's own message is shown, and
        // with an answer but no driverless printing the fixed text is. Either way no queue is made
        // and the input is unlocked for another try.
        if (!check.answered || !check.driverless) {
            setBusy(false);
            m_status->setText(!check.answered
                                  ? check.message
                                  : QStringLiteral("This printer does not print driverless. Set it up in the system's "
                                                   "printer settings with its maker's driver."));
            co_return;
        }
        m_status->setText(QStringLiteral("Adding..."));
        const AdminOutcome outcome = co_await m_admin.addPrinter(setupForAddress(*uri, check));
        if (!self)
            co_return;
        setBusy(false);
        m_status->setText(outcome.message);
        // The signal comes last, after the input is unlocked and the message set, so a slot finds
        // the dialog in its final state. A failed outcome shows only its message.
        if (outcome.ok())
            Q_EMIT added(outcome.queue);
    } catch (const std::exception &error) {
        qCWarning(lcDiscovery) << "adding a printer by address failed:" << error.what();
        // An exception can also arrive after the dialog is gone; then it is only logged. Otherwise
        // the input must be unlocked here, because the throw skipped the setBusy(false) calls
        // above.
        if (self) {
            setBusy(false);
            m_status->setText(QString::fromUtf8(error.what()));
        }
    }
}

} // namespace quillmark
