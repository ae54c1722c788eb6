#pragma once

#include "faq/faq_entries.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <chrono>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {

class FaqCard;
class FaqCardList;
class SupportPanel;

// The frequently asked questions as a list of cards that open on a click,
// independently of each other. Laid out for the size of the window it is shown
// in (a dialog's window is the one beneath the dialog): sizes follow the
// layout scale, insets and type the compact rule (see faq_entries.h).
// Optionally with a header above the list and the support panel below it.
class FaqContent : public QWidget {
    Q_OBJECT
public:
    // When its widgets are built: at once, or when it is first shown (or
    // first reached into, by the accessors below that return widgets).
    enum class Build { Now, WhenShown };

    FaqContent(bool showHeader, bool showSupportPanel, const QList<FaqEntry> &entries = builtInFaqs(),
               QWidget *parent = nullptr, Build build = Build::Now);

    bool isBuilt() const { return m_list != nullptr; }
    // The cards in display order.
    const QList<FaqCard *> &cards();
    FaqCard *cardFor(const QString &question);
    QSet<QString> expandedQuestions() const { return m_expanded; }
    QSet<QString> hoveredQuestions() const { return m_hovered; }
    QSet<QString> pinnedQuestions() const { return m_pinned; }
    // The layout the widgets have (built first: before, they have none).
    qreal scale();
    bool isCompact();
    QScrollArea *cardScroller();
    QWidget *header();
    SupportPanel *supportPanel();
    // How long the cards' hover look takes to change (120 ms unless set).
    void setHoverDuration(std::chrono::milliseconds duration);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureBuilt();
    void build();
    QWidget *buildHeader();
    QWidget *referenceWindow() const;
    void followWindowSize();
    void applyLayout(qreal scale, bool compact);
    void _setHoverFor(const QString &question, bool on);
    void _setExpandedFor(const QString &question, bool expanded);

    bool m_showHeader;
    bool m_showSupportPanel;
    QList<FaqEntry> m_entries; // until the cards are built
    QSet<QString> m_expanded;
    QSet<QString> m_hovered;
    QSet<QString> m_pinned;
    qreal m_scale = 0; // none yet: the first layout applies
    bool m_compact = false;
    QPointer<QWidget> m_watchedWindow;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QScrollArea *m_scroller = nullptr;
    FaqCardList *m_list = nullptr;
    SupportPanel *m_panel = nullptr;
};

// The FAQ page of the home window: the FAQ with its header and the support
// panel, its widgets built when it is first shown.
class FaqPage : public FaqContent {
    Q_OBJECT
public:
    explicit FaqPage(QWidget *parent = nullptr);
};

// The FAQ as a screen of the settings dialog: the list alone, inset by 16
// pixels; it scrolls by itself.
class FaqDialogScreen : public QWidget {
    Q_OBJECT
public:
    explicit FaqDialogScreen(QWidget *parent = nullptr);
    FaqContent *content() const { return m_content; }

private:
    FaqContent *m_content;
};

} // namespace quillmark
