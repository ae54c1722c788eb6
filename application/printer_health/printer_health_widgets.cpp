// The views of a run's result: the summary card of failed steps and the
// detail view with the friendly reading.

#include "printer_health/printer_health_widgets.h"

#include "platform/launcher/url_launcher.h"
#include "printer_health/format_utils.h"
#include "printer_health/health_verdict.h"
#include "printer_health/platform_texts.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/record_keys.h"
#include "printer_health/report_processing.h"
#include "ui/colors.h"
#include "ui/flow_layout.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "widget/nothing_to_open_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmark {

using ui::iconLabel;
using ui::makeLabel;

namespace {

// Turns a fact of either shape into one line of text: a list holding "printer" and "scanner"
// becomes "printer, scanner", and a single value goes through QVariant's own text conversion.
QString valueText(const QVariant &value)
{
    if (const auto list = listOf(value)) {
        QStringList texts;
        for (const QVariant &item : *list)
            texts << item.toString();
        return texts.join(QStringLiteral(", "));
    }
    return value.toString();
}

// A pill: an icon, a small grey caption and a bold value.
QWidget *factPill(char16_t icon, const QString &caption, const QString &value,
                  ui::TextColour valueColour = ui::ThemeRole::OnSurface)
{
    auto *pill = new ThemedPanel(ui::ThemeRole::Surface, 10, true);
    pill->setObjectName(QStringLiteral("factPill"));
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 6, 12, 6);
    row->setSpacing(8);
    // A zero icon means none was asked for, and the pill then starts with its texts.
    if (icon)
        row->addWidget(iconLabel(icon, 18, valueColour));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(makeLabel(caption, 11, QFont::Normal, ui::ThemeRole::OnSurfaceMuted));
    auto *valueLabel = makeLabel(value, 14, QFont::Bold, valueColour);
    // The caption doubles as the value label's object name, so a value can be looked up by the
    // caption above it. Rewording a caption therefore changes that name too.
    valueLabel->setObjectName(caption);
    texts->addWidget(valueLabel);
    row->addLayout(texts);
    return pill;
}

// The queue a run read; empty when it read none.
QString queueNameOf(const PrinterReport &report)
{
    // The target info may be absent or not a record, and the record may lack a name. Both cases
    // end in an empty string, which detailTitle takes as "nothing was read".
    const std::optional<Record> target = recordOf(report.metrics.value(keys::targetInfo));
    return target ? textOf(target->value(keys::printerName)).value_or(QString()) : QString();
}

// More supply tiles than a printer has: the rest are only counted.
constexpr int kMostSupplyTiles = 24;

} // namespace

// The settings list is tried first, then the network list, and anything left over, unknown ids
// included, is answered by running the check again. A ping step with a web page gives OpenWebPage.
// The same step without one falls through to RunAgain, as there is no page to open.
FixAction fixActionFor(const QString &stepId, bool hasWebPage)
{
    static const QStringList settings = {QStringLiteral("spooler"),     steps::driverPresent,
                                         QStringLiteral("permissions"), QStringLiteral("openprinter"),
                                         QStringLiteral("enum"),        steps::printerStatus};
    static const QStringList network = {steps::ping,  steps::printPort, steps::port9100,
                                        steps::webUi, steps::snmpTools, steps::printerAttention};
    if (settings.contains(stepId))
        return FixAction::OpenPrinterSettings;
    if (network.contains(stepId) && hasWebPage)
        return FixAction::OpenWebPage;
    return FixAction::RunAgain;
}

