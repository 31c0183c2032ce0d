// The Review texts' rules on hand-made results: the solve banner by mode and termination, the
// summary rows, the station check, the vacuum ambient, the thermal rows and the injector note, and
// the heat figures and the model's sentences, which read the same in either unit system.

#include "pages/liquid_review/review_texts.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(ReviewTexts, BannerByModeAndTermination)
{
    struct Case {
        SolveMode mode;
        bool converged;
        const char* reason;
        const char* text;
        bool success;
    };
    const Case cases[] = {
        {SolveMode::TargetDriven, false, "", "Solved \u2014 first-pass (one-pass closed-form)", true},
        {SolveMode::CoupledSteadyState, true, "canceled_use_first_pass",
         "Coupled solve canceled \u2014 first-pass result shown (NON-CONVERGED)", false},
        {SolveMode::CoupledSteadyState, true, "converged", "Coupled solve converged in 7 iteration(s)", true},
        {SolveMode::CoupledSteadyState, false, "max_iterations",
         "Coupled solve DID NOT CONVERGE (max iterations) \u2014 first-pass shown", false},
    };
    for (const Case& k : cases) {
        EngineSolveResult r;
        r.summary.solveMode = k.mode;
        r.summary.convergence.converged = k.converged;
        r.summary.convergence.iterations = 7;
        r.summary.convergence.terminationReason = QString::fromLatin1(k.reason);
        const SolveBanner b = solveBanner(r);
        EXPECT_EQ(b.text, QString::fromUtf8(k.text));
        EXPECT_EQ(b.success, k.success) << k.text;
    }
    EXPECT_EQ(resultBannerStyleSheet(QStringLiteral("#1a7f37"), QStringLiteral("#e8f5ec")),
              QStringLiteral("color:#1a7f37; background:#e8f5ec; border:1px solid #1a7f37; border-radius:8px; "
                             "padding:8px 12px; font-weight:600;"));
}

// A vacuum nozzle at sea level: the ambient figures are no results, and the page says what the
// engine report says in their place; attached flow shows the numbers.
TEST(ReviewTexts, AmbientFiguresFollowTheReportsSeparatedFlowRule)
{
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    EngineSolveResult r;
    r.performance.ispVacS = 299.62;
    r.performance.ispAmbientS = -581.49;
    r.performance.ispSeaLevelS = -581.49;
    r.performance.cfAmbient = -3.7;
    r.performance.thrustAmbientN = -30021.0;
    r.performance.thrustSeaLevelN = -30021.0;
    r.performance.nozzleRegime = QStringLiteral("overexpanded");
    const auto value = [](const KeyValueRows& rows, const char* label) {
        for (const auto& row : rows)
            if (row.first == QLatin1String(label))
                return row.second;
        return QStringLiteral("(no row)");
    };
    const QString na = QStringLiteral("N/A \u2014 separated flow");
    const ProjectData p;
    KeyValueRows rows = performanceRows(r, p);
    for (const char* label : {"Isp (ambient)", "Isp (sea level)", "Cf (ambient)"})
        EXPECT_EQ(value(rows, label), na) << label;
    EXPECT_EQ(value(rows, "Isp (vac)"), QStringLiteral("299.62 s"));
    QString offDesign = offDesignText(r, p);
    EXPECT_TRUE(offDesign.contains(QStringLiteral("Thrust at current ambient: ") + na)) << offDesign.toStdString();
    EXPECT_TRUE(offDesign.contains(QStringLiteral("Thrust at sea level: ") + na));
    EXPECT_TRUE(offDesign.contains(QStringLiteral("Cf (amb): ") + na));
    EXPECT_FALSE(offDesign.contains(QStringLiteral("-30")));

    // The same nozzle in near vacuum: attached, the numbers stand.
    r.performance.ispAmbientS = 297.1;
    r.performance.ispSeaLevelS = 120.4;
    r.performance.cfAmbient = 1.84;
    r.performance.thrustAmbientN = 15437.5;
    r.performance.nozzleRegime = QStringLiteral("underexpanded");
    rows = performanceRows(r, p);
    EXPECT_EQ(value(rows, "Isp (ambient)"), QStringLiteral("297.10 s"));
    EXPECT_EQ(value(rows, "Isp (sea level)"), QStringLiteral("120.40 s"));
    EXPECT_EQ(value(rows, "Cf (ambient)"), QStringLiteral("1.8400"));
    offDesign = offDesignText(r, p);
    EXPECT_FALSE(offDesign.contains(na));

    // A separation the screen flags hides them too, whatever the Isp.
    r.separation.valid = true;
    r.separation.separated = true;
    EXPECT_EQ(value(performanceRows(r, p), "Isp (ambient)"), na);
}

