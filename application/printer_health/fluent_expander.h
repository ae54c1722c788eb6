#pragma once

// An expander: its chevron, its header row, and the animated expander.

#include "ui/labels.h"

#include <QColor>
#include <QPushButton>
#include <QWidget>

class QVariantAnimation;

namespace quillmark {

// An expander's chevron: points down when closed and turns half a turn to
// point up when open.
class Chevron : public QWidget {
    Q_OBJECT
public:
    Chevron(int size, ui::TextColour colour, QWidget *parent = nullptr);
    qreal angle() const { return m_angle; }
    void setAngle(qreal degrees);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ui::TextColour m_colour;
    qreal m_angle = 0;
};

// The header row of an expander: a checkable button around the header's
// content and a chevron, so a click, Space and the accessibility tree all
// see a toggle button and its state.
class ExpanderHeader : public QPushButton {
    Q_OBJECT
public:
    ExpanderHeader(QWidget *content, Chevron *chevron, bool highlightOnHover, QWidget *parent = nullptr);
    Chevron *chevron() const { return m_chevron; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Chevron *m_chevron;
    bool m_highlightOnHover;
};

// A header row that opens and closes its body with a 220 ms size animation,
// its chevron turning with it.
class FluentExpander : public QWidget {
    Q_OBJECT
public:
    FluentExpander(QWidget *header, const QList<QWidget *> &body, QColor accent, QWidget *parent = nullptr);
    bool isOpen() const { return m_header->isChecked(); }
    void toggle() { m_header->toggle(); }
    QWidget *body() const { return m_body; }
    ExpanderHeader *header() const { return m_header; }

private:
    void animate(bool open);

    ExpanderHeader *m_header;
    QWidget *m_body;
    QVariantAnimation *m_animation;
};

} // namespace quillmark
