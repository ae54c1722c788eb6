#pragma once

#include "base/value_notifier.h"
#include "widget/printer_list.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QWidget>

#include <memory>

class QGridLayout;
class QLabel;
class QLayout;
class QVBoxLayout;

namespace quillmark {

class AddPrinterDialog;
class PrinterAdmin;
class PrinterDiscovery;
class ServiceRegistry;
class SupportPanel;
namespace ui {
class GradientButton;
}

// The page's durations; tests shorten them.
struct QuickSetupTimings {
    int copyConfirmMs = 800;   // how long the copy confirmation stays
    int autoScanDelayMs = 250; // the wait after the first frame before the scan that starts by itself
};

// The Quick Setup page: scans the network (DNS-SD) and Bluetooth LE for
// printers, once by itself shortly after it is first shown and then on
// "Find Printers", "Retry" or Ctrl+R, and lists what it finds. A driverless
// network printer can be set up from its card ("Add"), and a printer set up
// already leads to its health check.
class AutoInstallPage : public QWidget {
    Q_OBJECT
public:
    AutoInstallPage(IndexNotifier *indexNotifier, ServiceRegistry &registry, QWidget *parent = nullptr);
    // Over a given discovery (owned by the caller). `admin`, when given, sets
    // printers up (else cards offer no "Add").
    AutoInstallPage(IndexNotifier *indexNotifier, PrinterDiscovery &discovery, QWidget *parent = nullptr,
                    QuickSetupTimings timings = {}, PrinterAdmin *admin = nullptr);
    ~AutoInstallPage() override;

    PrinterDiscovery &discovery() const { return *m_discovery; }
    ui::GradientButton *scanButton() const { return m_scanButton; }
    QWidget *summaryCard() const { return m_summary; }
    QWidget *emptyState() const { return m_empty; }
    PrinterList *printerList() const { return m_list; }
    QLabel *bluetoothStatus() const { return m_bluetoothStatus; }
    SupportPanel *supportPanel() const { return m_supportPanel; }

    void _onRefreshShortcut();
    void _copyPrinterNameToClipboard(const QString &text);
    // Whether the automatic first scan was scheduled in this program run.
    static bool autoScanDone();
    static void resetAutoScanForTests();

    // Sets a found printer up as a driverless queue; its card shows the way.
    QCoro::Task<> addFound(DiscoveredPrinter printer);
    // The dialog that adds a printer from its address (the empty state's
    // link opens it); none without a printer administration.
    AddPrinterDialog *openAddByAddress();
    // Marks the cards of printers that have a queue already.
    QCoro::Task<> refreshInstalled();
    const QHash<QString, CardSetup> &setupStates() const { return m_setupStates; }

Q_SIGNALS:
    // The user asked for the health check of an installed printer (queue).
    void checkHealthRequested(const QString &queue);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Pages narrower than this put the progress indicator under the scan button.
    static constexpr int kNarrowWidth = 560;

    void build();
    QLayout *buildScanRow();
    void placeProgress(bool belowTheButton);
    void redraw();
    void startScan();

    std::unique_ptr<PrinterDiscovery> m_ownedDiscovery;
    PrinterDiscovery *m_discovery;
    IndexNotifier *m_indexNotifier;
    QuickSetupTimings m_timings;
    bool m_firstShown = false;
    PrinterAdmin *m_admin = nullptr;
    QHash<QString, CardSetup> m_setupStates; // by PrinterList::setupKey()
    bool m_wasScanning = false;

    ui::GradientButton *m_scanButton = nullptr;
    QGridLayout *m_scanRow = nullptr;
    QWidget *m_progressBox = nullptr;
    bool m_progressBelow = false;
    QLabel *m_bluetoothStatus = nullptr;
    QWidget *m_summary = nullptr;
    QLabel *m_summaryTitle = nullptr;
    QLabel *m_summaryText = nullptr;
    QLabel *m_summaryHint = nullptr;
    QWidget *m_summaryBadge = nullptr;
    QWidget *m_empty = nullptr;
    PrinterList *m_list = nullptr;
    SupportPanel *m_supportPanel = nullptr;
};

} // namespace quillmark
