#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <optional>

class QListWidget;

namespace quillmark {

// A terminal-like log panel: a title bar with three lights, "Logs" and the
// queue text, and numbered, coloured lines. Lines that are new since the last
// update flash green briefly, and the view scrolls to its end.
class TerminalView : public QFrame {
    Q_OBJECT
public:
    TerminalView(const QStringList &lines, int height, const std::optional<QString> &queueText,
                 QWidget *parent = nullptr);
    void setLines(const QStringList &lines);
    QStringList displayedLines() const; // "  1 text" as shown
    QList<int> highlightedRows() const;
    // Line colour by content: errors salmon, warnings amber, the rest green.
    static QColor lineColour(const QString &line);
    // How long new lines stay highlighted.
    void setHighlightDurationMs(int ms) { m_highlightDurationMs = ms; }

private:
    void render();

    QStringList m_lines;
    QList<int> m_highlighted;
    bool m_updated = false;
    QListWidget *m_list;
    QTimer m_clearHighlight;
    int m_highlightDurationMs = 1400;
};

} // namespace quillmark
