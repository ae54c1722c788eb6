#pragma once

#include "Print/pdf_document.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;

namespace quillmark {

class NeuIconButton;
namespace ui {
class Spinner;
} // namespace ui

// One page of the preview, rendered as an image. A horizontal swipe (drag or
// wheel) or the arrow keys ask for the neighbouring page.
class PdfPageView : public QWidget {
    Q_OBJECT
public:
    explicit PdfPageView(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

Q_SIGNALS:
    // -1: the previous page, +1: the next one.
    void pageStepRequested(int step);
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_image;
    int m_wheelTravel = 0;
    std::optional<QPointF> m_dragStart;
};

// A page-by-page preview of one PDF file: the page, and under it a bar with
// the previous and next buttons around "current / count". The document is
// opened and its pages rendered on worker threads. A file that cannot be
// opened shows "Failed to load PDF" and is reported (loadFailed).
class PdfPreview : public QWidget {
    Q_OBJECT
public:
    explicit PdfPreview(const QString &path, QWidget *parent = nullptr);
    ~PdfPreview() override;

    QString path() const { return m_path; }

    // _PdfPreviewWidgetState
    int pageCount() const { return _pageCount; }
    int currentPage() const { return _currentPage; }
    bool isLoading() const { return _isLoading; }
    bool hasDocument() const { return bool(_pdfController); }

    QString counterText() const;
    NeuIconButton *previousButton() const { return m_previous; }
    NeuIconButton *nextButton() const { return m_next; }
    PdfPageView *pageView() const { return m_view; }
    QLabel *failureLabel() const { return m_failure; }
    // How many page renderings have been shown (tests wait for them).
    int renderedCount() const { return m_rendered; }

    // Shows page `page` (counted from 1), within the document's pages.
    void jumpToPage(int page);

Q_SIGNALS:
    // "Error loading PDF: " and the reason.
    void loadFailed(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Opened;
    QCoro::Task<> _reloadPdf();
    QCoro::Task<> renderCurrentPage();
    void requestRender();
    void redraw();
    QWidget *buildControlBar();

    QString m_path;
    std::shared_ptr<PdfDocument> _pdfController;
    int _pageCount = 0;
    int _currentPage = 1;
    bool _isLoading = true;

    bool m_rendering = false;
    bool m_renderAgain = false;
    int m_rendered = 0;

    QStackedLayout *m_stack;
    ui::Spinner *m_spinner;
    QLabel *m_failure;
    QWidget *m_content;
    PdfPageView *m_view;
    NeuIconButton *m_previous;
    NeuIconButton *m_next;
    QLabel *m_counter;
};

} // namespace quillmark
