/*
 * Builds the print settings card: a grid of labelled selectors over two buttons, with no printing
 * logic of its own. The constructor makes the selectors, found again by Field; setValues() then
 * writes the current choices into them, and a user's choice leaves as chosen() with its field.
 * TileGrid works out columns and height from its width, and ButtonPair puts its buttons in a row
 * or a column depending on its width. Hiding a tile changes the grid, so setValues() ends by
 * placing the tiles anew.
 */
#include "Print/platform_settings.h"

#include "Print/print_choices.h"
#include "platform/printing/paper_names.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

namespace quillmark {

namespace {

constexpr int kStackedButtonHeight = 48;
constexpr int kTileSpacing = 12;

// Enum values are stored as int, so setValues() has to pass int as well for an entry to match. For
// a Choice this overload wins over the one for records, being more specialised.
template <typename Value>
QList<NeuSelect::Entry> entriesOf(const QList<Choice<Value>> &choices)
{
    QList<NeuSelect::Entry> entries;
    for (const Choice<Value> &choice : choices)
        entries.append({int(choice.value), choice.label});
    return entries;
}

template <typename Record>
QList<NeuSelect::Entry> entriesOf(const QList<Record> &records)
{
    QList<NeuSelect::Entry> entries;
    for (const Record &record : records)
        entries.append({record.id, record.name});
    return entries;
}

} // namespace

TileGrid::TileGrid(int maxTileWidth, qreal aspect, int spacing, QWidget *parent)
    : QWidget(parent), m_maxTileWidth(maxTileWidth), m_aspect(aspect), m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::addTile(QWidget *tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
}

QList<QWidget *> TileGrid::visibleTiles() const
{
    QList<QWidget *> shown;
    // isVisible() would not do here: it is false for each tile while the grid itself is hidden.
    for (QWidget *tile : m_tiles)
        if (!tile->isHidden())
            shown.append(tile);
    return shown;
}

// This is (width + spacing) / (maximum + spacing) rounded up. With 220 and 12, a width of 684
// gives 927 / 232 = 3 columns of 220, and 685 gives 928 / 232 = 4. At least 1 comes back, since
// the callers divide by it.
int TileGrid::columnsFor(int width) const
{
    // As many columns as it takes for no tile to be wider than the most.
    return qMax(1, (width + m_spacing + m_maxTileWidth + m_spacing - 1) / (m_maxTileWidth + m_spacing));
}

// Hidden tiles count too, so the height of a row does not change as tiles come and go. At an
// aspect of 2.5 a width of 212 gives 85, unless some content is taller.
int TileGrid::tileHeight(int tileWidth) const
{
    int content = 0;
    for (QWidget *tile : m_tiles)
        content = qMax(content, tile->minimumSizeHint().height());
    return qMax(content, qRound(tileWidth / m_aspect));
}

int TileGrid::heightForWidth(int width) const
{
    const int tiles = int(visibleTiles().size());
    if (tiles == 0)
        return 0;
    const int columns = columnsFor(width);
    // Rounded up: 8 tiles in 3 columns need 10 / 3 = 3 rows. With a tile height of 85 and a
    // spacing of 12 that makes 3 * 85 + 2 * 12 = 279.
    const int rows = (tiles + columns - 1) / columns;
    const int tileWidth = (width - (columns - 1) * m_spacing) / columns;
    return rows * tileHeight(tileWidth) + (rows - 1) * m_spacing;
}

QSize TileGrid::sizeHint() const
{
    return {3 * m_maxTileWidth, heightForWidth(3 * m_maxTileWidth)};
}

void TileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTiles();
}

void TileGrid::placeTiles()
{
    const int width = this->width();
    const int columns = columnsFor(width);
    const int tileWidth = (width - (columns - 1) * m_spacing) / columns;
    const int height = tileHeight(tileWidth);
    // Hidden tiles get no cell, so the shown ones close up. With 3 columns, index 4 lands in
    // column 1 of row 1, both counted from 0.
    const QList<QWidget *> tiles = visibleTiles();
    for (int i = 0; i < tiles.size(); ++i)
        tiles[i]->setGeometry((i % columns) * (tileWidth + m_spacing), (i / columns) * (height + m_spacing), tileWidth,
                              height);
    const int needed = heightForWidth(width);
    // The minimum keeps a layout from squeezing the rows; it is set just on a change, so the
    // resizes it causes come to an end.
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

ButtonPair::ButtonPair(QWidget *first, QWidget *second, int breakpoint, QWidget *parent)
    : QWidget(parent), m_first(first), m_second(second), m_breakpoint(breakpoint)
{
    m_box = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(12);
    m_box->addWidget(first, 1);
    m_box->addWidget(second, 1);
    // Starts stacked for a breakpoint above 0; the first resize brings the real width.
    arrange(0);
}

bool ButtonPair::isSideBySide() const
{
    return m_box->direction() == QBoxLayout::LeftToRight;
}

void ButtonPair::arrange(int width)
{
    const bool sideBySide = width >= m_breakpoint;
    m_box->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (QWidget *button : {m_first, m_second}) {
        button->setMinimumWidth(0);
        // Ignored drops the buttons' own widths, so the equal stretch splits the row in halves.
        button->setSizePolicy(sideBySide ? QSizePolicy::Ignored : QSizePolicy::Expanding, QSizePolicy::Fixed);
        // setFixedHeight() sets minimum and maximum alike, so both must be undone when leaving the
        // stacked form.
        if (sideBySide)
            button->setMinimumHeight(0), button->setMaximumHeight(QWIDGETSIZE_MAX);
        else
            button->setFixedHeight(kStackedButtonHeight);
    }
}

void ButtonPair::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isSideBySide() != (event->size().width() >= m_breakpoint))
        arrange(event->size().width());
}

