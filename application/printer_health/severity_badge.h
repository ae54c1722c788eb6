#pragma once

// The colours of statuses and severities, and the severity badge.

#include <QColor>
#include <QWidget>

class QLabel;

namespace quillmark {

// A status colour (green, orange, red, grey) as text or icon on the theme's
// surfaces: in the dark theme a lighter shade of the same hue, so it stays
// readable there.
QColor statusShade(QRgb status);
// Colours a label in a status colour, following the theme as it changes.
QLabel *inStatusColour(QLabel *label, QRgb status);

// The colour and icon of a severity key ("ready"/"health", "warning"/"good",
// "error"/"critical", anything else), compared lower-cased.
QColor severityColour(const QString &severity);
char16_t severityIcon(const QString &severity);

// A small rounded badge in the severity's colour with its white icon and text.
class SeverityBadge : public QWidget {
    Q_OBJECT
public:
    SeverityBadge(const QString &severity, const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QString severity() const { return m_severity; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_severity;
    QString m_text;
};

} // namespace quillmark
