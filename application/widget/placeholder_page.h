#pragma once

#include <QWidget>

namespace quillmark {

// Stands at a position of the home window's page list until that page is
// built: its title and what it will hold, and the support panel it will carry.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString &title, const QString &summary, QWidget *parent = nullptr);
};

} // namespace quillmark