TEST(ReviewTexts, SolveStatusNamesTheWarningCount)
{
    EngineSolveResult r;
    EXPECT_EQ(solveWarningsEnding(r), QStringLiteral("."));
    EXPECT_EQ(firstPassSolvedStatus(r), QStringLiteral("Engine solved successfully."));
    r.summary.warnings = {QStringLiteral("one")};
    EXPECT_EQ(firstPassSolvedStatus(r), QStringLiteral("Engine solved, 1 warning (listed on Review)."));
    EXPECT_EQ(solveWarningsEnding(r), QStringLiteral(", 1 warning (listed on Review)."));
    r.summary.warnings.push_back(QStringLiteral("two"));
    r.summary.warnings.push_back(QStringLiteral("three"));
    EXPECT_EQ(solveWarningsEnding(r), QStringLiteral(", 3 warnings (listed on Review)."));
}

TEST(ReviewTexts, CoupledSummaryRowsAndTheirFeedBoundary)
{
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    EngineSolveResult r;
    r.summary.solveMode = SolveMode::CoupledSteadyState;
    r.summary.convergence.converged = true;
    r.summary.convergence.terminationReason = QStringLiteral("canceled_use_first_pass");
    r.summary.convergence.pcResidual = 0.000123;
    r.summary.convergence.ofResidual = 0.5;
    r.feedSystem.feedBoundary.present = true;
    r.feedSystem.feedBoundary.mode = QStringLiteral("something_else");
    const KeyValueRows rows = solveSummaryRows(r);
    EXPECT_EQ(rows[1], (QPair<QString, QString>{"Convergence", "Converged"}));
    EXPECT_EQ(rows[3].second, QStringLiteral("0.012% / 50% / 0% / 0%"));
    bool feed = false;
    for (const auto& row : rows)
        feed = feed || (row.first == QLatin1String("Feed boundary mode") && row.second == QStringLiteral("Fixed injector \u0394P/Pc"));
    EXPECT_TRUE(feed);
    r.summary.solveMode = SolveMode::FirstPass;
    for (const auto& row : solveSummaryRows(r))
        EXPECT_NE(row.first, QStringLiteral("Feed boundary mode"));
}

TEST(ReviewTexts, StationChecksVacuumAndNitrousNotes)
{
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    EngineStationState throat;
    throat.name = QStringLiteral("throat");
    throat.pressurePa = 4.0e5;
    throat.temperatureK = 2800.0;
    throat.gamma = 1.2;
    throat.molecularWeightKgKmol = 21.0;
    throat.gasConstantJKgK = 8314.46 / 21.0;
    throat.mach = 0.9;
    const QStringList cells = stationRowTexts(throat, true, 7);
    EXPECT_EQ(cells[1], QStringLiteral("Unavailable: throat Mach must equal 1.0"));
    EXPECT_EQ(cells.size(), 7);
    EXPECT_TRUE(cells[6].isEmpty());
    EXPECT_EQ(transportRowTexts(throat, true)[1], QStringLiteral("--"));

    EngineSolveResult r;
    ProjectData p;
    p.ambientPressurePa = 0.0;
    r.expansionDiagnostics.valid = true;
    r.expansionDiagnostics.peOverPa = 3.0;
    EXPECT_TRUE(offDesignText(r, p).contains(QStringLiteral("Exit-to-ambient ratio Pe/Pa: not finite for Pa <= 0\n")));
    EXPECT_TRUE(solvedGeometryText(r, p).contains(QStringLiteral("  Pe/Pa: not finite for Pa <= 0\n")));
    EXPECT_TRUE(modelNotesText(r, p).endsWith(QStringLiteral("\nWarnings\n  None for the solved case.\n")));
    EXPECT_EQ(warningsText(r), QStringLiteral("No solver warnings for this case."));
    p.oxidizer = QStringLiteral("nitrous oxide (n2o)");
    EXPECT_TRUE(modelNotesText(r, p).contains(QStringLiteral("flashing-risk checks")));
    p.nozzleContourType = NozzleContourType::Conical;
    EXPECT_FALSE(solvedGeometryText(r, p).contains(QStringLiteral("Bell length fraction")));
    p.nozzleContourType = NozzleContourType(7);
    const QString text = solvedGeometryText(r, p);
    EXPECT_TRUE(text.contains(QStringLiteral("  Contour: Bell (Rao)\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bell length fraction")));
}

