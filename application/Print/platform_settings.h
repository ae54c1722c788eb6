#pragma once

#include "Print/PrintingWidget.h"
#include "platform/printing/print_options.h"
#include "platform/printing/print_records.h"

#include <QVariant>

#include <optional>

class QBoxLayout;
class QLabel;

namespace quillmark {

// Tiles side by side, each at most `maxTileWidth` wide and `aspect` times as
// wide as tall (never shorter than its content), wrapping into rows; its
// height follows its width.
class TileGrid : public QWidget {
    Q_OBJECT
public:
    TileGrid(int maxTileWidth, qreal aspect, int spacing, QWidget *parent = nullptr);
    void addTile(QWidget *tile);
    // Places the tiles shown and takes the height they need.
    void placeTiles();
    int columnsFor(int width) const;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int tileHeight(int tileWidth) const;
    QList<QWidget *> visibleTiles() const;

    int m_maxTileWidth;
    qreal m_aspect;
    int m_spacing;
    QList<QWidget *> m_tiles;
};

// Two buttons side by side with equal widths from `breakpoint` px of width,
// stacked full width (48 px high each) below it; 12 px apart either way.
class ButtonPair : public QWidget {
    Q_OBJECT
public:
    ButtonPair(QWidget *first, QWidget *second, int breakpoint, QWidget *parent = nullptr);
    bool isSideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);

    QWidget *m_first;
    QWidget *m_second;
    int m_breakpoint;
    QBoxLayout *m_box;
};

// What the settings card shows; the Print Paper page's state hands it in.
struct PlatformSettingsValues {
    bool loadingCapabilities = false;
    std::optional<PrinterCapabilities> capabilities;
    std::optional<PaperSize> paperSize;
    std::optional<MediaChoice> paperSource;
    PrintAlignment alignment = PrintAlignment::center;
    PrintQuality quality = PrintQuality::normal;
    ColorMode colorMode = ColorMode::color;
    PageOrientation orientation = PageOrientation::portrait;
    DuplexMode duplex = DuplexMode::singleSided;
    PdfRotation rotation = PdfRotation::automatic;
};

// The "Settings" card: the printer's paper sizes and sources (once its
// capabilities are known) and the general print options as labelled
// selectors in a grid, then "Open Printer Properties" and "Show All
// Capabilities"; a refresh button in its header. It keeps no values of its
// own: it shows what it is given and reports each choice.
class PlatformSettings : public NeuCard {
    Q_OBJECT
public:
    enum class Field { paperSize, paperSource, alignment, quality, colorMode, orientation, duplex, rotation };

    explicit PlatformSettings(QWidget *parent = nullptr);
    void setValues(const PlatformSettingsValues &values);

    NeuSelect *select(Field field) const;
    // The tile (label and selector) of `field`.
    QWidget *tile(Field field) const;
    NeuIconButton *refreshButton() const { return m_refresh; }
    NeuButton *propertiesButton() const { return m_properties; }
    NeuButton *capabilitiesButton() const { return m_showCapabilities; }
    ButtonPair *buttons() const { return m_buttons; }
    TileGrid *grid() const { return m_grid; }

Q_SIGNALS:
    // The value: a paper size or source id (QString), else the option's enum as int.
    void chosen(quillmark::PlatformSettings::Field field, const QVariant &value);
    void refreshRequested();
    void openPropertiesRequested();
    void showCapabilitiesRequested();

private:
    QWidget *makeHeader();
    void addSelector(Field field, const QString &label);

    TileGrid *m_grid;
    QMap<Field, QWidget *> m_tiles;
    QMap<Field, NeuSelect *> m_selects;
    NeuIconButton *m_refresh;
    NeuButton *m_properties;
    NeuButton *m_showCapabilities;
    ButtonPair *m_buttons;
};

} // namespace quillmark
