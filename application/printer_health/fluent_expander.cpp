/*
 * Builds a collapsible section from a header button and a body panel. Toggling the header sends
 * its toggled signal to animate(), which runs one 0 to 1 animation forwards or backwards, and its
 * values set the body's maximum height and the chevron's angle. The header's checked state is the
 * record of open or closed, and the end of a run reads it to settle the body.
 */
#include "printer_health/fluent_expander.h"

#include "printer_health/themed_panel.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/toggle_accessible.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quillmark {

Chevron::Chevron(int size, ui::TextColour colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Chevron::setAngle(qreal degrees)
{
    m_angle = degrees;
    update();
}

void Chevron::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the middle before the rotation, so the glyph turns about its own centre;
    // at size 20 it is drawn in a square from -10 to 10.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle);
    painter.setPen(m_colour.resolved());
    painter.setFont(ui::iconFont(width()));
    painter.drawText(QRectF(-width() / 2.0, -height() / 2.0, width(), height()), Qt::AlignCenter,
                     ui::icons::text(ui::icons::expandMore));
}

ExpanderHeader::ExpanderHeader(QWidget *content, Chevron *chevron, bool highlightOnHover, QWidget *parent)
    : QPushButton(parent), m_chevron(chevron), m_highlightOnHover(highlightOnHover)
{
    ui::exposeAsToggleButton(this);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Clicks anywhere on the row are the button's.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->addWidget(content, 1);
    row->addWidget(chevron);
    // The accessible name is the header's words (the step, the section).
    QStringList words;
    // Labels in the icon font are left out, since their text is a glyph and not a word. The words
    // are read once, here, so labels need their text before the header is built.
    for (const QLabel *label : content->findChildren<QLabel *>())
        if (label->font().family() != ui::iconFont(12).family() && !label->text().isEmpty())
            words << label->text();
    // findChildren looks below the content, not at it, so content that is itself a label is added
    // here.
    if (const auto *label = qobject_cast<QLabel *>(content))
        words << label->text();
    setText(words.join(QLatin1Char(' ')));
}

QSize ExpanderHeader::sizeHint() const
{
    // The button's own hint would measure its text; the row's size is that of the layout around
    // the content and the chevron.
    return layout()->sizeHint();
}

QSize ExpanderHeader::minimumSizeHint() const
{
    return layout()->minimumSize();
}

// The base class is not called, so neither a button frame nor the text set for the accessible name
// is painted.
void ExpanderHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_highlightOnHover && underMouse())
        painter.fillRect(rect(), QColor(0, 0, 0, 10));
    if (hasFocus()) {
        painter.setPen(QPen(QColor::fromRgba(ui::colors::gradientBlue), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

FluentExpander::FluentExpander(QWidget *header, const QList<QWidget *> &body, QColor accent, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ExpanderHeader(header, new Chevron(20, accent), true, this);
    m_header->setObjectName(QStringLiteral("expanderHeader"));
    column->addWidget(m_header);

    m_body = new ThemedPanel(ui::ThemeRole::Surface, 8, false, this);
    m_body->setObjectName(QStringLiteral("expanderBody"));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(12, 8, 12, 10);
    bodyLayout->setSpacing(6);
    for (QWidget *widget : body)
        bodyLayout->addWidget(widget);
    m_body->setMaximumHeight(0);
    m_body->setVisible(false);
    column->addWidget(m_body);

    // The body's height and the chevron's turn move together.
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(220);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double opened = value.toDouble();
        // With a size hint 200 high, the value 0.5 allows 100 and turns the chevron to 90 degrees.
        m_body->setMaximumHeight(int(m_body->sizeHint().height() * opened));
        m_header->chevron()->setAngle(180.0 * opened);
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // An open body has its limit lifted, so content that grows later is not cut at the height
        // measured during the run.
        if (!isOpen())
            m_body->setVisible(false);
        else
            m_body->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    connect(m_header, &QAbstractButton::toggled, this, &FluentExpander::animate);
}

void FluentExpander::animate(bool open)
{
    // Shown before the run starts, or an opening would animate a hidden widget. After a finished
    // closing the limit is 0, so the body does not flash at full height.
    m_body->setVisible(true);
    m_animation->stop();
    m_animation->setDirection(open ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_animation->start();
}

} // namespace quillmark
