#pragma once

#include "Print/PrintingWidget.h"
#include "Print/print_choices.h"

#include <QAbstractButton>

#include <optional>

class QBoxLayout;
class QLabel;

namespace quillmark {

class PdfPreview;
class PlatformSettings;

namespace ui {
class ElidedLabel;
class NeuToggle;
} // namespace ui

// One choice of a segmented control: accent with white text while selected,
// the surface with accent text and a faint accent border otherwise.
class Segment : public QAbstractButton {
    Q_OBJECT
public:
    enum class Position { first, middle, last };
    Segment(const QString &label, Position position, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Position m_position;
};

// The five scaling choices side by side, one always selected.
class ScalingSegments : public QWidget {
    Q_OBJECT
public:
    explicit ScalingSegments(QWidget *parent = nullptr);
    void setChoice(ScalingChoice choice);
    ScalingChoice choice() const { return m_choice; }
    Segment *segment(ScalingChoice choice) const;

Q_SIGNALS:
    void chosen(quillmark::ScalingChoice choice);

private:
    ScalingChoice m_choice = ScalingChoice::fit;
    QList<std::pair<ScalingChoice, Segment *>> m_segments;
};

// The standard actions card: the settings card beside (from 800 px of inner
// width) or above the job's own controls: scaling, "Scale" (for Custom),
// copies and page range, collate, the chosen file with its preview, and the
// print buttons. Its three text fields keep their texts for the page's life;
// everything else it shows as it is told and reports as it is chosen.
class StandardActionsCard : public NeuCard {
    Q_OBJECT
public:
    static constexpr int kSideBySideWidth = 800;

    explicit StandardActionsCard(PlatformSettings *settings, QWidget *parent = nullptr);

    void setScaling(ScalingChoice choice);
    void setCollate(bool collate);
    // Shows the file's row and a preview of it (a new one for a new path).
    void setSelectedFile(const std::optional<QString> &path);

    bool isSideBySide() const;
    ScalingSegments *scalingControl() const { return m_scaling; }
    NeuInput *scaleInput() const { return m_scale; }
    NeuInput *copiesInput() const { return m_copies; }
    NeuInput *pageRangeInput() const { return m_pageRange; }
    ui::NeuToggle *collateToggle() const { return m_collate; }
    QWidget *fileRow() const { return m_fileRow; }
    ui::ElidedLabel *fileNameLabel() const { return m_fileName; }
    NeuIconButton *clearFileButton() const { return m_clearFile; }
    PdfPreview *preview() const { return m_preview; }
    QWidget *previewCard() const { return m_previewCard; }
    NeuButton *selectPdfButton() const { return m_selectPdf; }
    NeuButton *printButton() const { return m_print; }
    NeuButton *trackButton() const { return m_track; }

Q_SIGNALS:
    void scalingChosen(quillmark::ScalingChoice choice);
    void collateChosen(bool collate);
    void clearFileRequested();
    void selectFileRequested();
    void printRequested(const QString &copiesText, const QString &pageRangeString);
    void printAndTrackRequested();
    void previewFailed(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildActions();
    QWidget *buildCollateRow(QWidget *parent);
    QWidget *buildFileRow(QWidget *parent);
    void arrange(int innerWidth);
    void sizePreview();

    QBoxLayout *m_body;
    PlatformSettings *m_settings;
    QWidget *m_actions;
    ScalingSegments *m_scaling;
    NeuInput *m_scale;
    NeuInput *m_copies;
    NeuInput *m_pageRange;
    ui::NeuToggle *m_collate;
    QWidget *m_fileRow;
    ui::ElidedLabel *m_fileName;
    NeuIconButton *m_clearFile;
    QWidget *m_previewSlot;
    NeuCard *m_previewCard = nullptr;
    PdfPreview *m_preview = nullptr;
    NeuButton *m_selectPdf;
    NeuButton *m_print;
    NeuButton *m_track;
};

} // namespace quillmark