// The steps are sorted and the panels built once, here, so the card shows the run as it stood at
// construction. The model and the launcher are held by reference and used again on later clicks,
// so both must outlive the card.
PrinterHealthSummaryCard::PrinterHealthSummaryCard(PrinterHealthViewModel &model, UrlLauncher &launcher,
                                                   QWidget *parent, QueueFixes queueFixes)
    : QWidget(parent), m_model(model), m_launcher(launcher), m_queueFixes(std::move(queueFixes))
{
    setObjectName(QStringLiteral("summaryCard"));
    QList<DiagnosticStep> critical;
    QList<DiagnosticStep> warning;
    for (const DiagnosticStep &step : model.diagnosticsSteps()) {
        if (step.status == StepStatus::done)
            continue;
        // The pointer may be null for a step without a hint. Such a step counts as not important
        // in the sense used here, so its failure is critical.
        const StepHint *hint = stepHint(step.id);
        const bool important = hint && hint->importance == QLatin1String("important");
        // Only a failed step can be critical. A failed step whose hint says "important" goes to
        // the warnings, and so does any step that is neither done nor failed, such as one the run
        // never finished.
        if (step.status == StepStatus::failed && !important)
            critical << step;
        else
            warning << step;
    }
    // The ids are kept in the order of the panels' entries, so criticalIds() and warningIds() list
    // the steps as they are shown.
    for (const DiagnosticStep &step : critical)
        m_critical << step.id;
    for (const DiagnosticStep &step : warning)
        m_warning << step.id;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(makeLabel(QStringLiteral("Summary"), 18, QFont::Bold, Qt::white));
    if (!critical.isEmpty())
        column->addWidget(panel(QStringLiteral("Critical"), ui::colors::statusRed, ui::icons::error, critical));
    if (!warning.isEmpty())
        column->addWidget(panel(QStringLiteral("Warning"), ui::colors::statusOrange, ui::icons::warning, warning));
    if (critical.isEmpty() && warning.isEmpty())
        column->addWidget(
            makeLabel(QStringLiteral("No warnings or critical issues found"), 14, QFont::Normal, Qt::white));
}

// The search goes down through the panels, so the entries of both are returned together. Any other
// FluentExpander placed inside the card would turn up here as well.
QList<FluentExpander *> PrinterHealthSummaryCard::entries() const
{
    return findChildren<FluentExpander *>();
}

