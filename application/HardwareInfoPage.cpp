/*
 * Shows the machine's details as foldable cards, fed by a HardwareInfoPageState that reports its
 * changes. The widgets are built late, on the first show or when an accessor asks for one; until
 * then changes are ignored, and the build ends with a redraw that catches up. A redraw takes one
 * of three ways: the placeholder while no row is visible, new texts in the existing labels while
 * the rows are the same, or a rebuilt column. The second way works only if m_shownRows and the two
 * label maps describe the widgets now on the page, so a rebuild renews them together.
 */
#include "HardwareInfoPage.h"

#include "PerformanceGraphDialog.h"
#include "base/service_registry.h"
#include "generated/assets.h"
#include "hardware_info/hardware_info_page_state.h"
#include "platform/sysinfo/snapshot_source.h"
#include "ui/card.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradients.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "ui/page_scroll_area.h"
#include "widget/SupportPanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>

namespace quillmark {

using ui::makeLabel;

namespace {

constexpr int kLabelColumnWidth = 200;
// Also compared with the title in _buildSection(), where it decides which header gets the button
// for the graphs.
const QString kSystemPerformance = QStringLiteral("System Performance");
const QString kUnknown = QStringLiteral("Unknown");
// The keys of the groups' rows among the page's value labels.
const QString kPerformanceKey = QStringLiteral("performance");
const QString kCoreKey = QStringLiteral("core");
const QString kAdvancedKey = QStringLiteral("advanced");
const QString kNetworkKey = QStringLiteral("network");
const QString kInsightsKey = QStringLiteral("insights");
const QString kOsKey = QStringLiteral("os");

// The texts on the page's cards: the theme's text colour (black in the light theme).
ui::TextColour _getTextColor()
{
    return ui::ThemeRole::OnSurface;
}
ui::TextColour _getCaptionColor()
{
    return ui::ThemeRole::OnSurfaceMuted;
}

// "Core" and "Advanced" side by side in equal halves when the area is wide
// enough, else one above the other.
class HardwareGroups : public QWidget {
public:
    HardwareGroups(QWidget *core, QWidget *advanced)
    {
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(12);
        for (QWidget *group : {core, advanced}) {
            // Either group is null when it has no visible rows. The other one then has the whole
            // width to itself.
            if (!group)
                continue;
            // Ignored makes the layout disregard the width the contents ask for. Otherwise a group
            // with longer texts would take more than its half.
            group->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            m_layout->addWidget(group, 1, Qt::AlignTop);
        }
    }
    bool sideBySide() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The layout's own direction serves as the record of the present arrangement, so nothing
        // is changed until the width crosses kSideBySideWidth.
        const bool sideBySide = event->size().width() >= HardwareInfoPage::kSideBySideWidth;
        if (sideBySide == this->sideBySide())
            return;
        m_layout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (int i = 0; i < m_layout->count(); ++i)
            m_layout->setStretch(i, sideBySide ? 1 : 0); // equal halves across, natural heights down
    }

private:
    QBoxLayout *m_layout;
};

// The placeholder's round badge with the hardware picture in white.
class HardwareBadge : public QWidget {
public:
    HardwareBadge() { setFixedSize(72, 72); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.fillPath(circle, ui::blueDiagonalGradient(QRectF(rect())));
        // Rendered for the screen's pixel ratio, so the picture stays sharp on a scaled display.
        const QPixmap picture =
            Assets::hardware.render(QSize(40, 40), ImageFit::Contain, QColor(Qt::white), devicePixelRatioF());
        if (!picture.isNull()) {
            // Centres the 40 pixel picture in the 72 pixel badge: (72 - 40) / 2 = 16.
            painter.drawPixmap(16, 16, picture);
            return;
        }
        // With no picture to draw, a glyph from the icon font takes its place.
        painter.setPen(Qt::white);
        painter.setFont(ui::iconFont(36));
        painter.drawText(rect(), Qt::AlignCenter, ui::icons::text(ui::icons::memory));
    }
};

// A section's title line: a click on it folds or unfolds the section.
class SectionHeader : public QWidget {
public:
    // Set by _buildSection(). It may be empty, and calling an empty std::function throws, hence
    // the test before the call.
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Counts as a click only if the left button is let go over the header, so a press can
        // still be taken back by dragging off it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
};

QString rowKey(const QString &group, const QString &label)
{
    // The group goes in front because two groups may have a row of the same label. The row
    // "Edition" of the group "os" becomes "os|Edition".
    return group + QLatin1Char('|') + label;
}

} // namespace