TEST(ReviewTexts, ThermalRowsAndInjectorNote)
{
    EngineSolveResult r;
    ProjectData p;
    p.injectorPattern = InjectorPattern(9);
    QList<SystemsRow> rows = systemsRows(r, p);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[5].value, QStringLiteral("Unlike doublet"));
    EXPECT_EQ(rows[11].value, QStringLiteral("Regenerative cooling disabled"));
    EXPECT_EQ(thermalNotesText(r), QStringLiteral("Regenerative cooling analysis is disabled for this case."));
    r.thermal.regenEnabled = true;
    EXPECT_EQ(thermalNotesText(r), QStringLiteral("Thermal model did not return a valid result."));
    r.thermal.valid = true;
    r.thermal.coolantSource = QStringLiteral("OXIDIZER");
    rows = systemsRows(r, p);
    ASSERT_EQ(rows.size(), 16);
    EXPECT_EQ(rows[11].value, QStringLiteral("Oxidizer"));
    EXPECT_EQ(injectorFaceNoteText(r),
              QStringLiteral("Face diameter not set \u2014 enter a value or solve with geometry to derive it."));
    r.injector.faceDiameterM = 0.1;
    r.injector.elementPitchM = 0.00512;
    r.injector.facePackingFraction = 0.123;
    EXPECT_EQ(injectorFaceNoteText(r),
              QStringLiteral("Face \u00f8 100.0 mm  \u00b7  Element pitch 5.12 mm  \u00b7  Packing 12.3%"));
}

// Heat loads in kW and heat fluxes in MW/m² read the same in SI and US customary, and the solver's
// warnings and the thermal caution stand as the model wrote them (its 1088 Pa stays 1088 Pa); only
// the pressures and temperatures the page formats itself follow the unit system.
TEST(ReviewTexts, HeatFiguresAndModelSentencesInEitherUnitSystem)
{
    EngineSolveResult r;
    r.summary.warnings = {QStringLiteral("Exit pressure 1088 Pa is far below the 101325 Pa ambient; D_sep = 50.8 mm."),
                          QStringLiteral("Coolant out at 750.7 K, 0.7728 m from the throat <check>.")};
    ThermalResult& t = r.thermal;
    t.valid = t.regenEnabled = true;
    t.warning = QStringLiteral("Boiling margin is low: peak coolant-side wall temp = 612.0 K.");
    t.totalHeatLoadW = 422000.0;
    t.throatHeatFluxWM2 = 25.3e6;
    t.averageHeatFluxWM2 = 12.5e6;
    t.chamberZone = {QStringLiteral("Chamber"), 0.1, 0.01, 0, 0, 12.345e6, 0, 0, 0, 300.0, 320.0, 0.1e6};
    t.throatZone = {QStringLiteral("Throat"), 0.1, 0.01, 0, 0, 25.3e6, 0, 0, 0, 320.0, 350.0, 0.2e6};
    t.nozzleZone = {QStringLiteral("Nozzle"), 0.1, 0.01, 0, 0, 4.0e6, 0, 0, 0, 280.0, 300.0, 0.05e6};
    const ProjectData p;
    for (const auto system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        SCOPED_TRACE(system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        const UnitSystemScope units(system);
        QString heatLoad, peakFlux;
        for (const SystemsRow& row : systemsRows(r, p)) {
            if (row.parameter == QLatin1String("Total heat load"))
                heatLoad = row.value;
            if (row.parameter == QLatin1String("Peak throat heat flux"))
                peakFlux = row.value;
        }
        EXPECT_EQ(heatLoad, QStringLiteral("422.0 kW"));
        EXPECT_EQ(peakFlux, QStringLiteral("25.300 MW/m\u00b2"));

        const QString warnings = warningsText(r);
        const QString notes = modelNotesText(r, p);
        for (const QString& w : r.summary.warnings) {
            EXPECT_TRUE(warnings.contains(QStringLiteral("- ") + w + QLatin1Char('\n'))) << warnings.toStdString();
            EXPECT_TRUE(notes.contains(QStringLiteral("  - ") + w + QLatin1Char('\n'))) << notes.toStdString();
        }
        EXPECT_TRUE(warnings.contains(QStringLiteral("Chamber: q'' 12.345 MW/m^2, dP ") + formatPressure(0.1e6) +
                                      QStringLiteral(", coolant out ") + formatTemperature(320.0) + QLatin1Char('\n')))
            << warnings.toStdString();
        EXPECT_TRUE(warnings.endsWith(QStringLiteral("\nThermal caution\n- ") + t.warning + QLatin1Char('\n')));

        const QString geometry = solvedGeometryText(r, p);
        EXPECT_TRUE(geometry.contains(QStringLiteral("  Throat heat flux: 25.300 MW/m^2\n\n"))) << geometry.toStdString();
        const QString thermal = thermalNotesText(r);
        EXPECT_TRUE(thermal.contains(QStringLiteral("\n  Total heat load: 422.0 kW\n  Average heat flux: 12.500 MW/m\u00b2\n")))
            << thermal.toStdString();
        EXPECT_TRUE(thermal.endsWith(QStringLiteral("\nCaution\n  ") + t.warning + QLatin1Char('\n')));
    }
}

} // namespace
} // namespace thlm
