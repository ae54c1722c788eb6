/*
 * Builds a small modal window without a system frame and paints its background by hand. The
 * constructor fixes the size and fills one column with a heading, a stretch and the Close button;
 * paintEvent draws the rounded navy panel beneath those child widgets. The two depend on each
 * other: the window is translucent, so the painted panel gives the dialog its visible shape.
 */
#include "settings_dialog.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradients.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmark {

SettingsDialog::SettingsDialog(const QString &privacyPolicyUrl, const QString &termsUrl, QWidget *parent)
    : QDialog(parent), m_privacyPolicyUrl(privacyPolicyUrl), m_termsUrl(termsUrl)
{
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(420, 300);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("Settings"), this);
    heading->setFont(ui::textFont(22, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(heading);
    column->addStretch(1);

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setCursor(Qt::PointingHandCursor);
    close->setFont(ui::textFont(14, QFont::Bold));
    close->setMinimumHeight(38);
    close->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: none; border-radius: 10px; padding: 0 22px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0065F8, stop:0.5 #00CAFF, stop:1 #0065F8); }"));
    // accept() ends the dialog with the Accepted result, whereas Escape goes through QDialog's
    // reject().
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);
}

void SettingsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the 1-pixel outline whole: at 420 wide its centre line runs from
    // 0.5 to 419.5, inside the window.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(path, QColor::fromRgba(ui::colors::navy));
    painter.setPen(QPen(ui::withAlpha(ui::colors::white, 0.12), 1));
    painter.drawPath(path);
}

} // namespace quillmark
