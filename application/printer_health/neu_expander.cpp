/*
 * Stacks a header above a body and lets the header's checked state alone decide whether the body
 * shows.
 */
#include "printer_health/neu_expander.h"

#include "printer_health/fluent_expander.h"

#include <QVBoxLayout>

namespace quillmark {

NeuExpander::NeuExpander(QWidget *header, QWidget *body, QWidget *parent) : QWidget(parent), m_body(body)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_header = new ExpanderHeader(header, new Chevron(22, ui::ThemeRole::OnSurface), false, this);
    column->addWidget(m_header);
    column->addWidget(body);
    body->setVisible(false);
    // The toggled signal fires on taps and on toggle() alike, so chevron and body follow isOpen()
    // either way.
    connect(m_header, &QAbstractButton::toggled, this, [this](bool open) {
        m_header->chevron()->setAngle(open ? 180 : 0);
        m_body->setVisible(open);
    });
}

} // namespace quillmark
