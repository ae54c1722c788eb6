#pragma once

#include <QColor>
#include <QWidget>

namespace quillmark {

// One supply as a vertical gauge with its label and level (0..100, or one of
// the negative levels that mean no limit, unknown or some remaining).
class SupplyTile : public QWidget {
    Q_OBJECT
public:
    SupplyTile(const QString &label, int level, QWidget *parent = nullptr);
    int level() const { return m_level; }
    QString label() const { return m_label; }
    // Red at 10 and below, orange up to 30, dark blue above.
    static QColor fillColour(int level);
    // What the tile says under the gauge: "45%", or for the levels below 0
    // that mean something ("No limit", "Unknown", "Some remaining") those words.
    QString levelText() const;
    QSize sizeHint() const override { return {120, 160}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    int m_level;
};

} // namespace quillmark
