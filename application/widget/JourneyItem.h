#pragma once

#include <QStringList>
#include <QWidget>

namespace quillmark {

// One paper-saving tip: a dot in the accent colour, the title, and under it
// the description (at most three lines, cut with an ellipsis).
class JourneyItem : public QWidget {
    Q_OBJECT
public:
    JourneyItem(QString title, QString description, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString description() const { return m_description; }
    // The description as drawn: its lines, the last one cut when it runs on.
    QStringList descriptionLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textLeft() const;

    QString m_title;
    QString m_description;
};

} // namespace quillmark