HardwareInfoPage::HardwareInfoPage(IndexNotifier *indexNotifier, int tabIndex, ServiceRegistry &registry,
                                   QWidget *parent)
    : HardwareInfoPage(indexNotifier, tabIndex, registry.get<SnapshotSource>(), parent)
{
}

HardwareInfoPage::HardwareInfoPage(IndexNotifier *indexNotifier, int tabIndex, SnapshotSource &source, QWidget *parent,
                                   std::chrono::milliseconds samplingPeriod)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hardwareInfoPage"));
    // Only the state is made here, no widgets. It may report changes before the page is built;
    // redraw() returns at once for those.
    m_state = std::make_unique<HardwareInfoPageState>(indexNotifier, tabIndex, source, samplingPeriod);
    connect(m_state.get(), &HardwareInfoPageState::changed, this, &HardwareInfoPage::redraw);
}

HardwareInfoPage::~HardwareInfoPage()
{
    // Cuts the signal before the members are destroyed, so that a change reported during the
    // teardown cannot run redraw() on a page half gone.
    disconnect(m_state.get(), nullptr, this, nullptr);
}

QWidget *HardwareInfoPage::section(const QString &title)
{
    // Callers may ask before the page was ever shown. The result is null for an unknown title and
    // for a section without visible rows, and it is good only until the next rebuild, which
    // deletes the sections.
    ensureBuilt();
    return m_sections.value(title);
}

QWidget *HardwareInfoPage::placeholder()
{
    ensureBuilt();
    return m_placeholder;
}

SupportPanel *HardwareInfoPage::supportPanel()
{
    ensureBuilt();
    return m_supportPanel;
}

void HardwareInfoPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureBuilt();
}

void HardwareInfoPage::ensureBuilt()
{
    if (isBuilt())
        return;
    // Must run before redraw(), which does nothing on a page that is not built.
    build();
    redraw(); // the state gathered while the page had no widgets
}

void HardwareInfoPage::build()
{
    m_scroller = ui::makePageScrollArea(this);
    auto *column = new QVBoxLayout(m_scroller->widget());
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    // The sections get a widget of their own inside the scroll area, so rebuildColumn() can empty
    // its layout completely without losing the stretch that follows it.
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("hardwareColumn"));
    auto *sections = new QVBoxLayout(m_column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(16);
    column->addWidget(m_column);
    // Takes the height left over on a tall page, so the sections keep to the top.
    column->addStretch(1);

    m_placeholder = buildPlaceholder();
    // Nothing here creates a layout for the page, so layout() has to exist through
    // makePageScrollArea(). The scroll area must therefore be made first.
    layout()->addWidget(m_placeholder); // shown instead of the column until a row is known
    m_supportPanel = new SupportPanel(QStringLiteral("Facing Issues?"), QStringLiteral("We'll resolve it for you."),
                                      QStringLiteral("Connect With Us"), this);
    m_supportPanel->attachTo(this, m_scroller);
}

