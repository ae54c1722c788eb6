#pragma once

#include "printer_health/supply_readings.h"

#include <QColor>
#include <QWidget>

namespace quillmark {

// One supply as a vertical gauge with its label and level (0..100, or one of
// the negative levels that mean no limit, unknown or some remaining).
class SupplyTile : public QWidget {
    Q_OBJECT
public:
    SupplyTile(const QString &label, SupplyReadout readout, QWidget *parent = nullptr);
    SupplyTile(const QString &label, int level, QWidget *parent = nullptr);
    int level() const { return m_readout.level; }
    QString label() const { return m_label; }
    // Red at 10 and below, orange up to 30, dark blue above.
    static QColor fillColour(int level);
    // What the tile says under the gauge (SupplyReadout::text).
    QString levelText() const { return m_readout.text(); }
    QSize sizeHint() const override { return {120, 160}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    SupplyReadout m_readout;
};

} // namespace quillmark
