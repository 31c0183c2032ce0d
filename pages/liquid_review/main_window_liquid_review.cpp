// The liquid Review page: its build and the refresh that fills it, the Home headline cards and,
// last, the Pressurization and Mass Budget pages from the stored result.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "flowfield/views/geometry_sketch_widgets.h"
#include "pages/liquid_review/liquid_review_pages.h"
#include "pages/liquid_review/review_page.h"
#include "pages/liquid_review/review_texts.h"
#include "pages/liquid_review/stability_screen.h"

#include <QFont>
#include <algorithm>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

namespace thlm {

namespace {

// Builds the liquid Review page and refills it from the stored result. The refresh leaves early
// without a result and hands solid and hybrid results to their own refresh. For a liquid result,
// text builders turn result and project into strings, and small helpers write them into labels,
// tables and charts. Many widgets are tested for null first, since their pointers stay null until
// the page is built. The stability screen is computed on the way and stored back into the result
// before the pages that follow are refreshed.
void fillKeyValueTable(QTableWidget* table, const KeyValueRows& rows)
{
    if (!table)
        return;
    // Shrinking the count also drops rows left over from a longer earlier result.
    table->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i)
        for (int c = 0; c < 2; ++c) {
            // Each refresh makes new items. The table takes ownership in setItem and deletes the
            // item it replaces, so nothing has to be freed here.
            auto* item = new QTableWidgetItem(c == 0 ? rows[i].first : rows[i].second);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(i, c, item);
        }
}

void setText(QLabel* label, const QString& text)
{
    if (label)
        label->setText(text);
}

// Set as plain text, so characters such as "<" in a note are shown and not taken for markup.
void setText(QTextEdit* edit, const QString& text)
{
    if (edit)
        edit->setPlainText(text);
}

// One row of a station table: the first cell left-aligned, the others centred, except on a row that
// failed its check, whose cells keep no alignment.
void fillStationRow(QTableWidget* table, int row, const QStringList& cells, bool aligned)
{
    // Runs over the table's columns, not the cells: with 5 columns and 3 cells the last two are
    // blanked, which also wipes old values, and surplus cells are ignored. The row count is not
    // set here, so the table must already have this row.
    for (int c = 0; c < table->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(c < cells.size() ? cells[c] : QString());
        if (aligned)
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        table->setItem(row, c, item);
    }
}

// The order must match the zones array in updateResultsUi, because bars and labels are paired by
// position.
QList<QString> zoneLabels() { return {QStringLiteral("Chamber"), QStringLiteral("Throat"), QStringLiteral("Nozzle")}; }

} // namespace

// buildReviewPage fills in the page record, so the aliases and button connections below can only
// come after it.
QWidget* MainWindow::buildResultsTab()
{
    LiquidReviewPages& p = *liquidReview;
    QWidget* page = buildReviewPage(p, themeTokens(effectiveAppearanceForMode(appearanceMode)),
                                    uiAssetPath(QStringLiteral("kvr-geometry-reference.png")));
    // A second pointer to the same label, not a copy; Qt parenthood still owns it.
    reviewStaleBanner = p.reviewStaleBanner;
    // The shell marks the export line stale with the other stale marks; the refresh rewrites it.
    reviewExportStatusLabel = p.exportsStatusLabel;
    connect(p.reportPdfButton, &QPushButton::clicked, this, [this]() { exportReport(); });
    connect(p.reportPngsButton, &QPushButton::clicked, this, [this]() { exportReportPngs(); });
    connect(p.dxfButton, &QPushButton::clicked, this, [this]() { exportDxf(); });
    return page;
}