QWidget *HardwareInfoPage::buildPlaceholder()
{
    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("placeholder"));
    auto *centre = new QVBoxLayout(holder);
    auto *card = new ui::Card(ui::ThemeRole::Surface);
    card->setFixedWidth(420);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(16);
    column->addWidget(new HardwareBadge, 0, Qt::AlignHCenter);
    auto *text = makeLabel(
        QStringLiteral("Gathering hardware details… Please wait while we load the latest system information."), 15,
        QFont::DemiBold, _getTextColor());
    text->setObjectName(QStringLiteral("placeholderText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    centre->addWidget(card, 0, Qt::AlignCenter);
    return holder;
}

void HardwareInfoPage::redraw()
{
    // The state can change before the first show, when there are no widgets to fill. ensureBuilt()
    // calls again after the build.
    if (!isBuilt())
        return; // drawn once built
    const bool gathering = !m_state->data().anyRowVisible();
    // The placeholder and the scroll area share the page's layout, so exactly one of them is
    // shown. The support panel goes with the content.
    m_placeholder->setVisible(gathering);
    m_scroller->setVisible(!gathering);
    m_supportPanel->setVisible(!gathering);
    if (gathering)
        return;
    // Tries the cheap way first; it reports false, with nothing changed, when the rows are no
    // longer the same.
    if (!updateValuesInPlace())
        rebuildColumn();
}

// The groups under the keys their rows are known by.
static QList<std::pair<QString, const InfoGroup *>> keyedGroups(const HardwareInfoData &data)
{
    // The pointers lead into `data`, so the list must not outlive it. The order is free but has to
    // be the same on each call, since shownRowKeys() follows it and its results are compared.
    return {{kPerformanceKey, &data.performanceInfo},   {kCoreKey, &data.coreHardwareInfo},
            {kAdvancedKey, &data.advancedHardwareInfo}, {kNetworkKey, &data.networkInfo},
            {kInsightsKey, &data.insightsInfo},         {kOsKey, &data.osInfo}};
}

// The rows the column shows for `data`, as keys.
static QStringList shownRowKeys(const HardwareInfoData &data)
{
    // Holds labels but no values. A changed value leaves the list equal to the last one, while a
    // row that appears, goes or moves makes it differ.
    QStringList keys;
    for (const auto &[name, group] : keyedGroups(data))
        for (const InfoGroup::Row &row : group->visibleRows())
            keys << rowKey(name, row.first);
    return keys;
}

// Writes new values into the labels already on the page, so a regular update replaces no widget.
// It gives up before touching any label if the rows changed. Before the first rebuild m_shownRows
// is empty, so the first visible row leads to a rebuild.
bool HardwareInfoPage::updateValuesInPlace()
{
    const HardwareInfoData &data = m_state->data();
    if (shownRowKeys(data) != m_shownRows)
        return false;
    for (const auto &[name, group] : keyedGroups(data))
        for (const InfoGroup::Row &row : group->visibleRows())
            if (ui::ElidedLabel *label = m_valueLabels.value(rowKey(name, row.first)))
                label->setFullText(row.second);
    // The header's labels are kept apart from the rows, under the bare row name. These three names
    // must match those in buildPublicHeader(), or a header value would stay as it was first drawn.
    for (const QString &row :
         {QStringLiteral("Computer Name"), QStringLiteral("Edition"), QStringLiteral("Architecture")})
        if (ui::ElidedLabel *label = m_headerLabels.value(row))
            label->setFullText(data.osInfo.value(row).value_or(kUnknown));
    return true;
}

void HardwareInfoPage::rebuildColumn()
{
    const HardwareInfoData &data = m_state->data();
    QLayout *layout = m_column->layout();
    // takeAt() hands the item over to the caller, so it is deleted here. That does not delete its
    // widget, which goes separately through deleteLater() once control is back in the event loop.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The maps point to the widgets just given up. They must be empty before the builders below
    // run, because those fill them again.
    m_sections.clear();
    m_valueLabels.clear();
    m_headerLabels.clear();

    layout->addWidget(buildPublicHeader());
    // All sections are built, in this order, before the first one is added. A builder returns null
    // for a section with nothing to show, and that one leaves no gap.
    for (QWidget *section :
         {buildFilteredSection(kSystemPerformance, kPerformanceKey, data.performanceInfo), buildHardwareSection(),
          buildFilteredSection(QStringLiteral("Network"), kNetworkKey, data.networkInfo),
          buildFilteredSection(QStringLiteral("System Insights"), kInsightsKey, data.insightsInfo),
          buildFilteredSection(QStringLiteral("OS Info"), kOsKey, data.osInfo)})
        if (section)
            layout->addWidget(section);
    // Noted from the same data the widgets were built from, so the next redraw can tell whether
    // they still fit.
    m_shownRows = shownRowKeys(data);
    // Shown now rather than from the event loop, so a pass's rows are laid
    // out before the next frame.
    for (int i = 0; i < layout->count(); ++i)
        layout->itemAt(i)->widget()->show();
}

QWidget *HardwareInfoPage::buildPublicHeader()
{
    const InfoGroup &os = m_state->data().osInfo;
    auto *header = new ui::Card(ui::ThemeRole::Surface);
    header->setObjectName(QStringLiteral("publicHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(22, 16, 22, 18);
    row->setSpacing(20);

    // Makes a header value and enters it in m_headerLabels, where updateValuesInPlace() finds it.
    // A value that is not known yet reads "Unknown" and is replaced in place later.
    auto valueLabel = [&](const QString &rowName, int pixels, int weight) {
        // A narrow page ends the value with an ellipsis (the whole value in
        // its tooltip) instead of growing for it.
        ui::ElidedLabel *label =
            ui::makeElidedLabel(os.value(rowName).value_or(kUnknown), pixels, weight, _getTextColor());
        // Works on a copy, as remove() changes the string it is called on. "Computer Name" gives
        // the object name "headerComputerName".
        label->setObjectName(QStringLiteral("header") + QString(rowName).remove(QLatin1Char(' ')));
        m_headerLabels.insert(rowName, label);
        return label;
    };
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(makeLabel(QStringLiteral("Computer Name"), 12, QFont::Normal, _getCaptionColor()));
    left->addWidget(valueLabel(QStringLiteral("Computer Name"), 20, QFont::Bold));
    row->addLayout(left, 1);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(1);
    // A plain QFrame line is painted in the palette's WindowText, so that is the role to set. It
    // is set through followTheme() so the colour can change with the theme.
    ui::followTheme(divider, [divider] {
        QPalette palette = divider->palette();
        palette.setColor(QPalette::WindowText, ui::themeColour(ui::ThemeRole::Outline));
        divider->setPalette(palette);
    });
    row->addWidget(divider);

    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(makeLabel(QStringLiteral("Operating System"), 12, QFont::Normal, _getCaptionColor()));
    auto *system = new QHBoxLayout;
    system->setSpacing(8);
    system->addWidget(valueLabel(QStringLiteral("Edition"), 16, QFont::Bold));
    system->addWidget(valueLabel(QStringLiteral("Architecture"), 16, QFont::Normal));
    system->addStretch(1);
    right->addLayout(system);
    row->addLayout(right, 1);
    return header;
}

QWidget *HardwareInfoPage::buildFilteredSection(const QString &title, const QString &key, const InfoGroup &group)
{
    const QList<InfoGroup::Row> rows = group.visibleRows();
    // Null tells rebuildColumn() to leave the section out, title and all.
    if (rows.isEmpty())
        return nullptr;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const InfoGroup::Row &row : rows)
        column->addWidget(_buildInfoTile(row.first, row.second, key));
    return _buildSection(title, content);
}

QWidget *HardwareInfoPage::buildHardwareSection()
{
    const HardwareInfoData &data = m_state->data();
    QWidget *core = buildGroup(QStringLiteral("Core"), kCoreKey, data.coreHardwareInfo);
    QWidget *advanced = buildGroup(QStringLiteral("Advanced"), kAdvancedKey, data.advancedHardwareInfo);
    // One group is enough for the section, and HardwareGroups copes with the other being null.
    if (!core && !advanced)
        return nullptr;
    auto *groups = new HardwareGroups(core, advanced);
    groups->setObjectName(QStringLiteral("hardwareGroups"));
    return _buildSection(QStringLiteral("Hardware"), groups);
}

// Like buildFilteredSection(), but without a card or a fold of its own: both groups sit in the one
// "Hardware" section and fold with it.
QWidget *HardwareInfoPage::buildGroup(const QString &title, const QString &key, const InfoGroup &group)
{
    const QList<InfoGroup::Row> rows = group.visibleRows();
    if (rows.isEmpty())
        return nullptr;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("group") + title);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(makeLabel(title, 15, QFont::Bold, _getTextColor()));
    for (const InfoGroup::Row &row : rows)
        column->addWidget(_buildInfoTile(row.first, row.second, key));
    return box;
}

QWidget *HardwareInfoPage::_buildSection(const QString &title, QWidget *content)
{
    auto *section = new ui::Card(ui::ThemeRole::Surface);
    section->setObjectName(QStringLiteral("section_") + title);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(20, 14, 20, 16);
    column->setSpacing(12);

    auto *header = new SectionHeader;
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setCursor(Qt::PointingHandCursor);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    headerRow->addWidget(makeLabel(title, 18, QFont::Bold, _getTextColor()));
    // The graphs belong to this section alone.
    if (title == kSystemPerformance) {
        auto *graphs = new QToolButton;
        graphs->setObjectName(QStringLiteral("graphButton"));
        graphs->setToolTip(QStringLiteral("Real-time Performance"));
        graphs->setCursor(Qt::PointingHandCursor);
        graphs->setAutoRaise(true);
        graphs->setFont(ui::iconFont(20));
        graphs->setText(ui::icons::text(ui::icons::showChart));
        ui::followTheme(graphs, [graphs] {
            QPalette palette = graphs->palette();
            palette.setColor(QPalette::ButtonText, ui::themeColour(ui::ThemeRole::Link));
            graphs->setPalette(palette);
        });
        // The button takes its own mouse events, so a click on it opens the graphs and does not
        // fold the section as well.
        connect(graphs, &QToolButton::clicked, this, &HardwareInfoPage::openPerformanceGraphs);
        headerRow->addWidget(graphs);
    }
    headerRow->addStretch(1);
    // A section without an entry counts as open. m_expanded is not cleared in a rebuild, so a
    // section the user folded stays folded when its widgets are replaced.
    const bool expanded = m_expanded.value(title, true);
    QLabel *fold = ui::iconLabel(expanded ? ui::icons::expandLess : ui::icons::expandMore, 22, _getCaptionColor());
    headerRow->addWidget(fold);
    column->addWidget(header);

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("sectionContent"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(content);
    column->addWidget(body);
    ui::setShown(body, expanded);
    // Here `content` is the body made above, not the parameter of that name. It and `fold` belong
    // to the same section as the header, so they are deleted together with it. On the first click
    // there is no entry: the value reads true, false is stored and the body is hidden.
    header->onTap = [this, title, content = body, fold] {
        const bool nowExpanded = !m_expanded.value(title, true);
        m_expanded.insert(title, nowExpanded);
        content->setVisible(nowExpanded);
        fold->setText(ui::icons::text(nowExpanded ? ui::icons::expandLess : ui::icons::expandMore));
    };
    // Replaces the pointer from before the rebuild, so section() hands out the card now on the
    // page.
    m_sections.insert(title, section);
    return section;
}

QWidget *HardwareInfoPage::_buildInfoTile(const QString &label, const QString &value, const QString &groupKey)
{
    auto *tile = new QWidget;
    tile->setObjectName(QStringLiteral("row_") + label);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel *name = makeLabel(label, 13, QFont::Bold, _getTextColor());
    // The same width in each row lines the values up in one column, however long the labels are.
    name->setFixedWidth(kLabelColumnWidth);
    row->addWidget(name);
    // One line each: a value too long for the column is cut, and shows whole as its tooltip.
    ui::ElidedLabel *text = ui::makeElidedLabel(value, 13, QFont::Normal, _getTextColor());
    text->setObjectName(QStringLiteral("value"));
    row->addWidget(text, 1);
    // updateValuesInPlace() finds the label again by this key. Labels must therefore be unique
    // within a group: a second row of the same name would take over the entry, and the first would
    // no longer be updated.
    m_valueLabels.insert(rowKey(groupKey, label), text);
    return tile;
}

void HardwareInfoPage::openPerformanceGraphs()
{
    const HardwareInfoData &data = m_state->data();
    auto *dialog = new PerformanceGraphDialog(data.cpuHistory, data.memoryHistory, data.diskHistory, this);
    // open() returns at once, so the dialog cannot be a local object. It frees itself when the
    // user closes it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace quillmark
