/*
 * Lays out and paints the print page's main card and turns its clicks into signals. State flows
 * one way: a click only emits a signal, and the picture changes when the owner calls setScaling,
 * setCollate or setSelectedFile in response. The selected file decides whether the file row and
 * preview show and whether Print has an action. Width drives two further paths: the card's own
 * resize switches between stacked and side-by-side parts, and a resize of the actions column, seen
 * through an event filter, resizes the preview.
 */
#include "Print/standard_actions_card.h"

#include "Print/pdf_preview.h"
#include "Print/platform_settings.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "ui/neu_toggle.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace quillmark {

namespace {

constexpr int kSegmentHeight = 40;
constexpr qreal kPaperRatio = 1.414; // A-series height / width

} // namespace

Segment::Segment(const QString &label, Position position, QWidget *parent)
    : QAbstractButton(parent), m_position(position)
{
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setFont(ui::textFont(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Segment::sizeHint() const
{
    // The preferred width leaves 24 px around the text and the minimum only 8, so a row of
    // segments can shrink before paintEvent has to elide a label.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 24, kSegmentHeight};
}

QSize Segment::minimumSizeHint() const
{
    return {QFontMetrics(font()).horizontalAdvance(text()) + 8, kSegmentHeight};
}

void Segment::paintEvent(QPaintEvent *)
{
    const ui::neu::Theme &theme = ui::neu::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 6 is the 2 px above and 4 px below that the area leaves free, so the radius is half the
    // area's height and the ends are semicircles: 40 px high gives an area of 34 and a radius of
    // 17. The larger gap below leaves room for the shadow, drawn 2 px lower.
    const qreal radius = (height() - 6) / 2.0;
    // Round outer ends only: the first segment on its left, the last on its right.
    const QRectF area = QRectF(rect()).adjusted(1, 2, -1, -4);
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    // The shape starts rounded at both ends, and uniting it with a plain rectangle over one half
    // squares that end. A middle segment gets both rectangles and so becomes a full rectangle,
    // while the first keeps its left curve and the last its right one.
    if (m_position != Position::first)
        shape = shape.united([&] {
            QPainterPath left;
            left.addRect(area.adjusted(0, 0, -area.width() / 2, 0));
            return left;
        }());
    if (m_position != Position::last)
        shape = shape.united([&] {
            QPainterPath right;
            right.addRect(area.adjusted(area.width() / 2, 0, 0, 0));
            return right;
        }());
    QColor border = theme.accent;
    if (isChecked()) {
        // Elevation 2: a soft shadow below.
        painter.fillPath(shape.translated(0, 2), QColor(0, 0, 0, 40));
        painter.fillPath(shape, theme.accent);
        painter.setPen(QPen(border, 2));
    } else {
        painter.fillPath(shape, theme.surface);
        border.setAlphaF(0.3);
        painter.setPen(QPen(border, 1));
    }
    painter.drawPath(shape);
    if (hasFocus()) {
        QColor ring = theme.accent;
        ring.setAlphaF(0.5);
        painter.setPen(QPen(ring, 1, Qt::DotLine));
        // The ring sits 4 px inside the area, and its radius shrinks by the same 4 px (17 to 13)
        // so that its curve stays parallel to the outline.
        painter.drawRoundedRect(area.adjusted(4, 4, -4, -4), radius - 4, radius - 4);
    }
    painter.setPen(isChecked() ? QColor(Qt::white) : theme.accent);
    painter.setFont(font());
    painter.drawText(area, Qt::AlignCenter,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(area.width()) - 4));
}

ScalingSegments::ScalingSegments(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scalingSegments"));
    setAccessibleName(QStringLiteral("Scaling"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QList<Choice<ScalingChoice>> choices = scalingChoices();
    for (int i = 0; i < choices.size(); ++i) {
        const auto position = i == 0  ? Segment::Position::first
            : i == choices.size() - 1 ? Segment::Position::last
                                      : Segment::Position::middle;
        auto *segment = new Segment(choices[i].label, position, this);
        const ScalingChoice choice = choices[i].value;
        connect(segment, &QAbstractButton::clicked, this, [this, segment, choice] {
            // A checkable button has already toggled itself when clicked arrives, so this puts it
            // back to match m_choice. With fit selected, a click on custom unchecks custom again
            // and emits chosen(custom); it stays checked only once setChoice(custom) is called. A
            // click on the selected segment would otherwise leave none checked, and it still emits
            // chosen.
            segment->setChecked(m_choice == choice); // the owner decides
            Q_EMIT chosen(choice);
        });
        row->addWidget(segment);
        m_segments.append({choice, segment});
    }
    setChoice(ScalingChoice::fit);
}

void ScalingSegments::setChoice(ScalingChoice choice)
{
    m_choice = choice;
    // Visits each segment, not just the new one, because the buttons have no exclusive group: this
    // loop is what clears the previous selection.
    for (const auto &[value, segment] : m_segments)
        segment->setChecked(value == choice);
}

// Returns null when scalingChoices() did not offer the choice.
Segment *ScalingSegments::segment(ScalingChoice choice) const
{
    for (const auto &[value, segment] : m_segments)
        if (value == choice)
            return segment;
    return nullptr;
}

StandardActionsCard::StandardActionsCard(PlatformSettings *settings, QWidget *parent)
    : NeuCard(nullptr, nullptr, 16, parent), m_settings(settings)
{
    setObjectName(QStringLiteral("standardActionsCard"));
    m_body = new QBoxLayout(QBoxLayout::TopToBottom);
    m_body->setContentsMargins(0, 0, 0, 0);
    // The cast requires NeuCard to have installed a QVBoxLayout by the time its constructor
    // returns.
    static_cast<QVBoxLayout *>(layout())->addLayout(m_body);
    settings->setParent(this);
    m_body->addWidget(settings, 2, Qt::AlignTop);
    m_body->addWidget(buildActions(), 3, Qt::AlignTop);
    // Has to come after buildActions(), since arrange() sets size policies on m_actions. Width 0
    // selects the stacked form, which holds until a resize reports at least kSideBySideWidth.
    arrange(0);
}

QWidget *StandardActionsCard::buildActions()
{
    m_actions = new QWidget(this);
    // Resizes of this column, not of the card, drive sizePreview(), because the preview's size
    // depends on the column's width, which also changes when the arrangement switches.
    m_actions->installEventFilter(this);
    auto *column = new QVBoxLayout(m_actions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_scaling = new ScalingSegments(m_actions);
    connect(m_scaling, &ScalingSegments::chosen, this, &StandardActionsCard::scalingChosen);
    column->addWidget(m_scaling);
    m_scale = new NeuInput(QStringLiteral("Scale"), QStringLiteral("1.0"), m_actions);
    m_scale->hide();
    column->addWidget(m_scale);

    auto *fields = new QHBoxLayout;
    fields->setSpacing(16);
    m_copies = new NeuInput(QStringLiteral("Copies"), QStringLiteral("1"), m_actions);
    m_pageRange = new NeuInput(QStringLiteral("Page Range (e.g. 1-3, 5)"), QString(), m_actions);
    fields->addWidget(m_copies, 1);
    fields->addWidget(m_pageRange, 2);
    column->addLayout(fields);

    column->addWidget(buildCollateRow(m_actions));
    column->addWidget(buildFileRow(m_actions));
    m_previewSlot = new QWidget(m_actions);
    auto *slot = new QHBoxLayout(m_previewSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    m_previewSlot->hide();
    column->addWidget(m_previewSlot);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_selectPdf = new NeuButton(QStringLiteral("Select PDF"), ui::icons::folderOpen, NeuButton::Variant::secondary,
                                [this] { Q_EMIT selectFileRequested(); });
    m_print = new NeuButton(QStringLiteral("Print"), ui::icons::print, NeuButton::Variant::primary);
    for (NeuButton *button : {m_selectPdf, m_print}) {
        // Ignoring the size hints lets the equal stretch factors give both buttons the same width,
        // however long their texts are.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);
    m_track = new NeuButton(QStringLiteral("Print PDF and Track Status"), ui::icons::trackChanges,
                            NeuButton::Variant::outline, [this] { Q_EMIT printAndTrackRequested(); });
    m_track->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(m_track);
    // Sets the state without a file: row and preview hidden, Print without an action. It must stay
    // after the widgets above are created, as it uses the file row, the preview slot and the print
    // button.
    setSelectedFile(std::nullopt);
    return m_actions;
}

QWidget *StandardActionsCard::buildCollateRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    m_collate =
        new ui::NeuToggle(QStringLiteral("Collate copies"),
                          {ui::neu::fixedLightTheme().accent, ui::withAlpha(ui::neu::hint, 0.24), Qt::white}, row);
    connect(m_collate, &ui::NeuToggle::toggleRequested, this, &StandardActionsCard::collateChosen);
    line->addWidget(m_collate, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::kitLabel(QStringLiteral("Collate copies"), 14, QFont::DemiBold, ui::KitText::accent, row));
    texts->addWidget(
        ui::kitLabel(QStringLiteral("Enabled: (1,2,3), (1,2,3)"), 12, QFont::Normal, ui::KitText::caption, row));
    texts->addWidget(
        ui::kitLabel(QStringLiteral("Disabled: (1,1), (2,2), (3,3)"), 12, QFont::Normal, ui::KitText::caption, row));
    line->addLayout(texts, 1);
    return row;
}

QWidget *StandardActionsCard::buildFileRow(QWidget *parent)
{
    m_fileRow = new QWidget(parent);
    auto *row = new QHBoxLayout(m_fileRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel *icon = ui::iconLabel(ui::icons::pictureAsPdf, 22, QColor::fromRgba(ui::neu::accent), m_fileRow);
    ui::followKitText(icon, ui::KitText::accent);
    row->addWidget(icon);
    row->addWidget(ui::kitLabel(QStringLiteral("Selected PDF:"), 14, QFont::Bold, ui::KitText::accent, m_fileRow));
    m_fileName = ui::makeElidedLabel(QString(), 14, QFont::Normal, QColor::fromRgba(ui::neu::hint), m_fileRow);
    ui::followKitText(m_fileName, ui::KitText::caption);
    row->addWidget(m_fileName, 1);
    m_clearFile = new NeuIconButton(ui::icons::clear, QStringLiteral("Clear the selected PDF"), m_fileRow);
    // Only forwards the request; the row stays until setSelectedFile() is called with nullopt.
    connect(m_clearFile, &QAbstractButton::clicked, this, &StandardActionsCard::clearFileRequested);
    row->addWidget(m_clearFile);
    return m_fileRow;
}

void StandardActionsCard::setScaling(ScalingChoice choice)
{
    m_scaling->setChoice(choice);
    ui::setShown(m_scale, choice == ScalingChoice::custom);
}

void StandardActionsCard::setCollate(bool collate)
{
    m_collate->setValue(collate);
}

void StandardActionsCard::setSelectedFile(const std::optional<QString> &path)
{
    ui::setShown(m_fileRow, path.has_value());
    ui::setShown(m_previewSlot, path.has_value());
    m_fileName->setFullText(path ? fileNameFromPath(*path) : QString());
    if (path) {
        // The fields are read when the action runs, so the signal carries the texts as they are at
        // that moment, unparsed.
        m_print->setAction([this] { Q_EMIT printRequested(m_copies->text(), m_pageRange->text()); });
    } else {
        m_print->setAction({});
    }
    // Setting the same path again keeps the existing preview. Going from one path to another, or
    // to none, deletes the card and clears both pointers, so that the next block builds a preview
    // only where a path is set.
    if (m_preview && (!path || m_preview->path() != *path)) {
        delete m_previewCard;
        m_previewCard = nullptr;
        m_preview = nullptr;
    }
    if (path && !m_preview) {
        m_preview = new PdfPreview(*path);
        connect(m_preview, &PdfPreview::loadFailed, this, &StandardActionsCard::previewFailed);
        m_previewCard = new NeuCard(m_preview, nullptr, 0, m_previewSlot);
        m_previewSlot->layout()->addWidget(m_previewCard);
        m_previewSlot->layout()->setAlignment(m_previewCard, Qt::AlignHCenter);
        // The column may not be resized after this, so the event filter alone could leave a new
        // card without its size.
        sizePreview();
    }
}

void StandardActionsCard::sizePreview()
{
    if (!m_previewCard)
        return;
    // As tall as a sheet as wide as the column, within 140 to 260 px.
    const int height = qBound(140, qRound(m_actions->width() * kPaperRatio), 260);
    m_previewCard->setFixedSize(qRound(height / kPaperRatio), height);
}

bool StandardActionsCard::isSideBySide() const
{
    // The layout's direction is the only record of the current arrangement, so it cannot disagree
    // with what is shown.
    return m_body->direction() == QBoxLayout::LeftToRight;
}

void StandardActionsCard::arrange(int innerWidth)
{
    const bool sideBySide = innerWidth >= kSideBySideWidth;
    m_body->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_body->setSpacing(sideBySide ? 16 : 24);
    // Side by side the two parts share the width 2 : 3, whatever they hold.
    for (QWidget *part : {static_cast<QWidget *>(m_settings), m_actions})
        part->setSizePolicy(sideBySide ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void StandardActionsCard::resizeEvent(QResizeEvent *event)
{
    NeuCard::resizeEvent(event);
    // The 16 on each side matches the value passed to NeuCard in the constructor, and the two must
    // change together. A card 832 px wide has 800 inside and goes side by side; at 831 it stacks.
    // Rearranging only when the answer flips avoids resetting the layout on each resize step.
    const int inner = event->size().width() - 2 * 16;
    if (isSideBySide() != (inner >= kSideBySideWidth))
        arrange(inner);
}

bool StandardActionsCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_actions && event->type() == QEvent::Resize)
        sizePreview();
    // The resize is only observed; passing it on lets the column handle it as usual.
    return NeuCard::eventFilter(watched, event);
}

} // namespace quillmark