PlatformSettings::PlatformSettings(QWidget *parent) : NeuCard(nullptr, nullptr, 16, parent)
{
    setObjectName(QStringLiteral("platformSettings"));
    // The cast is unchecked: it holds as long as NeuCard lays itself out with a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addSpacing(12);

    m_grid = new TileGrid(220, 2.5, kTileSpacing, this);
    addSelector(Field::paperSize, QStringLiteral("Paper Size"));
    addSelector(Field::paperSource, QStringLiteral("Paper Source"));
    addSelector(Field::alignment, QStringLiteral("Alignment"));
    addSelector(Field::quality, QStringLiteral("Print Quality"));
    addSelector(Field::colorMode, QStringLiteral("Color Mode"));
    addSelector(Field::orientation, QStringLiteral("Orientation"));
    addSelector(Field::duplex, QStringLiteral("Duplex Mode"));
    addSelector(Field::rotation, QStringLiteral("PDF Rotation"));
    // These lists take nothing from the printer and are filled in once; paper sizes and sources
    // come with its capabilities in setValues().
    m_selects[Field::alignment]->setEntries(entriesOf(alignmentChoices()));
    m_selects[Field::quality]->setEntries(entriesOf(qualityChoices()));
    m_selects[Field::colorMode]->setEntries(entriesOf(colorModeChoices()));
    m_selects[Field::orientation]->setEntries(entriesOf(orientationChoices()));
    m_selects[Field::duplex]->setEntries(entriesOf(duplexChoices()));
    m_selects[Field::rotation]->setEntries(entriesOf(rotationChoices()));
    column->addWidget(m_grid);
    column->addSpacing(16);

    m_properties = new NeuButton(QStringLiteral("Open Printer Properties"), ui::icons::settings,
                                 NeuButton::Variant::primary, [this] { Q_EMIT openPropertiesRequested(); });
    m_showCapabilities = new NeuButton(QStringLiteral("Show All Capabilities"), ui::icons::inventory,
                                       NeuButton::Variant::outline, [this] { Q_EMIT showCapabilitiesRequested(); });
    m_buttons = new ButtonPair(m_properties, m_showCapabilities, 420, this);
    column->addWidget(m_buttons);
    column->addStretch(1);
    setValues({});
}

QWidget *PlatformSettings::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(ui::kitLabel(QStringLiteral("Settings"), 22, QFont::Medium, ui::KitText::accent, header), 1);
    m_refresh = new NeuIconButton(ui::icons::refresh, QStringLiteral("Refresh printers"), header);
    connect(m_refresh, &QAbstractButton::clicked, this, &PlatformSettings::refreshRequested);
    row->addWidget(m_refresh);
    return header;
}

void PlatformSettings::addSelector(Field field, const QString &label)
{
    auto *tile = new QWidget;
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(ui::kitLabel(label, 10, QFont::DemiBold, ui::KitText::caption, tile));
    auto *select = new NeuSelect(label, tile);
    select->setMinimumContentsLength(4);
    connect(select, &NeuSelect::valueChosen, this,
            [this, field](const QVariant &value) { Q_EMIT chosen(field, value); });
    column->addWidget(select);
    // Keeps the label and selector at the top when the grid makes the tile taller.
    column->addStretch(1);
    m_grid->addTile(tile);
    m_tiles.insert(field, tile);
    m_selects.insert(field, select);
}

NeuSelect *PlatformSettings::select(Field field) const
{
    return m_selects.value(field);
}

QWidget *PlatformSettings::tile(Field field) const
{
    return m_tiles.value(field);
}

void PlatformSettings::setValues(const PlatformSettingsValues &values)
{
    // The printer's own choices only once its capabilities are in.
    const bool printerChoices = values.capabilities && !values.loadingCapabilities;
    for (Field field : {Field::paperSize, Field::paperSource, Field::alignment})
        ui::setShown(m_tiles[field], printerChoices);
    // While capabilities are missing or loading, the old entries stay in their hidden tiles.
    if (printerChoices) {
        QList<NeuSelect::Entry> sizes;
        for (const PaperSize &size : values.capabilities->paperSizes)
            sizes.append({size.id, size.name, paperSizeDimensions(size.id, size.widthMm, size.heightMm)});
        m_selects[Field::paperSize]->setEntries(sizes);
        m_selects[Field::paperSource]->setEntries(entriesOf(values.capabilities->paperSources));
    }
    // Set after the entries, so that the id can be matched to one of them. With nothing chosen, an
    // invalid QVariant goes in.
    m_selects[Field::paperSize]->setValue(values.paperSize ? QVariant(values.paperSize->id) : QVariant());
    m_selects[Field::paperSource]->setValue(values.paperSource ? QVariant(values.paperSource->id) : QVariant());
    m_selects[Field::alignment]->setValue(int(values.alignment));
    m_selects[Field::quality]->setValue(int(values.quality));
    m_selects[Field::colorMode]->setValue(int(values.colorMode));
    m_selects[Field::orientation]->setValue(int(values.orientation));
    m_selects[Field::duplex]->setValue(int(values.duplex));
    m_selects[Field::rotation]->setValue(int(values.rotation));
    m_grid->placeTiles(); // the tiles shown may have changed
}

} // namespace quillmark
