#pragma once

#include <QFrame>

namespace quillmark {

// A flat rounded light-grey panel (radius 12, padding 12) around its child.
class SectionCard : public QFrame {
    Q_OBJECT
public:
    explicit SectionCard(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillmark
