#pragma once

#include <QAbstractButton>

namespace quillmark {

// A menu button of the home window: the title, a 10-pixel gap and the icon,
// centred. Selected, it sits on the blue diagonal gradient pressed deep into the
// pane; otherwise on solid 0xFF7BADF7, only slightly pressed in.
class NavButton : public QAbstractButton {
    Q_OBJECT
public:
    NavButton(char16_t icon, const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {220, 54}; }
    QSize minimumSizeHint() const override { return {80, 54}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t m_icon;
    QString m_title;
    bool m_selected = false;
};

} // namespace quillmark
