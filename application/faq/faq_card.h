#pragma once

#include "faq/faq_entries.h"

#include <QAbstractButton>

#include <chrono>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace quillmark {

// One question of the FAQ as a card: a gradient badge, the question, a pin
// for a pinned entry and a chevron; a click (or Space / Enter) opens the
// answer below a divider and closes it again. Assistive technology sees it as
// a toggle button, checked while open.
//
// While the pointer is over it the card grows to 101 %, its colours and its
// shadow deepen, all animated. The card paints only its focus ring; its
// surface and shadow are painted by the list that holds it (FaqCardList), so
// the shadow and the grown surface may reach beyond the card's own rectangle.
class FaqCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHoverDuration{120};

    explicit FaqCard(const FaqEntry &entry, QWidget *parent = nullptr);

    QString question() const { return m_entry.question; }
    bool isPinned() const { return m_entry.pinned; }
    bool isExpanded() const { return isChecked(); }
    QLabel *answerLabel() const { return m_answer; }
    QWidget *pinIcon() const { return m_pin; }

    // Moves the card's look towards hovered or back to rest.
    void setHovered(bool hovered);
    bool isHovered() const { return m_hovered; }
    // How far the hover look has come: 0 at rest, 1 hovered.
    qreal hoverProgress() const { return m_hoverProgress; }
    void setHoverDuration(std::chrono::milliseconds duration) { m_hoverDuration = duration; }

    // Sizes, gaps and type for the FAQ's layout scale.
    void applyScale(qreal scale);

    // The card's surface in its parent's coordinates, grown while hovered.
    QRectF surfaceRect() const;
    void paintShadow(QPainter &painter) const;
    void paintSurface(QPainter &painter) const;

Q_SIGNALS:
    // The pointer came onto the card or left it.
    void pointerOver(bool over);
    // The surface or its shadow changed: the list beneath repaints.
    void lookChanged();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildAnswer();
    void showExpanded(bool expanded);
    qreal radius() const;

    FaqEntry m_entry;
    qreal m_scale = 0; // none yet: the first scale applies
    bool m_hovered = false;
    qreal m_hoverProgress = 0.0;
    std::chrono::milliseconds m_hoverDuration = kHoverDuration;
    QVariantAnimation *m_hoverAnimation;
    QVBoxLayout *m_column;
    QWidget *m_badge;
    QLabel *m_question;
    QWidget *m_pin = nullptr;
    QLabel *m_chevron;
    QWidget *m_answerSection;
    QVBoxLayout *m_answerColumn;
    QWidget *m_divider;
    QLabel *m_answer;
};

// The column of cards: it paints their shadows, then their surfaces, beneath
// them, and leaves room at its edges for shadows and grown surfaces.
class FaqCardList : public QWidget {
    Q_OBJECT
public:
    // Room at the sides, top and bottom for the shadows and grown surfaces.
    static constexpr int kSideRoom = 12;
    static constexpr int kTopRoom = 2;
    static constexpr int kBottomRoom = 20;

    explicit FaqCardList(QWidget *parent = nullptr);
    void addCard(FaqCard *card);
    const QList<FaqCard *> &cards() const { return m_cards; }
    // The space below each card.
    void setGap(int pixels);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<FaqCard *> m_cards;
    QVBoxLayout *m_column;
};

} // namespace quillmark
