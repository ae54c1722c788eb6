#pragma once

#include <QWidget>

class QLabel;

namespace quillmark {

class NeuButton;

// Above a queue's job rows while its jobs wait on it because it is paused: a
// white card that says so, with "Resume printer" where the page may resume
// printers (busy while it does).
class PausedQueueBanner : public QWidget {
    Q_OBJECT
public:
    explicit PausedQueueBanner(QWidget *parent = nullptr);

    // `printer` is the paused queue; without `canResume` no button shows.
    void setState(const QString &printer, bool canResume, bool resuming);

    QLabel *line() const { return m_line; }
    NeuButton *resumeButton() const { return m_resume; }

Q_SIGNALS:
    void resumeRequested();

private:
    QLabel *m_line;
    NeuButton *m_resume;
};

} // namespace quillmark