// Builds one group: a heading in the status colour, then per step an accent bar beside an
// expander. The expander's body holds the step's detail, the hint's explanation and fix where
// there are any, and the "Fix now" row, which is present even without a hint.
QWidget *PrinterHealthSummaryCard::panel(const QString &title, QRgb status, char16_t icon,
                                         const QList<DiagnosticStep> &steps)
{
    auto *panel = new ThemedPanel(ui::ThemeRole::SurfaceTint, 12, false, this);
    panel->setObjectName(title + QStringLiteral("Panel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->addWidget(inStatusColour(iconLabel(icon, 20, ui::ThemeRole::OnSurface), status));
    heading->addWidget(inStatusColour(makeLabel(title, 16, QFont::Bold, ui::ThemeRole::OnSurface), status), 1);
    column->addLayout(heading);

    const QColor colour = QColor::fromRgba(status);
    // The accent bar is slightly see-through, 242 of 255 or about 95 percent, while the expander
    // gets the full colour. That is why a copy is changed and not the colour itself.
    QColor bar = colour;
    bar.setAlpha(242);
    const Record details = m_model.friendlyDetails();
    const bool hasWebPage = !isNull(details.value(QStringLiteral("webpage")));
    for (const DiagnosticStep &step : steps) {
        QList<QWidget *> body;
        // The detail is drawn in red in the Warning panel too; only the icons, the heading and the
        // accent follow the panel's own status.
        if (!step.detail.isEmpty())
            body << inStatusColour(makeLabel(step.detail, 13, QFont::Bold, ui::ThemeRole::OnSurface),
                                   ui::colors::statusRed);
        const std::optional<StepHint> hint = stepHintFor(step.id, details);
        if (hint) {
            auto *explanation = makeLabel(hint->explanation, 13, QFont::Normal, ui::ThemeRole::OnSurface);
            explanation->setWordWrap(true);
            body << explanation;
            if (!hint->fix.isEmpty()) {
                auto *fix = makeLabel(QStringLiteral("How to fix: ") + hint->fix, 13, QFont::Normal,
                                      ui::ThemeRole::OnSurfaceMuted);
                fix->setWordWrap(true);
                body << fix;
            }
        }
        auto *fixNow = new ui::GradientButton(QStringLiteral("Fix now"), ui::icons::build);
        fixNow->setObjectName(QStringLiteral("fixNow_") + step.id);
        fixNow->setTextPixelSize(12, 700);
        // The tooltip tests the choices in the order fix() acts on them: resume, then cancelling
        // jobs, then the step's general action. With both queue fixes set, the text speaks of
        // resuming and the click resumes. A change of order in queueFixFor() or fix() has to be
        // made here as well, or the button would promise one thing and do another.
        const bool queueFix = bool(queueFixFor(step.id));
        fixNow->setToolTip(queueFix && m_queueFixes.resume ? QStringLiteral("Resume the printer, then check again")
                               : queueFix                  ? QStringLiteral("Cancel the stuck jobs (asks first)")
                               : fixActionFor(step.id, hasWebPage) == FixAction::OpenPrinterSettings
                               ? QStringLiteral("Open the system's printer settings")
                               : fixActionFor(step.id, hasWebPage) == FixAction::OpenWebPage
                               ? QStringLiteral("Open the printer's web page")
                               : QStringLiteral("Run the check again"));
        // The click comes long after this loop has ended, so the handler needs its own copy of the
        // id and not a reference into the list of steps.
        const QString id = step.id;
        // The notice needs to know beforehand what could turn out to be missing. Steps that open
        // neither a page nor the settings also get the PrinterSettings kind, but for them fix()
        // returns true, so nothing is reported as missing.
        auto *notice = new NothingToOpenNotice(fixActionFor(step.id, hasWebPage) == FixAction::OpenWebPage
                                                   ? NothingToOpenNotice::Missing::Browser
                                                   : NothingToOpenNotice::Missing::PrinterSettings);
        // The card is the connection's context object, so the handler is dropped along with it.
        // The result of fix() tells the notice whether something opened, and the address goes with
        // it for the case where nothing did.
        connect(fixNow, &QAbstractButton::clicked, this,
                [this, id, notice] { notice->showUnless(fix(id), fixAddress(id)); });
        auto *fixRow = new QWidget;
        auto *fixLayout = new QHBoxLayout(fixRow);
        fixLayout->setContentsMargins(0, 4, 0, 0);
        fixLayout->addWidget(fixNow);
        // The notice takes ten parts of the spare width against the stretch's one, which leaves
        // its text room while the button stays at the left.
        fixLayout->addWidget(notice, 10);
        fixLayout->addStretch(1);
        body << fixRow;

        auto *header = new QWidget;
        auto *headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        headerRow->addWidget(inStatusColour(iconLabel(icon, 18, ui::ThemeRole::OnSurface), status));
        headerRow->addWidget(makeLabel(step.label, 14, QFont::DemiBold, ui::ThemeRole::OnSurface), 1);

        auto *entry = new QWidget;
        auto *entryRow = new QHBoxLayout(entry);
        entryRow->setContentsMargins(0, 0, 0, 0);
        entryRow->setSpacing(8);
        auto *accent = new QFrame;
        accent->setFixedWidth(4);
        // The colour is written with its alpha first, as style sheets read eight-digit colours:
        // 242 becomes the leading "f2". The default form of name() has no alpha and would draw the
        // bar solid.
        accent->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(bar.name(QColor::HexArgb)));
        entryRow->addWidget(accent);
        auto *expander = new FluentExpander(header, body, colour);
        expander->setObjectName(QStringLiteral("entry_") + step.id);
        entryRow->addWidget(expander, 1);
        column->addWidget(entry);
    }
    return panel;
}

// Returns an empty function, which callers test as false, for other steps and when neither fix is
// set. Resuming wins when both are set.
std::function<void()> PrinterHealthSummaryCard::queueFixFor(const QString &stepId) const
{
    // A stopped queue fails the printer's status and a refusing one asks for
    // attention; resuming it is the fix, and with the queue running, the jobs
    // stuck under it are.
    if (stepId != steps::printerStatus && stepId != steps::printerAttention)
        return {};
    return m_queueFixes.resume ? m_queueFixes.resume : m_queueFixes.cancelJobs;
}

// The queue's own fix comes first and ends the matter, so a step that has one never reaches the
// launcher. Otherwise the details are read afresh, and the action follows what the model knows at
// the click.
bool PrinterHealthSummaryCard::fix(const QString &stepId)
{
    if (const std::function<void()> queueFix = queueFixFor(stepId)) {
        queueFix();
        return true;
    }
    const Record details = m_model.friendlyDetails();
    switch (fixActionFor(stepId, !isNull(details.value(QStringLiteral("webpage"))))) {
    case FixAction::OpenPrinterSettings:
        // The launcher's answer is passed on as it is: false means nothing opened, and the click
        // handler hands that to the notice.
        return m_launcher.openPrinterSettings(fixAddress(stepId));
    case FixAction::OpenWebPage:
        return m_launcher.openUrl(fixAddress(stepId));
    case FixAction::RunAgain: {
        // A QCoro task starts running when it is called, so the check is under way before this
        // function returns. True here says the run was started, not how it ended.
        QCoro::Task<> run = m_model.runHealthCheck();
        Q_UNUSED(run); // runs on; the page follows the model
        return true;
    }
    }
    // The switch covers every action; this return is for the language's sake, since an enum can
    // hold a value outside its named ones.
    return true;
}

// Has to pick the same action as fix() by the same tests, because the two are called side by side
// and the address is shown for what fix() tried to open. An empty address means the fix has
// nothing to open.
QUrl PrinterHealthSummaryCard::fixAddress(const QString &stepId) const
{
    if (queueFixFor(stepId))
        return {};
    const Record details = m_model.friendlyDetails();
    const QVariant webpage = details.value(QStringLiteral("webpage"));
    switch (fixActionFor(stepId, !isNull(webpage))) {
    case FixAction::OpenPrinterSettings:
        // Before a first run there is no report to take the queue's name from, so the presence
        // test must come before the dereference. The settings page is then worked out from the
        // details and an empty name.
        return printerSettingsPage(details, m_model.lastReport() ? queueNameOf(*m_model.lastReport()) : QString());
    case FixAction::OpenWebPage:
        return QUrl(webpage.toString());
    case FixAction::RunAgain:
        return {};
    }
    return {};
}

// --- detail view ----------------------------------------------------------

namespace {

// The printer the detail view is about, by its queue's name: the queue the
// run read, else the one it was asked to read; a run that had none says so
// rather than name another.
QString detailTitle(const PrinterReport &report, const QString &checkedPrinter)
{
    // If "Office" was asked for and the run read "Lobby", the title is "Lobby". If the run read
    // nothing, it is "Office", and with no printer asked for either, the sentence saying so.
    QString read = queueNameOf(report);
    if (!read.isEmpty())
        return read;
    return checkedPrinter.isEmpty() ? QStringLiteral("No printer was read") : checkedPrinter;
}

// The verdict the view shows: with a run summary, the run's; else the friendly
// status' own, when its severity has one.
struct ShownVerdict {
    // Empty when there is no summary and the severity maps to no verdict. The text is then made
    // from the severity word.
    std::optional<Verdict> verdict;
    QString severity;
    QString text;
};

// Settles severity, verdict and text in one place, so the badge in the header and the advice panel
// cannot disagree.
ShownVerdict shownVerdict(const Record &details, const std::optional<Record> &summary)
{
    ShownVerdict shown;
    shown.severity = textOf(details.value(keys::severity)).value_or(QStringLiteral("unknown"));
    // The first argument is left empty, so the count rests on the run's summary. The severity from
    // the details is not consulted when a summary exists.
    shown.verdict = summary ? countVerdict({}, summary).verdict : verdictOfSeverity(shown.severity);
    // The severity is rewritten from the verdict, because the badge and the advice icon are chosen
    // by severity. Without this, a summary judged critical could appear beside the icon of a
    // milder friendly status.
    if (shown.verdict)
        shown.severity = severityOf(*shown.verdict);
    // Without a verdict the severity itself is shown with its first letter raised, so "unknown"
    // reads "Unknown". An empty severity gets the fixed word, since a blank badge would tell
    // nothing.
    shown.text = shown.verdict      ? verdictText(*shown.verdict)
        : !shown.severity.isEmpty() ? shown.severity.left(1).toUpper() + shown.severity.mid(1)
                                    : QStringLiteral("Unknown");
    return shown;
}

// The layout is returned without a parent; the caller has to add it to another layout, which then
// takes it over along with the widgets in it.
QLayout *headerRow(const QString &titleText, const ShownVerdict &shown)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(iconLabel(ui::icons::print, 26, ui::ThemeRole::Emblem));
    // A printer's name can be long: cut with an ellipsis (whole in the
    // tooltip) rather than pushing the badge off the card.
    auto *title = ui::makeElidedLabel(titleText, 18, QFont::Bold, ui::ThemeRole::OnSurface);
    title->setObjectName(QStringLiteral("detailTitle"));
    // The title gets all the spare width, which leaves the badge at its natural size at the right
    // edge.
    header->addWidget(title, 1);
    header->addWidget(new SeverityBadge(shown.severity, shown.text));
    return header;
}

// The key facts' pills, wrapping to the width they are given.
QWidget *keyFactsRow(const Record &details)
{
    // A pill is made for a fact the details contain, and a missing fact leaves no gap. With none
    // of the three present, the row is returned empty.
    auto *row = new ui::FlowBox(10);
    QLayout *facts = row->flow();
    if (details.contains(QStringLiteral("connectivity")))
        facts->addWidget(factPill(ui::icons::wifi, QStringLiteral("Connectivity"),
                                  details.value(QStringLiteral("connectivity")).toString()));
    if (details.contains(QStringLiteral("supplies")))
        facts->addWidget(factPill(ui::icons::inventory, QStringLiteral("Supplies"),
                                  details.value(QStringLiteral("supplies")).toString()));
    if (details.contains(keys::lastChecked))
        facts->addWidget(factPill(ui::icons::schedule, QStringLiteral("Last checked"),
                                  formatTimestamp(details.value(keys::lastChecked))));
    return row;
}

// The suggestions that go with the printer's own status, one row each.
void addSuggestions(QVBoxLayout *adviceText, const Record &details)
{
    // With a label "Low toner", the suggestion "Order a cartridge" becomes "Printer status Low
    // toner: Order a cartridge". Without a label the suggestion stands alone.
    const QString statusLabel = textOf(details.value(keys::friendlyLabel)).value_or(QString());
    for (const QString &suggestion : textListOf(details.value(QStringLiteral("suggestions")))) {
        auto *line = iconLabel(ui::icons::lightbulb, 14, ui::ThemeRole::OnSurfaceMuted);
        auto *suggestionRow = new QHBoxLayout;
        suggestionRow->addWidget(line);
        // Both texts go into one arg() call, which fills the two places in a single pass. Chained
        // calls would also replace a "%2" that happened to be part of the label.
        auto *text = makeLabel(
            statusLabel.isEmpty() ? suggestion : QStringLiteral("Printer status %1: %2").arg(statusLabel, suggestion),
            13, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
        text->setObjectName(QStringLiteral("suggestion"));
        text->setWordWrap(true);
        suggestionRow->addWidget(text, 1);
        adviceText->addLayout(suggestionRow);
    }
}

// What to do: the verdict's sentence in its colour, and the friendly status' advice.
QWidget *advicePanel(const Record &details, const ShownVerdict &shown)
{
    QRgb adviceColour = ui::colors::statusGreen;
    QString sentence = QStringLiteral("Your printer is in optimal condition and ready for reliable printing.");
    // Comparing the optional directly is fine when it is empty: the comparison is then false and
    // nothing is dereferenced.
    if (shown.verdict == Verdict::Critical) {
        adviceColour = ui::colors::statusRed;
        sentence = QStringLiteral("Printing is currently unavailable due to critical issues.");
    } else if (shown.verdict == Verdict::Good) {
        // Good is the middle level here, not the best one: it is drawn in orange and speaks of
        // minor concerns.
        adviceColour = ui::colors::statusOrange;
        sentence =
            QStringLiteral("Your printer is operational, but minor concerns may impact performance or print quality.");
    }
    auto *advice = new ThemedPanel(ui::ThemeRole::Surface, 12, false);
    advice->setObjectName(QStringLiteral("advicePanel"));
    auto *adviceRow = new QHBoxLayout(advice);
    adviceRow->setContentsMargins(12, 10, 12, 10);
    adviceRow->setSpacing(12);
    auto *dot = inStatusColour(iconLabel(severityIcon(shown.severity), 24, ui::ThemeRole::OnSurface), adviceColour);
    // Aligned to the top so the icon stays beside the verdict when the sentence or the suggestions
    // below it wrap.
    adviceRow->addWidget(dot, 0, Qt::AlignTop);
    auto *adviceText = new QVBoxLayout;
    adviceText->addWidget(
        inStatusColour(makeLabel(shown.text, 14, QFont::Bold, ui::ThemeRole::OnSurface), adviceColour));
    auto *sentenceLabel = makeLabel(sentence, 13, QFont::Normal, ui::ThemeRole::OnSurface);
    sentenceLabel->setObjectName(QStringLiteral("adviceSentence"));
    sentenceLabel->setWordWrap(true);
    adviceText->addWidget(sentenceLabel);
    addSuggestions(adviceText, details);
    adviceRow->addLayout(adviceText, 1);
    return advice;
}

// The supplies, one gauge each; an agent that lists hundreds of supplies gets
// the first few shown, and the rest said.
void addSupplies(QVBoxLayout *column, const PrinterReport &report, const Record &details)
{
    // Without a list of levels the whole section is left out, its heading included.
    const auto levels = listOf(details.value(keys::supplyLevels));
    if (!levels)
        return;
    const int count = int(levels->size());
    // Labels are matched to levels by position, so entry i of one belongs to entry i of the other.
    const QStringList labels = extractSupplyLabels(details, report, count);
    column->addWidget(makeLabel(QStringLiteral("Supplies"), 15, QFont::Bold, ui::ThemeRole::OnSurface));
    auto *tiles = new ui::FlowBox(6); // the tiles wrap to the width
    tiles->setObjectName(QStringLiteral("supplyTiles"));
    // The label is read with value(), which gives an empty string past the end of a shorter list,
    // and supplyName() gets the index along with it. The level is read with at(), which needs an
    // index in range; the count bounds the loop for that.
    for (int i = 0; i < qMin(count, kMostSupplyTiles); ++i)
        tiles->flow()->addWidget(
            new SupplyTile(supplyName(labels.value(i), QString(), i), supplyReadout(levels->at(i))));
    column->addWidget(tiles);
    // With 30 levels, 24 tiles are shown and the line says 6 more. With exactly 24 there is no
    // line.
    if (count > kMostSupplyTiles)
        column->addWidget(makeLabel(QStringLiteral("… and %1 more supplies").arg(count - kMostSupplyTiles), 12,
                                    QFont::Normal, ui::ThemeRole::OnSurfaceMuted));
}

} // namespace

// The report, the details and the summary are read during construction and not kept; the launcher
// is kept by reference for the settings button and must outlive the view. The view takes over
// `actions`, which becomes a child of its content when it is added to the column.
PrinterHealthDetail::PrinterHealthDetail(const PrinterReport &report, const Record &details,
                                         const std::optional<Record> &summary, UrlLauncher &launcher, QWidget *parent,
                                         QWidget *actions, const QString &checkedPrinter)
    : QWidget(parent), m_launcher(launcher)
{
    setObjectName(QStringLiteral("healthDetail"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(14);

    m_title = detailTitle(report, checkedPrinter);
    const ShownVerdict shown = shownVerdict(details, summary);
    m_verdict = shown.text;
    column->addLayout(headerRow(m_title, shown));
    column->addWidget(keyFactsRow(details));
    column->addWidget(makeLabel(QStringLiteral("What to do"), 15, QFont::Bold, ui::ThemeRole::OnSurface));
    column->addWidget(advicePanel(details, shown));
    // What can be done to the queue from here, right under the advice.
    if (actions)
        column->addWidget(actions);
    addSupplies(column, report, details);
    // A null result means there was nothing to show, so the column ends with the supplies.
    if (QWidget *advanced = buildAdvancedDiagnostics(report, details))
        column->addWidget(advanced);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionCard(content));
}

// Counts what is displayed: never more than kMostSupplyTiles, even when the printer reported more
// supplies.
QList<SupplyTile *> PrinterHealthDetail::supplyTiles() const
{
    return findChildren<SupplyTile *>();
}

QWidget *PrinterHealthDetail::buildAdvancedDiagnostics(const PrinterReport &report, const Record &details)
{
    // The friendly details are used when they name a driver or a port. Otherwise the run's target
    // info replaces them entirely; the two records are not merged, so the lines below come from
    // one source or the other.
    Record facts = details;
    if (!facts.contains(QStringLiteral("driver")) && !facts.contains(QStringLiteral("port")))
        facts = recordOf(report.metrics.value(keys::targetInfo)).value_or(Record{});
    // Logs alone are enough to build the section. The fact lines are then skipped one by one, as
    // their values are null.
    if (facts.isEmpty() && report.logs.isEmpty())
        return nullptr;

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(4);
    // The column is captured by reference, so pointing the variable at another layout redirects
    // the lines that follow. The lambda refers to locals and must not be kept beyond this
    // function.
    auto addLine = [&facts, &column](const QString &caption, const QString &key, bool timestamp = false) {
        const QVariant value = facts.value(key);
        if (isNull(value))
            return;
        const QString text = timestamp ? formatTimestamp(value) : valueText(value);
        if (text.trimmed().isEmpty())
            return; // a caption with nothing after it tells nothing (a scheduler names no print processor)
        // The caption in the muted colour, then the value: the value comes
        // from the printer, so both are plain-text labels, never markup.
        auto *line = new QWidget;
        // The row is named after the record's key and not its caption, so "Model: " is found as
        // "fact_model" whatever its wording.
        line->setObjectName(QStringLiteral("fact_") + key);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(ui::makeLabel(caption, 13, QFont::Normal, ui::ThemeRole::OnSurfaceMuted), 0, Qt::AlignTop);
        QLabel *valueLabel = ui::makeLabel(text, 13, QFont::Normal, ui::ThemeRole::OnSurface);
        valueLabel->setObjectName(QStringLiteral("factValue"));
        // Lets an address or an identifier be selected and copied with the mouse.
        valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(valueLabel, 1);
        column->addWidget(line);
    };

    auto *topRow = new QHBoxLayout;
    auto *identity = new QVBoxLayout;
    identity->setSpacing(4);
    auto *identityWidget = new QWidget;
    identityWidget->setLayout(identity);
    topRow->addWidget(identityWidget, 1);
    {
        // The identity lines belong beside the settings button, so the column is swapped for them
        // and put back afterwards. If it were not restored, all later facts would pile up at the
        // button's left instead of below it.
        QVBoxLayout *saved = column;
        column = identity;
        addLine(QStringLiteral("Manufacturer: "), QStringLiteral("manufacturer"));
        addLine(QStringLiteral("Model: "), QStringLiteral("model"));
        addLine(QStringLiteral("Categories: "), QStringLiteral("categories"));
        column = saved;
    }
    auto *settings = new ui::GradientButton(QStringLiteral("Open Printers settings"), ui::icons::settings);
    settings->setObjectName(QStringLiteral("openPrinterSettings"));
    settings->setTextPixelSize(12, 700);
    auto *notice = new NothingToOpenNotice(NothingToOpenNotice::Missing::PrinterSettings);
    // Worked out once and copied into the handler, as neither the details nor the report is kept
    // for a later click. It is based on the details passed in, even when the facts shown come from
    // the target info.
    const QUrl settingsPage = printerSettingsPage(details, queueNameOf(report));
    connect(settings, &QAbstractButton::clicked, this, [this, notice, settingsPage] {
        notice->showUnless(m_launcher.openPrinterSettings(settingsPage), settingsPage);
    });
    auto *settingsColumn = new QVBoxLayout;
    settingsColumn->addWidget(settings, 0, Qt::AlignRight);
    settingsColumn->addWidget(notice, 0, Qt::AlignRight);
    topRow->addLayout(settingsColumn);
    // Added even when all three identity lines were skipped, so the settings button is there
    // whenever the section is.
    column->addLayout(topRow);

    // The calls set the order on screen. A fact that is missing or blank takes no space, so this
    // list can name more keys than one platform supplies.
    addLine(QStringLiteral("Transport: "), QStringLiteral("transport"));
    addLine(QStringLiteral("IP address: "), keys::ipAddress);
    addLine(QStringLiteral("Resolved: "), keys::nameResolution);
    addLine(QStringLiteral("Asked over IPP: "), keys::ippDevice);
    addLine(QStringLiteral("Printer's reasons: "), keys::deviceStateReasons);
    addLine(QStringLiteral("TLS: "), keys::deviceTls);
    addLine(QStringLiteral("Supplies from: "), keys::supplySource);
    addLine(QStringLiteral("Connection: "), QStringLiteral("connectivity"));
    addLine(QStringLiteral("Last connected: "), keys::lastConnected, true);
    addLine(QStringLiteral("Unique identifier: "), QStringLiteral("unique_id"));
    // The more specific key is preferred when the facts contain it, and the row's object name
    // follows whichever key was used.
    addLine(QStringLiteral("Driver: "), facts.contains(keys::driverName) ? keys::driverName : QStringLiteral("driver"));
    addLine(QStringLiteral("Print processor: "), keys::printProcessor);
    addLine(QStringLiteral("Datatype: "), QStringLiteral("datatype"));
    addLine(QStringLiteral("Queued jobs: "), QStringLiteral("jobs"));
    addLine(QStringLiteral("Average PPM: "), keys::averagePpm);

    if (!report.logs.isEmpty()) {
        column->addSpacing(8);
        column->addWidget(makeLabel(QStringLiteral("Recent logs"), 14, QFont::Bold, ui::ThemeRole::OnSurface));
        // Keeps the newest 50 lines: of 120 lines the copy starts at index 70. A log of 30 would
        // give -20, which qMax raises to 0, so all of it is shown.
        const QStringList lastLines = report.logs.mid(qMax(0, int(report.logs.size()) - 50));
        // Stays unset when the facts hold no job information, which the terminal can tell apart
        // from a text such as "0".
        std::optional<QString> queue;
        if (!isNull(facts.value(QStringLiteral("jobs"))))
            queue = facts.value(QStringLiteral("jobs")).toString();
        // Created only when there are logs, so terminal() returns null otherwise and callers must
        // check. The widget tree owns the view; this member just points at it.
        m_terminal = new TerminalView(lastLines, 160, queue);
        column->addWidget(m_terminal);
    }

    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(iconLabel(ui::icons::tune, 20, ui::ThemeRole::OnSurface));
    headerRow->addWidget(makeLabel(QStringLiteral("Advanced diagnostics"), 15, QFont::Bold, ui::ThemeRole::OnSurface),
                         1);
    auto *expander = new NeuExpander(header, body);
    expander->setObjectName(QStringLiteral("advancedDiagnostics"));
    return expander;
}

} // namespace quillmark
