// The details and info lines the self-tests give of a solve, a flight or a reduction that gave no
// result: each says why in its own words and shows none of the zeros, NaNs or -1 markers that
// stand for nothing computed; a result that is there keeps its figures.
#include "aero3d/flow_result.h"
#include "app/selftests/flight_figures.h"
#include "app/selftests/studio/fin_outline_selftest_support.h"
#include "app/selftests/window/liquid_review_selftest.h"
#include "app/selftests/window/solve_step_detail.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace thlm;

// Texts a detail of nothing computed would show: an empty record's figures.
const QStringList kEmptyFigures = {QStringLiteral("nan"), QStringLiteral("eta c* 0,"), QStringLiteral("eta Cf 0,"),
                                   QStringLiteral("update RMS 0"), QStringLiteral("C_N 0"), QStringLiteral("0 iterations"),
                                   QStringLiteral("apogee 0"), QStringLiteral("-1")};

void expectNoEmptyFigures(const QString& text)
{
    for (const QString& figure : kEmptyFigures)
        EXPECT_FALSE(text.contains(figure)) << figure.toStdString() << " in: " << text.toStdString();
}

TEST(SelftestDetails, ASolveStepWithoutAFreshResultGivesWhyAndNoFigures)
{
    const QString solve = QStringLiteral("the reference case's solve");
    const QString figures = QStringLiteral("wet nan, dry nan, propellant nan");
    const QString ranOut = QStringLiteral("Solve could not be completed: the memory this process may use ran out.");
    struct Case {
        const char* name;
        SolveOutcome outcome;
        QString expected;  // empty: the figures stand
    };
    const Case cases[] = {
        {"fresh", {true, false, QStringLiteral("Solved.")}, QString()},
        {"out of memory", {false, true, ranOut},
         solve + QStringLiteral(" gave no result: the memory it needed ran out (the window said: ") + ranOut +
             QLatin1Char(')')},
        {"refused", {false, false, QStringLiteral("  Not solved: the chamber pressure must be above 0.  ")},
         solve + QStringLiteral(" gave no result of the project it was run on; the window said: Not solved: the chamber "
                                "pressure must be above 0.")},
        {"silent", {false, false, QString()},
         solve + QStringLiteral(" gave no result of the project it was run on; the window said: nothing")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(noResultReason(c.outcome, solve), c.expected);
        const QString detail = resultDetail(c.outcome, solve, figures);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(detail, figures);
        } else {
            EXPECT_EQ(detail, c.expected);
            expectNoEmptyFigures(detail);
        }
    }
}

CalibrationResult reducedCalibration()
{
    CalibrationResult c;
    c.thermoValid = true;
    c.cstar.available = c.cf.available = c.isp.available = true;
    c.etaCstar = 0.97;
    c.etaCf = 0.96;
    c.etaIsp = 0.9312;
    return c;
}

