#pragma once

// The soft, extruded controls of the printing views: surfaces lit from the top
// left that stand out of the background (raised) or sink into it (sunken),
// in the kit's theme (ui/neu_theme.h). The toggle is ui/neu_toggle.h.

#include "ui/neu_theme.h"
#include "ui/spinner.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QVariant>

#include <functional>

class QLabel;
class QScrollArea;
class QLineEdit;
class QVBoxLayout;

namespace quillmark {

// A white raised card, corner radius 12: an optional header, 12 px, then the
// child, which takes the remaining height; the margin surrounds both.
class NeuCard : public QWidget {
    Q_OBJECT
public:
    explicit NeuCard(QWidget *child = nullptr, QWidget *header = nullptr, int margin = 0, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A button with an optional icon and a bold label. Without an action it is
// disabled. While busy it shows a small spinner in place of its label and
// does nothing when pressed.
class NeuButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Variant { primary, secondary, outline };

    NeuButton(const QString &label, char16_t icon, Variant variant, std::function<void()> action = {},
              QWidget *parent = nullptr);

    void setAction(std::function<void()> action);
    void setVariant(Variant variant);
    Variant variant() const { return m_variant; }
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QColor surfaceColour() const;
    QColor labelColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t m_icon;
    Variant m_variant;
    std::function<void()> m_action;
    bool m_busy = false;
    int m_spinAngle = 0;
    QTimer m_spin;
};

// A circular raised button showing one icon (16 px) in the accent colour, grey
// while disabled, for small actions such as clearing a field.
class NeuIconButton : public QAbstractButton {
    Q_OBJECT
public:
    NeuIconButton(char16_t icon, const QString &accessibleName, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t m_icon;
};

// A sunken single-line text field, 44 px high, its text in the accent colour
// and its hint as the placeholder (and the field's accessible name) while it
// is empty, as a small caption above the text once it holds one.
class NeuInput : public QWidget {
    Q_OBJECT
public:
    explicit NeuInput(const QString &hint, const QString &text = QString(), QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    QString text() const;
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_field;
    QLabel *m_caption;
};

// A sunken drop-down field, 36 px high, over entries of a value and a label.
// With no current value it shows its hint in grey. The open list is at most
// 45 % of the window's height and 300 px tall.
class NeuSelect : public QComboBox {
    Q_OBJECT
public:
    struct Entry {
        QVariant value;
        QString label;
        QString toolTip = {}; // more about the entry, shown over it in the open list
    };

    explicit NeuSelect(const QString &hint, QWidget *parent = nullptr);

    // Replaces the entries; the current value is kept when it is among them.
    void setEntries(const QList<Entry> &entries);
    // Shows the entry of `value`, or the hint when none has it.
    void setValue(const QVariant &value);
    QVariant value() const;
    QString hint() const { return placeholderText(); }
    // The most entries the open list shows at once in a window of `windowHeight`.
    int visibleEntriesFor(int windowHeight) const;

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user chose an entry.
    void valueChosen(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A modal dialog drawn as a white raised panel, corner radius 16, on a
// transparent background; its content goes into content().
class NeuPanelDialog : public QDialog {
    Q_OBJECT
public:
    explicit NeuPanelDialog(QWidget *parent = nullptr);
    // The panel's column; it scrolls when the window is too small for it.
    QVBoxLayout *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QScrollArea *m_scroller;
    QVBoxLayout *m_content;
};

} // namespace quillmark