// Can be called again at any time to redraw from lastResult. The order matters in one place: the
// stability screen has to be stored before anything that reads it from the result.
void MainWindow::updateResultsUi()
{
    // Done ahead of the early return, so the state row is refreshed even when there is no result
    // to show.
    updateStateRow();
    if (!hasResult)
        return;
    // Goes by the engine type recorded in the result, not the project's, because the project may
    // have been switched to another type since the solve.
    if (lastResult.summary.engineType == EngineType::Solid) {
        updateSolidResultsUi();
        return;
    }
    if (lastResult.summary.engineType == EngineType::Hybrid) {
        updateHybridResultsUi();
        return;
    }
    LiquidReviewPages& p = *liquidReview;
    // A reference, not a copy, so the stability screen stored into lastResult further down is
    // visible through r as well.
    const EngineSolveResult& r = lastResult;
    const ProjectData& pr = project;

    setHomeTitles(homeCardTitles());
    // The eight value labels in card order: the first card's, then the other seven.
    const QList<QLabel*> homeValues = QList<QLabel*>{homeClassLabel} + homeMetricValues;
    const QStringList home = homeCardValues(r, pr);
    // Stops at the shorter of the two lists, so a missing label or text cannot cause an index past
    // the end.
    for (int i = 0; i < std::min<int>(int(homeValues.size()), int(home.size())); ++i)
        if (homeValues[i])
            homeValues[i]->setText(home[i]);

    const ThemeTokens tokens = themeTokens(effectiveAppearanceForMode(appearanceMode));
    const SolveBanner banner = solveBanner(r);
    if (p.solveSummaryLabel) {
        // The banner's text and colours come from the same SolveBanner, so a failed solve cannot
        // show its message in the success colours.
        p.solveSummaryLabel->setText(banner.text);
        p.solveSummaryLabel->setStyleSheet(
            banner.success ? resultBannerStyleSheet(tokens.success.name(), tokens.successBackground.name())
                           : resultBannerStyleSheet(tokens.danger.name(), tokens.dangerBackground.name()));
    }
    fillKeyValueTable(p.solveSummaryTable, solveSummaryRows(r));
    // Replaces any stale wording set on this label from outside; the flag is passed in so that a
    // stale result is still described as such.
    setText(p.exportsStatusLabel, exportStatusText(r, resultsStale));
    fillKeyValueTable(p.performanceSummaryTable, performanceRows(r, pr));
    fillKeyValueTable(p.configurationTable, configurationRows(r, pr));
    fillKeyValueTable(p.geometrySnapshotTable, geometryRows(r, pr));
    if (p.systemsSummaryTable) {
        const QList<SystemsRow> rows = systemsRows(r, pr);
        // The count is set before the cells because QTableWidget has no place for an item beyond
        // its rows.
        p.systemsSummaryTable->setRowCount(int(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i) {
            const QString cells[] = {rows[i].subsystem, rows[i].parameter, rows[i].value};
            for (int c = 0; c < 3; ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                p.systemsSummaryTable->setItem(i, c, item);
            }
        }
    }

    // Model notes, thermochemistry, stations, source, off-design and warnings.
    setText(p.warningsAssumptionsEdit, modelNotesText(r, pr));
    // Texts and labels are paired by position and the loop runs over the six labels, so the
    // builder has to return at least six texts in exactly this order.
    const QStringList metrics = thermochemistryMetricTexts(r, pr);
    const QList<QLabel*> metricLabels = {p.sourceUsedLabel, p.flowModelLabel, p.gammaLabel,
                                         p.molecularWeightLabel, p.cstarLabel, p.chamberTemperatureLabel};
    for (int i = 0; i < int(metricLabels.size()); ++i)
        setText(metricLabels[i], metrics[i]);
    // The array order fixes the rows: 0 chamber, 1 throat, 2 exit. The row == 1 passed to the text
    // builders therefore singles out the throat; reordering the array would break that.
    const EngineStationState* stations[] = {&r.summary.chamber, &r.summary.throat, &r.summary.exit};
    if (p.stationStatesTable)
        for (int row = 0; row < 3; ++row) {
            bool valid = false;
            // The builder reports through valid whether the station passed its check, and
            // fillStationRow uses that to decide on alignment.
            const QStringList cells = stationRowTexts(*stations[row], row == 1, p.stationStatesTable->columnCount(), &valid);
            fillStationRow(p.stationStatesTable, row, cells, valid);
        }
    if (p.transportPropertiesTable)
        for (int row = 0; row < 3; ++row)
            fillStationRow(p.transportPropertiesTable, row, transportRowTexts(*stations[row], row == 1), true);
    setText(p.thermochemistrySourceEdit, thermochemistrySourceText(r, pr));
    setText(p.offDesignNozzleEdit, offDesignText(r, pr));
    setText(p.warningsLimitsEdit, warningsText(r));

    // Thermal section.
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    const ThermalResult& th = r.thermal;
    const QString temperatureUnit = si ? QStringLiteral("K") : QStringLiteral("R");
    // Kelvin to Rankine is a plain factor without an offset, so one multiplication does for all
    // the chart points: 300 K plots as 540 R.
    const double temperatureScale = si ? 1.0 : 1.8;
    // Both conditions are needed. In every other case the else branch puts dashes in the labels
    // and clears the charts, so figures from an earlier solve do not linger.
    if (th.regenEnabled && th.valid) {
        // Shows the throat's heat flux, in megawatts in both unit systems: 12,500,000 W/m² reads
        // "12.500 MW/m²".
        setText(p.peakHeatFluxLabel, QString::number(th.throatHeatFluxWM2 / 1.0e6, 'f', 3) + QStringLiteral(" MW/m\u00b2"));
        setText(p.coolantPressureDropLabel, formatPressure(th.coolantPressureDropPa));
        setText(p.coolantOutletLabel, formatTemperature(th.coolantOutletTempK));
        setText(p.peakHotWallTempLabel, formatTemperature(th.hotGasWallTempK));
        // Chamber, throat, nozzle, in step with zoneLabels and with the x positions used in the
        // line charts below.
        const ThermalZone* zones[] = {&th.chamberZone, &th.throatZone, &th.nozzleZone};
        if (SimpleLineChart* c = p.heatFluxChart) {
            c->setTitle(QStringLiteral("Heat Flux"));
            c->setAxisTitles(QString(), QStringLiteral("MW/m\u00b2"));
            c->setBars(zoneLabels(), {zones[0]->heatFluxWM2 / 1.0e6, zones[1]->heatFluxWM2 / 1.0e6, zones[2]->heatFluxWM2 / 1.0e6},
                       QColor(0x11, 0x11, 0x11));
        }
        if (SimpleLineChart* c = p.coolantTemperatureChart) {
            c->setTitle(QStringLiteral("Coolant Temperature"));
            c->setAxisTitles(QStringLiteral("Zone Progression"), QStringLiteral("Temperature (%1)").arg(temperatureUnit));
            // Three zones give four points: 0 is the coolant inlet, and 1 to 3 are the outlets of
            // the chamber, throat and nozzle zones.
            c->setXRange(0.0, 3.0);
            c->setSeries({SimpleChartSeries{QString(),
                                            {QPointF(0, pr.coolantInletTempK * temperatureScale),
                                             QPointF(1, zones[0]->coolantOutTempK * temperatureScale),
                                             QPointF(2, zones[1]->coolantOutTempK * temperatureScale),
                                             QPointF(3, zones[2]->coolantOutTempK * temperatureScale)},
                                            QColor(0x11, 0x11, 0x11)}});
        }
        if (SimpleLineChart* c = p.coolantPressureDropChart) {
            // Pascals to MPa or psi: a drop of 2,000,000 Pa shows as 2 MPa or about 290 psi. Title
            // and bars must use the same choice.
            const double scale = si ? 1.0e-6 : 0.00014503773773021683;
            c->setTitle(QStringLiteral("Coolant Pressure Drop"));
            c->setAxisTitles(QString(), si ? QStringLiteral("MPa") : QStringLiteral("psi"));
            c->setBars(zoneLabels(),
                       {zones[0]->pressureDropPa * scale, zones[1]->pressureDropPa * scale, zones[2]->pressureDropPa * scale},
                       QColor(0x6e, 0x6e, 0x73));
        }
        if (SimpleLineChart* c = p.wallTemperatureChart) {
            c->setTitle(QStringLiteral("Wall Temperature"));
            c->setAxisTitles(QStringLiteral("Zone"), QStringLiteral("Temperature (%1)").arg(temperatureUnit));
            c->setXRange(0.0, 2.0);
            QList<QPointF> hot, cold;
            // One point per zone at x = 0, 1 and 2, which is why the range above ends at 2 and not
            // at 3 as in the coolant chart.
            for (int i = 0; i < 3; ++i) {
                hot.append(QPointF(i, zones[i]->hotWallTempK * temperatureScale));
                cold.append(QPointF(i, zones[i]->coolantWallTempK * temperatureScale));
            }
            c->setSeries({SimpleChartSeries{QStringLiteral("Hot-gas wall"), hot, QColor(0x11, 0x11, 0x11)},
                          SimpleChartSeries{QStringLiteral("Coolant wall"), cold, QColor(0x8e, 0x8e, 0x93), true}});
        }
    } else {
        for (QLabel* label : {p.peakHeatFluxLabel, p.coolantPressureDropLabel, p.coolantOutletLabel, p.peakHotWallTempLabel})
            setText(label, QStringLiteral("--"));
        for (SimpleLineChart* c : {p.heatFluxChart, p.coolantTemperatureChart, p.coolantPressureDropChart, p.wallTemperatureChart})
            if (c)
                c->clearAll();
    }
    setText(p.thermalNotesEdit, thermalNotesText(r));

    updateFlowfieldUi();
    setText(p.solvedGeometryEdit, solvedGeometryText(r, pr));
    if (p.geometrySketch)
        p.geometrySketch->setGeometryData(pr, r);

    // The stability screen is stored with the result, where the report reads it.
    const StabilityAssessment screen = screenCombustionStability(r, pr);
    // Stored even when the screen is not valid, so each refresh replaces the previous assessment.
    lastResult.stabilityAssessment = screen;
    if (p.stabilityAssessmentLabel) {
        p.stabilityAssessmentLabel->setText(screen.valid ? screen.status : QStringLiteral("\u2014"));
        p.stabilityAssessmentLabel->setStyleSheet(
            QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(stabilityStatusColor(screen.status)));
    }
    // Converted only for display: 1200 m/s reads "1200.0 m/s" or "3937.0 ft/s". Without a valid
    // screen a dash takes the place of a number.
    if (p.chamberSoundSpeedLabel)
        p.chamberSoundSpeedLabel->setText(
            !screen.valid ? QStringLiteral("\u2014")
            : si          ? QString::number(screen.soundSpeedMs, 'f', 1) + QStringLiteral(" m/s")
                          : QString::number(screen.soundSpeedMs * 3.280839895013123, 'f', 1) + QStringLiteral(" ft/s"));
    if (p.acousticModesTable && screen.valid) {
        // Removes the old cells but keeps the column headers, which clear() would remove too.
        p.acousticModesTable->clearContents();
        p.acousticModesTable->setRowCount(int(screen.modes.size()));
        for (int i = 0; i < int(screen.modes.size()); ++i) {
            const AcousticMode& m = screen.modes[size_t(i)];
            // The third column is the period in milliseconds, from 1000 / frequency: 2000 Hz gives
            // "0.500". A frequency of zero or less shows "0.000" and avoids the division.
            const QString cells[] = {m.name, QString::number(m.frequencyHz, 'f', 1),
                                     QString::number(m.frequencyHz > 0.0 ? 1000.0 / m.frequencyHz : 0.0, 'f', 3),
                                     m.coupled ? QStringLiteral("Coupled") : QStringLiteral("Clear")};
            for (int c = 0; c < 4; ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                item->setTextAlignment(Qt::AlignCenter);
                if (m.coupled)
                    item->setForeground(QColor(0x8a, 0x1c, 0x1c));
                p.acousticModesTable->setItem(i, c, item);
            }
        }
    }
    setText(p.stabilityNotesEdit, stabilityNotesText(screen));

    // Injector section.
    if (QTableWidget* drill = p.drillChartTable) {
        // Row 0 is the oxidizer and row 1 the fuel; row == 0 passes the same choice to the text
        // builder. The row count is not set here, so the table must come with both rows.
        for (int row = 0; row < 2; ++row) {
            auto* name = new QTableWidgetItem(row == 0 ? QStringLiteral("Oxidizer") : QStringLiteral("Fuel"));
            name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            QFont bold = name->font();
            bold.setWeight(QFont::Bold);
            name->setFont(bold);
            drill->setItem(row, 0, name);
            const QStringList cells = drillChartRowTexts(r, row == 0);
            // The name takes column 0, so the builder's first cell lands in column 1.
            for (int c = 0; c < cells.size(); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                drill->setItem(row, c + 1, item);
            }
        }
        if (p.drillChartNote)
            p.drillChartNote->setText(injectorFaceNoteText(r));
    }
    const InjectorResult& inj = r.injector;
    setText(p.momentumRatioLabel, QString::number(inj.momentumRatio, 'f', 3));
    // A fraction of 0.42 reads "42.0%".
    setText(p.facePackingLabel, QString::number(inj.facePackingFraction * 100.0, 'f', 1) + QStringLiteral("%"));
    setText(p.elementPitchLabel, formatLengthWithUnits(inj.elementPitchM));
    setText(p.sprayAngleLabel, QString::number(inj.estimatedSprayIncludedAngleDeg, 'f', 1) + QStringLiteral(" deg"));
    const QList<QString> streams = {QStringLiteral("Oxidizer"), QStringLiteral("Fuel")};
    if (SimpleLineChart* c = p.perElementFlowChart) {
        c->setTitle(QStringLiteral("Per-Element Flow"));
        c->setAxisTitles(QString(), QStringLiteral("g/s per hole"));
        // Kilograms to grams per second for a single hole: 0.0125 kg/s plots as 12.5.
        c->setBars(streams, {inj.oxidizer.massFlowPerElementKgS * 1000.0, inj.fuel.massFlowPerElementKgS * 1000.0},
                   QColor(0x11, 0x11, 0x11));
    }
    if (SimpleLineChart* c = p.injectionVelocityChart) {
        // The axis title picks its unit by the same si flag, so the two must change together: 30
        // m/s plots as about 98.4 ft/s.
        const double scale = si ? 1.0 : 3.280839895013123;
        c->setTitle(QStringLiteral("Injection Velocity"));
        c->setAxisTitles(QString(), QStringLiteral("Velocity (%1)").arg(si ? QStringLiteral("m/s") : QStringLiteral("ft/s")));
        c->setBars(streams, {inj.oxidizer.injectionVelocityMS * scale, inj.fuel.injectionVelocityMS * scale},
                   QColor(0x6e, 0x6e, 0x73));
    }

    // Reached only for a liquid result, since the other engine types returned near the top. By now
    // the stability screen is in lastResult for whatever reads it next.
    updatePressurizationUi();
    updateMassBudgetUi();
    applyProjectToUi();
}

} // namespace thlm
