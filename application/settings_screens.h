#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace quillmark {

// The colours of the settings dialog's information screens: dark blue texts
// and white cards with light-blue edges in a light-blue box; in the dark
// theme, light blue texts on slate.
struct InfoColours {
    QColor box;        // the box the screens sit in
    QColor card;       // cards and pills
    QColor border;     // their edges
    QColor tile;       // the icon tiles
    QColor ink;        // texts and icons
    QColor contactBox; // the e-mail box of the Support screen
    QColor link;       // the e-mail address
    static InfoColours current();
};

// A white card with a light-blue edge: an icon on a 42 x 42 tile, then a
// title and, 4 pixels below it, a text.
class SupportCard : public QWidget {
    Q_OBJECT
public:
    SupportCard(char16_t icon, const QString &title, const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A white pill with a light-blue edge: an icon, 10 pixels, a text.
class InfoPill : public QWidget {
    Q_OBJECT
public:
    InfoPill(char16_t icon, const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// How to reach support: what the channel offers and the support e-mail
// address (a deployment setting), shown as text to copy, not as a link.
class SupportScreen : public QWidget {
    Q_OBJECT
public:
    explicit SupportScreen(const QString &supportEmail, QWidget *parent = nullptr);
};

// What Quillmark is, with two pills of what it does.
class AboutUsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AboutUsScreen(QWidget *parent = nullptr);
};

// A label in the screens' text colour at an opacity, following the theme.
QLabel *infoLabel(const QString &text, int pixels, int weight, qreal opacity = 1.0, QWidget *parent = nullptr);

} // namespace quillmark
