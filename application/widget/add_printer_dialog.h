#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

class QLabel;
class QLineEdit;

namespace quillmark {

class PrinterAdmin;
namespace ui {
class GradientButton;
}

// Adds a printer the scan cannot see (another subnet, mDNS blocked) from its
// address: ipp://…, ipps://…, or a host name or IP address. The printer is
// asked over IPP whether it prints driverless before a queue is made; when
// it does not, the dialog says so and points to the system's printer settings.
class AddPrinterDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddPrinterDialog(PrinterAdmin &admin, QWidget *parent = nullptr);

    QLineEdit *addressField() const { return m_address; }
    ui::GradientButton *addButton() const { return m_add; }
    QLabel *status() const { return m_status; }

    QCoro::Task<> addTyped();

Q_SIGNALS:
    void added(const QString &queue);

private:
    void setBusy(bool busy);

    PrinterAdmin &m_admin;
    QLineEdit *m_address;
    ui::GradientButton *m_add;
    QLabel *m_status;
};

} // namespace quillmark
