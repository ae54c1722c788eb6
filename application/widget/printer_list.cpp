#include "widget/printer_list.h"

#include "core/logging.h"
#include "ui/card.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/labels.h"
#include "ui/gradients.h"
#include "ui/icons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillmark {

using ui::iconLabel;
using ui::makeLabel;

namespace {



QString q(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A filter pill: filled with the gradient when selected, outlined otherwise.
class Pill : public QAbstractButton {
public:
    explicit Pill(const QString &text)
    {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("pill_") + text);
    }
    QSize sizeHint() const override
    {
        return {QFontMetrics(ui::textFont(13, QFont::DemiBold)).horizontalAdvance(text()) + 32, 32};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
        if (isChecked()) {
            painter.fillPath(shape, ui::blueDiagonalGradient(box));
            painter.setPen(Qt::white);
        } else {
            painter.setPen(QPen(QColor(255, 255, 255, 170), 1.2));
            painter.drawPath(shape);
            painter.setPen(Qt::white);
        }
        painter.setFont(ui::textFont(13, QFont::DemiBold));
        painter.drawText(box, Qt::AlignCenter, text());
    }
};

// The printer icon with its connection badge.
class PrinterIcon : public QWidget {
public:
    explicit PrinterIcon(bool network) : m_network(network) { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xE8, 0xF0, 0xFE));
        painter.drawRoundedRect(QRectF(0, 4, 42, 42), 10, 10);
        painter.setPen(QColor::fromRgba(ui::colors::navy));
        painter.setFont(ui::iconFont(26));
        painter.drawText(QRectF(0, 4, 42, 42), Qt::AlignCenter, ui::icons::text(ui::icons::print));
        const QColor badge = m_network ? QColor(0x2E, 0x7D, 0x32) : QColor::fromRgba(ui::colors::navy);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(badge);
        painter.drawEllipse(QRectF(30, 0, 18, 18));
        painter.setPen(Qt::white);
        painter.setFont(ui::iconFont(11));
        painter.drawText(QRectF(30, 0, 18, 18), Qt::AlignCenter,
                         ui::icons::text(m_network ? ui::icons::wifi : ui::icons::bluetooth));
    }

private:
    bool m_network;
};

