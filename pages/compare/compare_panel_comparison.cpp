// The comparison card of the "Motor and flight" page: the chosen pair's outcome rows, caveats,
// thrust and altitude curves and the inputs that differ.
#include "pages/compare/compare_panel.h"

#include "ui/curve_points.h"
#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "pages/compare/compare_rows.h"
#include "pages/compare/compare_tables.h"
#include "project/units.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>

#include <vector>

#include <algorithm>

namespace thlm {

namespace {

// Records hold thrust in newtons and altitude in metres; showComparison multiplies by these
// factors only when the unit system is not SI. For example 100 N is drawn as about 22.5 lbf, and
// 100 m as about 328 ft.
constexpr double kLbfPerNewton = 0.2248089430997105;
constexpr double kFeetPerMetre = 3.280839895013123;

QLabel* noteLabel(const QString& text = QString())
{
    QLabel* label = uiSubtitleLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The size hint comes from 28 characters and not from the longest item, so a long record name
// cannot push the card wider. The expanding policy then lets the two boxes share the width that is
// really there.
QComboBox* pairCombo()
{
    auto* combo = new QComboBox;
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(28);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

// An empty motor list stands for a record without a flight, so the tooltip says so in words. The
// legend uses motorsSuffix in showComparison instead, which adds nothing in that case.
QString joinedMotors(const KeptResult& r)
{
    return r.motorsFlown.isEmpty() ? QStringLiteral("no flight") : QStringList(r.motorsFlown).join(QStringLiteral("; "));
}

// Decides whether a record has a designed motor to draw: a record with this engine type gets no
// thrust curve, and a note in place of it.
bool isVehicleFlight(const KeptResult& r)
{
    return r.engineType == QLatin1String("vehicle_flight");
}

// Copies the lists into vectors for previousSolveSeries, then sets the name afterwards so that the
// legend carries the record's name whatever name the helper gave. The scale turns stored SI values
// into the unit shown.
SimpleChartSeries baselineSeries(const QList<double>& x, const QList<double>& y, double scale, const QString& name)
{
    SimpleChartSeries series = previousSolveSeries(std::vector<double>(x.begin(), x.end()),
                                                   std::vector<double>(y.begin(), y.end()), scale);
    series.name = name;
    return series;
}

SimpleChartSeries candidateSeries(const QList<double>& x, const QList<double>& y, double scale, const QString& name)
{
    SimpleChartSeries series;
    series.name = name;
    series.points = curvePoints(x, y, scale);
    return series;
}

// The caveats label holds rich text; passing it through a document drops the markup, so
// resultsText can give readable lines.
QString plainText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

}  // namespace

// Creates the widgets and their connections but puts no records in them: the boxes start empty and
// showComparison supplies the content later. The card is returned for the caller to place in a
// page, and resultsText relies on the card having a parent.
QWidget* ComparePanel::buildComparisonCard()
{
    QVBoxLayout* body = nullptr;
    QWidget* card = uiCard(QStringLiteral("Comparison"),
                           QStringLiteral("Difference is candidate less baseline, in the values' unit; % is of the "
                                          "baseline's magnitude. No row is marked better or worse."),
                           body);
    auto* choice = new QHBoxLayout;
    baselineCombo = pairCombo();
    candidateCombo = pairCombo();
    choice->addWidget(new QLabel(QStringLiteral("Baseline")));
    choice->addWidget(baselineCombo, 1);
    choice->addSpacing(12);
    choice->addWidget(new QLabel(QStringLiteral("Candidate")));
    choice->addWidget(candidateCombo, 1);
    body->addLayout(choice);
    presentReasonLabel = noteLabel();
    body->addWidget(presentReasonLabel);
    noticeLabel = noteLabel();
    body->addWidget(noticeLabel);

    // Everything that makes sense only for a valid pair goes in this one widget, so showComparison
    // can hide it in a single call. The two boxes and the notice stay outside it, so the reader
    // still sees the reason and can choose another pair.
    comparisonArea = new QWidget;
    auto* area = new QVBoxLayout(comparisonArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(8);
    caveatCountLabel = noteLabel();
    area->addWidget(caveatCountLabel);
    differenceTable = makeCompareTable({QStringLiteral("Outcome"), QStringLiteral("Baseline"),
                                        QStringLiteral("Candidate"),
                                        QStringLiteral("Difference (candidate \u2212 baseline)"), QStringLiteral("%")});
    differenceTable->setSelectionMode(QAbstractItemView::NoSelection);
    keepDifferenceHeadersWhole(differenceTable);
    area->addWidget(differenceTable);
    auto* charts = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    thrustChart = new SimpleLineChart;
    thrustChart->setMinimumHeight(240);
    thrustChart->setTitle(QStringLiteral("Designed motor thrust against time"));
    left->addWidget(thrustChart, 1);
    thrustNotesLabel = noteLabel();
    left->addWidget(thrustNotesLabel);
    charts->addLayout(left, 1);
    altitudeChart = new SimpleLineChart;
    altitudeChart->setMinimumHeight(240);
    altitudeChart->setTitle(QStringLiteral("Altitude against time, to apogee"));
    charts->addWidget(altitudeChart, 1);
    area->addLayout(charts);
    caveatsLabel = noteLabel();
    // Fixed as rich text, not left to Qt's guess from the content, because resultsText reads this
    // label back as HTML.
    caveatsLabel->setTextFormat(Qt::RichText);
    area->addWidget(caveatsLabel);
    warningsToggle = new QToolButton;
    warningsToggle->setCheckable(true);
    warningsToggle->setText(QStringLiteral("Show the warnings of the solves"));
    area->addWidget(warningsToggle);
    warningsLabel = noteLabel();
    // Starts hidden to agree with the toggle, which starts unchecked; no toggled signal comes
    // until its first change.
    warningsLabel->setVisible(false);
    area->addWidget(warningsLabel);
    area->addWidget(new QLabel(QStringLiteral("<b>Inputs that differ, by project-file field (values in SI as stored)</b>")));
    area->addWidget(noteLabel(QStringLiteral("The project's name, customer and notes are not compared. A list of "
                                             "numbers (a curve or a table) that differs is one line.")));
    inputsTable = makeCompareTable({QStringLiteral("Field"), QStringLiteral("Baseline"), QStringLiteral("Candidate")});
    inputsTable->setSelectionMode(QAbstractItemView::NoSelection);
    area->addWidget(inputsTable);
    body->addWidget(comparisonArea);

    connect(warningsToggle, &QToolButton::toggled, this, [this](bool on) {
        warningsToggle->setText(on ? QStringLiteral("Hide the warnings of the solves")
                                   : QStringLiteral("Show the warnings of the solves"));
        // The text is tested too, so that opening the toggle for a pair without warnings shows no
        // blank label. showComparison applies the same two conditions when the pair changes.
        warningsLabel->setVisible(on && !warningsLabel->text().isEmpty());
    });
    const auto changed = [this]() {
        // Clearing and refilling a box also emits currentIndexChanged. Without this test the
        // comparison would run on half-filled lists, and candidateFellOnBaseline would be cleared
        // as though the user had chosen.
        if (filling)
            return;
        candidateFellOnBaseline = false;  // the pair shown is now the user's
        showComparison();
    };
    connect(baselineCombo, &QComboBox::currentIndexChanged, this, changed);
    connect(candidateCombo, &QComboBox::currentIndexChanged, this, changed);
    // Picking the item already shown changes no index, but is a choice all the same.
    const auto chosen = [this]() { candidateFellOnBaseline = false; };
    // Qt emits activated only for a choice made in the box itself, not for an index set by code,
    // so this handler needs no test of filling.
    connect(baselineCombo, &QComboBox::activated, this, chosen);
    connect(candidateCombo, &QComboBox::activated, this, chosen);
    return card;
}

// Looks up the chosen pair through entry, settles the notice, and for a valid pair refills every
// part of the comparison area. The two pointers lead into this panel's state, so they hold only
// while state is unchanged and must not be kept after the call. Values are scaled as they are
// drawn, so a change of unit system shows only after another call.
void ComparePanel::showComparison()
{
    const KeptResult* baseline = entry(baselineCombo->currentData().toString());
    const KeptResult* candidate = entry(candidateCombo->currentData().toString());
    QString message;
    // The present result counts as one. One kept record plus a present result makes 2 and goes on
    // to the pair test; one kept record alone makes 1 and asks for a second. The empty test comes
    // first, so a present result with nothing kept asks for a baseline to be kept.
    const size_t results = state.records.size() + (state.hasPresent ? 1 : 0);
    if (state.records.empty())
        message = QStringLiteral("Keep a result first: it is the baseline the next solve is compared with.");
    else if (results < 2)
        message = QStringLiteral("A second result is needed: solve the present inputs (it is then offered as the "
                                 "candidate), or keep another result.");
    else if (baseline && candidate && baseline == candidate)
        message = QStringLiteral("The baseline and the candidate are the same record: choose another candidate.");
    noticeLabel->setText(message);
    noticeLabel->setVisible(!message.isEmpty());
    // A key that entry cannot find gives null, which hides the area even when no notice explains
    // it. The null tests must pass before the pointers are dereferenced below. Comparing addresses
    // is enough to find a record paired with itself, as entry returns the same element for the
    // same key.
    const bool valid = baseline && candidate && baseline != candidate && message.isEmpty();
    comparisonArea->setVisible(valid);
    if (!valid)
        return;

    fillDifferenceTable(differenceTable, compareRows(baseline->rows, candidate->rows));

    const QList<CompareCaveat> caveats = compareCaveats(*baseline, *candidate);
    showCaveats(caveatsLabel, caveats);
    caveatCountLabel->setText(caveats.isEmpty() ? QString()
                                                : QStringLiteral("Caveats for this comparison: %1, listed under the "
                                                                 "charts.")
                                                      .arg(QString::number(caveats.size())));
    caveatCountLabel->setVisible(!caveats.isEmpty());
    // Only caveats with a detail go here, each as its text, a line break and the detail, with a
    // blank line between blocks. The caveat count above includes those without a detail, so the
    // two numbers can differ.
    QStringList warnings;
    for (const CompareCaveat& caveat : caveats)
        if (!caveat.detail.isEmpty())
            warnings.append(caveat.text + QLatin1Char('\n') + caveat.detail);
    warningsToggle->setVisible(!warnings.isEmpty());
    warningsLabel->setText(warnings.join(QStringLiteral("\n\n")));
    // The toggle keeps its position from pair to pair, so warnings opened for one pair stay open
    // for the next one that has some.
    warningsLabel->setVisible(!warnings.isEmpty() && warningsToggle->isChecked());

    // The present result is known by its address in state, not by its name or id, so a kept record
    // with a similar name is not mistaken for it.
    const bool present = candidate == &state.present;
    const QString baselineName = baseline->name;
    const QString candidateName = present ? QStringLiteral("Present result (not kept)") : candidate->name;
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;

    const double force = si ? 1.0 : kLbfPerNewton;
    thrustChart->setAxisTitles(QStringLiteral("Time (s)"),
                               QStringLiteral("Thrust (%1)").arg(si ? QStringLiteral("N") : QStringLiteral("lbf")));
    QList<SimpleChartSeries> thrust;
    // A vehicle flight adds no series. With one such record the chart shows the other's curve
    // alone; with two, the chart is hidden and a note stands in its place.
    if (!isVehicleFlight(*baseline))
        thrust.append(baselineSeries(baseline->thrustTimeS, baseline->thrustN, force,
                                     QStringLiteral("Baseline: ") + baselineName));
    if (!isVehicleFlight(*candidate))
        thrust.append(candidateSeries(candidate->thrustTimeS, candidate->thrustN, force,
                                      QStringLiteral("Candidate: ") + candidateName));
    thrustChart->setSeries(thrust);
    const bool anyDesigned = !isVehicleFlight(*baseline) || !isVehicleFlight(*candidate);
    thrustChart->setVisible(anyDesigned);
    thrustChart->setToolTip(QStringLiteral("Baseline: %1.\nCandidate: %2.").arg(baseline->thrustBasis,
                                                                                  candidate->thrustBasis));
    QStringList notes;
    if (anyDesigned) {
        // Adds at most one line per record. The vehicle flight test comes first because such a
        // record has no curve to explain; a record flown on a motor file has one, but it is not
        // the motor behind its altitude curve. Other records need no note.
        const auto note = [&notes](const KeptResult& r, const QString& name) {
            if (isVehicleFlight(r))
                notes.append(QStringLiteral("%1: no designed motor, so no curve here.").arg(name));
            else if (r.flownOnMotorFile())
                notes.append(QStringLiteral("%1: flown on %2; the curve is the project's designed motor, not the motor "
                                            "flown.")
                                 .arg(name, QStringList(r.motorsFlown).join(QStringLiteral("; "))));
        };
        note(*baseline, baselineName);
        note(*candidate, candidateName);
    } else {
        notes.append(QStringLiteral("Designed motor thrust against time: not drawn. These records have no designed "
                                    "motor."));
    }
    thrustNotesLabel->setText(notes.join(QLatin1Char('\n')));
    thrustNotesLabel->setVisible(!notes.isEmpty());

    const double height = si ? 1.0 : kFeetPerMetre;
    altitudeChart->setAxisTitles(QStringLiteral("Time (s)"), si ? QStringLiteral("Altitude (m)")
                                                                : QStringLiteral("Altitude (ft)"));
    altitudeChart->setEmptyText(QStringLiteral("Neither record has a solved flight."));
    const auto motorsSuffix = [](const KeptResult& r) {
        return r.motorsFlown.isEmpty() ? QString()
                                       : QStringLiteral(" (%1)").arg(QStringList(r.motorsFlown).join(QStringLiteral("; ")));
    };
    // A record without flight times adds no series; when neither has any, the chart is left with
    // no series and the empty text set above applies.
    QList<SimpleChartSeries> altitude;
    if (!baseline->flightTimeS.isEmpty())
        altitude.append(baselineSeries(baseline->flightTimeS, baseline->altitudeM, height,
                                       QStringLiteral("Baseline: ") + baselineName + motorsSuffix(*baseline)));
    if (!candidate->flightTimeS.isEmpty())
        altitude.append(candidateSeries(candidate->flightTimeS, candidate->altitudeM, height,
                                        QStringLiteral("Candidate: ") + candidateName + motorsSuffix(*candidate)));
    altitudeChart->setSeries(altitude);
    altitudeChart->setToolTip(QStringLiteral("The flight of the motor flown. Baseline: %1. Candidate: %2.")
                                  .arg(joinedMotors(*baseline), joinedMotors(*candidate)));

    const QList<InputDifference> differences = inputDifferences(baseline->inputs, candidate->inputs);
    // An earlier pair without differences leaves its single row spanning all three columns.
    // Clearing the spans first makes sure that the first difference of this pair gets its three
    // separate cells.
    inputsTable->clearSpans();
    inputsTable->setRowCount(0);
    for (const InputDifference& d : differences) {
        const int r = inputsTable->rowCount();
        inputsTable->insertRow(r);
        inputsTable->setItem(r, 0, compareItem(d.path));
        inputsTable->setItem(r, 1, compareItem(d.baseline));
        // A whole list takes one line, so the suffix states that the contents differ even where
        // the two cells would read the same.
        inputsTable->setItem(r, 2, compareItem(d.kind == QLatin1String("array") ? d.candidate + QStringLiteral(", differs")
                                                                                 : d.candidate));
    }
    if (differences.isEmpty()) {
        inputsTable->insertRow(0);
        inputsTable->setItem(0, 0, compareItem(QStringLiteral("No input differs.")));
        inputsTable->setSpan(0, 0, 1, 3);
    }
    fitTableToRows(inputsTable);
}

// Reads the widgets and not the state, so it reports what the last fill put on the page, and both
// cards must be built before it is called. Hidden parts are left out, except the provenance, which
// is included whenever it has text, even if folded away. Caveats come before the table here,
// although on the page they stand below the charts.
QString ComparePanel::resultsText() const
{
    QStringList lines;
    // Relative to the page, so the dump reads the same whichever tab is current.
    const QWidget* page = compareCard->parentWidget();
    const auto shown = [page](const QWidget* w) { return visibleWithin(w, page); };
    if (shown(keptEmptyLabel))
        lines.append(keptEmptyLabel->text());
    if (!provenanceLabel->text().isEmpty())
        lines.append(QStringLiteral("SELECTED ") + provenanceLabel->text());
    if (shown(presentReasonLabel))
        lines.append(presentReasonLabel->text());
    if (shown(noticeLabel))
        lines.append(noticeLabel->text());
    if (shown(comparisonArea)) {
        lines.append(plainText(caveatsLabel->text()));
        lines.append(tableText(differenceTable));
        if (shown(thrustChart))
            lines.append(QStringLiteral("CHART ") + thrustChart->title());
        if (shown(thrustNotesLabel))
            lines.append(thrustNotesLabel->text());
        lines.append(QStringLiteral("CHART ") + altitudeChart->title());
        lines.append(QStringLiteral("INPUTS"));
        lines.append(tableText(inputsTable));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace thlm
