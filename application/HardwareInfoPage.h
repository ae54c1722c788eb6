#pragma once

#include "base/value_notifier.h"

#include <QHash>
#include <QWidget>

#include <chrono>
#include <memory>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {

class HardwareInfoPageState;
class InfoGroup;
class ServiceRegistry;
class SnapshotSource;
class SupportPanel;
namespace ui {
class ElidedLabel;
}

// The Hardware Info page: the computer's facts in a header and collapsible
// sections (rows that hold nothing known are hidden), the graph button that
// opens the performance charts, and the support panel. It samples only while
// it is the selected page of the home window. Its state follows the home
// window from construction; its widgets are built when it is first shown (or
// first reached into), and then show the state as it is by then.
class HardwareInfoPage : public QWidget {
    Q_OBJECT
public:
    // Content areas at least this wide put "Core" and "Advanced" side by side.
    static constexpr int kSideBySideWidth = 700;

    HardwareInfoPage(IndexNotifier *indexNotifier, int tabIndex, ServiceRegistry &registry, QWidget *parent = nullptr);
    HardwareInfoPage(IndexNotifier *indexNotifier, int tabIndex, SnapshotSource &source, QWidget *parent = nullptr,
                     std::chrono::milliseconds samplingPeriod = std::chrono::milliseconds(2000));
    ~HardwareInfoPage() override;

    HardwareInfoPageState &state() const { return *m_state; }
    bool isBuilt() const { return m_scroller != nullptr; }
    // These build the page's widgets first, when it has none yet.
    // The section titled `title`, when it is shown.
    QWidget *section(const QString &title);
    QWidget *placeholder();
    SupportPanel *supportPanel();
    // Opens the performance graph dialog (what the graph button does).
    void openPerformanceGraphs();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ensureBuilt();
    void build();
    void redraw();
    void rebuildColumn();
    bool updateValuesInPlace();

    QWidget *buildPublicHeader();
    // `key` names the group's rows among the page's value labels.
    QWidget *buildFilteredSection(const QString &title, const QString &key, const InfoGroup &group);
    QWidget *buildHardwareSection();
    QWidget *buildGroup(const QString &title, const QString &key, const InfoGroup &group);
    QWidget *_buildSection(const QString &title, QWidget *content);
    QWidget *_buildInfoTile(const QString &label, const QString &value, const QString &groupKey);
    QWidget *buildPlaceholder();

    std::unique_ptr<HardwareInfoPageState> m_state;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_column = nullptr;
    QWidget *m_placeholder = nullptr;
    SupportPanel *m_supportPanel = nullptr;
    QHash<QString, QWidget *> m_sections;
    QHash<QString, bool> m_expanded;                  // by section title; sections start expanded
    QHash<QString, ui::ElidedLabel *> m_valueLabels;  // by group key + label
    QHash<QString, ui::ElidedLabel *> m_headerLabels; // by row label
    QStringList m_shownRows;                          // what the column was built for
};

} // namespace quillmark