class CopyButton : public QAbstractButton {
public:
    CopyButton()
    {
        setToolTip(QStringLiteral("Copy model number"));
        setAccessibleName(toolTip());
        setCursor(Qt::PointingHandCursor);
        setFixedSize(40, 40);
        setObjectName(QStringLiteral("copyButton"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(underMouse() ? QColor(0, 101, 248, 40) : QColor(0, 101, 248, 20));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        painter.setPen(QColor::fromRgba(ui::colors::gradientBlue));
        painter.setFont(ui::iconFont(18));
        painter.drawText(rect(), Qt::AlignCenter, ui::icons::text(ui::icons::contentCopy));
    }
};

} // namespace

PrinterList::PrinterList(std::function<void(const QString &)> onCopy, QWidget *parent)
    : QWidget(parent), m_onCopy(std::move(onCopy))
{
    setObjectName(QStringLiteral("printerList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    for (const QString &value : {QStringLiteral("All"), QStringLiteral("Network"), QStringLiteral("Bluetooth")}) {
        auto *pill = new Pill(value);
        pill->setChecked(value == _filter);
        connect(pill, &QAbstractButton::clicked, this, [this, value] { setFilter(value); });
        filters->addWidget(pill);
        m_pills << pill;
    }
    filters->addStretch(1);
    m_count = makeLabel(QString(), 13, QFont::DemiBold, Qt::white);
    m_count->setObjectName(QStringLiteral("count"));
    filters->addWidget(m_count);
    column->addLayout(filters);
    m_cardsLayout = new QVBoxLayout;
    m_cardsLayout->setSpacing(10);
    column->addLayout(m_cardsLayout);
    column->addStretch(1);
    rebuild();
}

void PrinterList::setPrinters(const QList<DiscoveredPrinter> &printers)
{
    if (printers == m_printers)
        return;
    m_printers = printers;
    rebuild();
}

void PrinterList::setFilter(const QString &filter)
{
    for (QWidget *pill : std::as_const(m_pills))
        static_cast<QAbstractButton *>(pill)->setChecked(pill->objectName() == QStringLiteral("pill_") + filter);
    if (filter == _filter)
        return;
    qCDebug(lcPrinterList).noquote() << "[PRINTER_LIST] Filter changed: " + _filter + " -> " + filter;
    _filter = filter;
    rebuild();
}

int PrinterList::shownCount() const
{
    return int(m_cards.size());
}

void PrinterList::rebuild()
{
    for (QWidget *card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    for (const DiscoveredPrinter &printer : std::as_const(m_printers)) {
        if (_filter != QLatin1String("All") && !printer.connections.contains(_filter))
            continue;
        QWidget *widget = card(printer);
        m_cardsLayout->addWidget(widget);
        m_cards << widget;
    }
    m_count->setText(QString::number(m_cards.size()) + QStringLiteral(" found"));
}

QWidget *PrinterList::card(const DiscoveredPrinter &printer)
{
    const auto [brand, modelNumber] = splitBrandAndModel(printer);
    qCDebug(lcPrinterList).noquote() << "[PRINTER_LIST] CARD | widget.name=" + q(printer.name) + " widget.model=" + q(printer.model)
                                            + " => brand=" + q(brand) + " modelNo=" + q(modelNumber);
    auto *card = new ui::Card(nullptr, Qt::white, 14);
    card->setObjectName(QStringLiteral("printerCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 10, 12, 12);
    row->setSpacing(14);
    row->addWidget(new PrinterIcon(printer.connections.contains(QStringLiteral("Network"))), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = makeLabel(modelNumber, 15, QFont::Bold, QColor::fromRgba(ui::colors::ink));
    title->setObjectName(QStringLiteral("title"));
    title->setMinimumWidth(40);
    title->setText(QFontMetrics(title->font()).elidedText(modelNumber, Qt::ElideRight, 520));
    texts->addWidget(title);
    QStringList lines;
    if (!brand.isEmpty())
        lines << QStringLiteral("Brand: ") + brand;
    lines << QStringLiteral("Connection: ") + printer.connections.join(QStringLiteral(", "));
    if (printer.ip)
        lines << QStringLiteral("IP: ") + *printer.ip;
    if (!printer.address.isEmpty())
        lines << QStringLiteral("Address: %1 (port %2)").arg(printer.address).arg(printer.port);
    for (const QString &line : lines) {
        auto *label = makeLabel(line, 12, QFont::Normal, QColor::fromRgba(ui::colors::muted));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    auto *copy = new CopyButton;
    const DiscoveredPrinter copied = printer;
    connect(copy, &QAbstractButton::clicked, this, [this, copied] {
        const auto [brandText, modelNumberText] = splitBrandAndModel(copied);
        _logPrinter(copied);
        const QString value = copyValue(copied);
        qCDebug(lcPrinterList).noquote() << "[PRINTER_LIST] COPY_MODEL value=" + q(value) + " (brand=" + q(brandText)
                                                + " modelNo=" + q(modelNumberText) + ")";
        if (m_onCopy)
            m_onCopy(value);
    });
    row->addWidget(copy, 0, Qt::AlignVCenter);
    return card;
}

void PrinterList::_logPrinter(const DiscoveredPrinter &printer)
{
    const auto [brand, modelNumber] = splitBrandAndModel(printer);
    qCDebug(lcPrinterList).noquote() << "[PRINTER_LIST] COPY_MODEL | name=" + q(printer.name) + " brand=" + q(brand)
                                            + " modelNo=" + q(modelNumber) + " rawModel=" + q(printer.model)
                                            + " connections=" + printer.connections.join(QLatin1Char(','))
                                            + " ip=" + printer.ip.value_or(QStringLiteral("-"));
}

} // namespace quillmark
