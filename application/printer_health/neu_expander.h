#pragma once

#include "printer_health/fluent_expander.h"

#include <QWidget>

namespace quillmark {

// A header row with a chevron; a tap shows or hides the body. Starts closed.
class NeuExpander : public QWidget {
    Q_OBJECT
public:
    NeuExpander(QWidget *header, QWidget *body, QWidget *parent = nullptr);
    bool isOpen() const { return m_header->isChecked(); }
    void toggle() { m_header->toggle(); }
    QWidget *body() const { return m_body; }
    ExpanderHeader *header() const { return m_header; }

private:
    ExpanderHeader *m_header;
    QWidget *m_body;
};

} // namespace quillmark