TEST(SelftestDetails, ACalibrationDetailNamesWhatWasNotReducedNeverItsZero)
{
    CalibrationResult none;
    none.cstar.missing = {QStringLiteral("measured Pc"), QStringLiteral("measured total ṁ")};
    none.cf.missing = {QStringLiteral("measured thrust")};
    none.unavailableReason = QStringLiteral("requires measured O/F and measured Pc to evaluate the theoretical reference");
    CalibrationResult partly = reducedCalibration();
    partly.cf.available = false;
    partly.cf.missing = {QStringLiteral("expansion ratio")};
    struct Case {
        const char* name;
        CalibrationResult calibration;
        int shown;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"nothing reduced", none, 0,
         {QStringLiteral("c* not reduced, missing measured Pc, measured total ṁ"),
          QStringLiteral("Cf not reduced, missing measured thrust"), QStringLiteral("Isp not reduced"),
          QStringLiteral("no theoretical reference: requires measured O/F"), QStringLiteral("0 of 5 shown available")},
         {QStringLiteral("eta")}},
        {"Cf not reduced", partly, 4,
         {QStringLiteral("eta c* 0.97"), QStringLiteral("Cf not reduced, missing expansion ratio"),
          QStringLiteral("eta Isp 0.9312"), QStringLiteral("4 of 5 shown available")},
         {QStringLiteral("eta Cf"), QStringLiteral("theoretical reference")}},
        {"all reduced", reducedCalibration(), 5,
         {QStringLiteral("eta c* 0.97; eta Cf 0.96; eta Isp 0.9312; 5 of 5 shown available")},
         {QStringLiteral("not reduced")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString detail =
            calibrationCheckDetail(c.calibration, c.shown, QStringLiteral("Test calibration: reduced measured data."));
        for (const QString& text : c.present)
            EXPECT_TRUE(detail.contains(text)) << text.toStdString() << " not in: " << detail.toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(detail.contains(text)) << text.toStdString() << " in: " << detail.toStdString();
        EXPECT_TRUE(detail.endsWith(QStringLiteral("the window said: Test calibration: reduced measured data.")));
        expectNoEmptyFigures(detail);
    }
}

aero3d::FlowResult solvedFlow(bool converged, int parts)
{
    aero3d::FlowResult r;
    r.ok = true;
    r.converged = converged;
    r.message = converged ? QString() : QStringLiteral("The solve reached its iteration limit.");
    r.iterations = 812;
    r.updateRms = 8.5e-6;
    r.cn = 0.125;
    for (int i = 0; i < parts; ++i)
        r.parts.push_back({QStringLiteral("part %1").arg(i), 1.5 * (i + 1), 0.0, 0.0, 0.0});
    return r;
}

TEST(SelftestDetails, AFinOutlineSolveThatWasRefusedGivesItsSentenceAndNoFlowFigures)
{
    aero3d::FlowResult refused;
    refused.message = QStringLiteral("The solve could not start its worker threads: it needs more memory than this "
                                     "machine could give it; use a coarser mesh.");
    const QString line = finoutline::solveLine(QStringLiteral("trapezoid"), 138240, 0.001, refused);
    EXPECT_EQ(line, QStringLiteral("    solve trapezoid: 138240 cells, not solved: ") + refused.message);
    EXPECT_EQ(finoutline::solveDetail(refused), refused.message);
    for (const QString& text : {line, finoutline::solveDetail(refused)}) {
        expectNoEmptyFigures(text);
        EXPECT_FALSE(text.contains(QStringLiteral("converged"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(" s,"))) << text.toStdString();
    }
    aero3d::FlowResult silent;
    EXPECT_EQ(finoutline::solveDetail(silent), QStringLiteral("the solve refused and gave no reason"));

    struct Case {
        const char* name;
        aero3d::FlowResult result;
        QString line;
        QString detail;
    };
    const Case cases[] = {
        {"converged", solvedFlow(true, 3),
         QStringLiteral("    solve notched: 1000 cells, 12.5 s, valid 1, converged 1, 812 iterations, update RMS 8.5e-06, "
                        "C_N 0.125, fin set 1 normal force 4.5 N (part 2)"),
         QStringLiteral("converged")},
        {"not converged", solvedFlow(false, 3), QString(),
         QStringLiteral("not converged: The solve reached its iteration limit.")},
        {"no fin set", solvedFlow(true, 2),
         QStringLiteral("    solve notched: 1000 cells, 12.5 s, valid 1, converged 1, 812 iterations, update RMS 8.5e-06, "
                        "C_N 0.125, fin set 1 normal force none (-)"),
         QStringLiteral("converged; the solve gave the loads of 2 parts, none of fin set 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.line.isEmpty())
            EXPECT_EQ(finoutline::solveLine(QStringLiteral("notched"), 1000, 12.5, c.result), c.line);
        EXPECT_EQ(finoutline::solveDetail(c.result), c.detail);
    }
}

TEST(SelftestDetails, AFlightThatWasNotFlownSaysWhy)
{
    FlightResult notRun;
    FlightResult refused;
    refused.attempted = true;
    refused.errors = {QStringLiteral("flight.motorFile: no motor file imported"), QStringLiteral("flight.railLengthM: must be above 0")};
    FlightResult ended;
    ended.attempted = true;
    ended.termination_reason = QStringLiteral("max_time");
    FlightResult silent;
    silent.attempted = true;
    FlightResult flown;
    flown.attempted = flown.solved = true;
    flown.apogee_m = 1977.5;
    const std::pair<FlightResult, QString> cases[] = {
        {notRun, QStringLiteral("no flight was run")},
        {refused, QStringLiteral("flight.motorFile: no motor file imported; flight.railLengthM: must be above 0")},
        {ended, QStringLiteral("the flight did not solve (max_time)")},
        {silent, QStringLiteral("the flight did not solve, and gave no reason")},
        {flown, QString()},
    };
    for (const auto& [flight, reason] : cases) {
        SCOPED_TRACE(reason.toStdString());
        EXPECT_EQ(unflownReason(flight), reason);
    }
}

}  // namespace
