#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QUrl>

#include <functional>

namespace quillmark {

namespace ui {
class GradientButton;
}

// "More Than Just White Space": the paper-saving tips of the title strip's
// leaf, with two buttons that open forest-data pages in the help browser over
// this dialog, which stays open beneath it.
class TipsDialog : public QDialog {
    Q_OBJECT
public:
    // Opens a page in the help browser; the default is the browser dialog.
    using PageOpener = std::function<QCoro::Task<>(QWidget *parent, QUrl address)>;

    struct Tip {
        QString title;
        QString description;
    };
    static const QList<Tip> &tips();

    explicit TipsDialog(QWidget *parent = nullptr, PageOpener opener = {});

    ui::GradientButton *deforestationButton() const { return m_deforestation; }
    ui::GradientButton *worldMapButton() const { return m_worldMap; }
    ui::GradientButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> openPage(QUrl address);

    PageOpener m_openPage;
    ui::GradientButton *m_deforestation;
    ui::GradientButton *m_worldMap;
    ui::GradientButton *m_close;
};

} // namespace quillmark
