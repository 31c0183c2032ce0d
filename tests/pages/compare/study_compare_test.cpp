/*
 * Checks how two stored wind tunnel studies are named and compared: which rows come out, when a
 * difference is withheld, and which caveats go with them. A helper builds studies that agree
 * except in name and flow model, and each test changes only the fields it is about. The comparison
 * returns its rows and fills a caller's caveat list; two lookups then pick a row by key and reduce
 * the caveats to their texts. Differences between the records are therefore traceable to the lines
 * that set them.
 */
#include "pages/compare/study_compare.h"

#include "pages/compare/compare_texts.h"

#include "tests/support/qt_print.h"
#include "tests/support/unit_system_scope.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two calls with the same model differ only in name, so their comparison gives zero differences
// and just the closing caveat. Members not set here keep their defaults, among them the build
// commit and the sting. The friction share is 0.1 even when the model is inviscid, which one test
// below relies on.
WindTunnelStudy study(const char* name, const char* model)
{
    WindTunnelStudy s;
    s.name = QLatin1String(name);
    s.shapeKey = QStringLiteral("ogive|0.3|0.1");
    s.mach = 2.0;
    s.alphaDeg = 2.0;
    s.model = QLatin1String(model);
    s.pressurePa = 101325.0;
    s.temperatureK = 288.15;
    s.momentReferenceXM = 0.5;
    s.cells = 120000;
    s.converged = true;
    s.iterations = 800;
    s.updateRms = 1e-6;
    s.cn = 0.4;
    s.ca = 0.3;
    s.caFriction = 0.1;
    s.cm = -0.2;
    s.xcpM = 0.9;
    s.referenceAreaM2 = 0.00785;
    s.referenceLengthM = 0.1;
    s.solvedAtUtc = QStringLiteral("2026-12-14T22:25:04Z");
    return s;
}

// The reference points into the caller's list, so that list must outlive it. A missing key records
// a failure and returns an empty static row, which lets the test go on without a dangling
// reference.
const CompareRow& byKey(const QList<CompareRow>& rows, const char* key)
{
    for (const CompareRow& r : rows)
        if (r.key == QLatin1String(key))
            return r;
    static const CompareRow none;
    ADD_FAILURE() << "no row " << key;
    return none;
}

// Keeps only the wording and the order; the other part of a caveat is not compared.
QStringList texts(const QList<CompareCaveat>& caveats)
{
    QStringList out;
    for (const CompareCaveat& c : caveats)
        out.append(c.text);
    return out;
}

const QString kLast = QStringLiteral("A difference between two solves is not a statement of the accuracy of either.");

TEST(StudyNames, AnUnnamedStudyIsListedByItsDescription)
{
    const WindTunnelStudy s = study("", "inviscid");
    // The expected time goes through the same conversion to local time, so the test holds in any
    // time zone. Two hours ahead of UTC, for example, 22:25 becomes 00:25 on the next day.
    const QString local = QDateTime::fromString(s.solvedAtUtc, Qt::ISODate).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    EXPECT_EQ(studyDescription(s), QStringLiteral("Mach 2.00, 2.0\u00b0, inviscid, 120000 cells, kept ") + local);
    EXPECT_EQ(studyDisplayName(s), studyDescription(s));
    EXPECT_EQ(studyDisplayName(study("Named", "inviscid")), QStringLiteral("Named"));
    WindTunnelStudy bad = s;
    // A time that does not parse is shown as it was stored rather than dropped.
    bad.solvedAtUtc = QStringLiteral("yesterday");
    EXPECT_TRUE(studyDescription(bad).endsWith(QLatin1String("kept yesterday")));
}

TEST(CompareStudies, NineteenRowsInOrderAndTheClosingCaveatAlways)
{
    // The list starts with a leftover entry to show that the comparison replaces its content
    // instead of appending to it.
    QList<CompareCaveat> caveats{{QStringLiteral("stale"), {}}};
    const QList<CompareRow> rows = compareStudies(study("A", "turbulent"), study("B", "turbulent"), &caveats);
    // Count and positions are checked by index, so adding or moving a row means updating this
    // test.
    ASSERT_EQ(rows.size(), 19);
    EXPECT_EQ(rows[2].key, QStringLiteral("Conditions.Flow model"));
    EXPECT_EQ(rows[2].quantity, QStringLiteral("text"));
    EXPECT_EQ(rows[6].baselineText, QStringLiteral("off"));  // no recorded flow settings
    EXPECT_EQ(rows[8].key, QStringLiteral("Convergence.State"));
    EXPECT_EQ(rows[18].key, QStringLiteral("xcp"));
    EXPECT_EQ(texts(caveats), QStringList({kLast}));
    for (const CompareRow& r : rows) {
        // Text rows have nothing to subtract. The numeric rows hold equal values on both sides, so
        // an exact zero can be expected without a tolerance.
        if (r.quantity != QLatin1String("text")) {
            EXPECT_TRUE(r.hasDifference && r.difference == 0.0) << r.key.toStdString();
        }
    }
    // No caveat list asked for: the same rows.
    const QList<CompareRow> again = compareStudies(study("A", "turbulent"), study("B", "turbulent"), nullptr);
    EXPECT_EQ(again.size(), 19);
}

TEST(CompareStudies, DifferentReferencesWithholdTheCoefficientDifferences)
{
    WindTunnelStudy b = study("B", "turbulent");
    // The other study keeps 0.00785, so equal coefficients now stand for different forces. Both
    // values stay in the rows and only the subtraction is withheld; the area row itself is still
    // subtracted.
    b.referenceAreaM2 = 0.01;
    QList<CompareCaveat> caveats;
    const QList<CompareRow> rows = compareStudies(study("A", "turbulent"), b, &caveats);
    for (const char* key : {"cn", "ca", "caFriction", "cm"}) {
        const CompareRow& r = byKey(rows, key);
        EXPECT_TRUE(r.hasBaseline && r.hasCandidate) << key;
        EXPECT_FALSE(r.hasDifference) << key;
        EXPECT_EQ(r.note, QStringLiteral("coefficients on different reference quantities: not subtracted")) << key;
    }
    EXPECT_TRUE(byKey(rows, "area").hasDifference);
    EXPECT_TRUE(texts(caveats).contains(QStringLiteral("The coefficients are on different reference quantities (area or "
                                                       "length): their differences are not shown, only the values.")));
}

// The reference area is compared as a bare number of square metres, the unit in its label, under
// either unit system.
TEST(CompareStudies, TheReferenceAreaReadsInSquareMetresInEitherUnitSystem)
{
    WindTunnelStudy a = study("A", "turbulent");
    WindTunnelStudy b = study("B", "turbulent");
    a.referenceAreaM2 = 0.0081073;  // a 101.6 mm body
    b.referenceAreaM2 = 0.0123;
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        // The unit system is set for one pass of the loop. Treated as an area, the value would
        // turn into about 0.087 square feet under US units; the plain ratio kind keeps it as it
        // is.
        const UnitSystemScope scope(system);
        const QList<CompareRow> rows = compareStudies(a, b, nullptr);
        const CompareRow& r = byKey(rows, "area");
        EXPECT_EQ(r.label, QStringLiteral("Reference area (m\u00b2)"));
        EXPECT_EQ(r.quantity, QStringLiteral("ratio"));
        EXPECT_EQ(compareValueText(r.quantity, r.baseline), QStringLiteral("0.0081"));
        // 0.0123 - 0.0081073 = 0.0041927, shown with its sign and four decimals.
        EXPECT_EQ(compareDifferenceText(r.quantity, r.difference), QStringLiteral("+0.0042"));
    }
}

TEST(CompareStudies, DifferentStationsWithholdOnlyTheMoment)
{
    WindTunnelStudy b = study("B", "turbulent");
    // The baseline takes its moment about 0.5 m and the candidate about 0.6 m. The normal force
    // does not depend on that station, so its difference remains.
    b.momentReferenceXM = 0.6;
    QList<CompareCaveat> caveats;
    const QList<CompareRow> rows = compareStudies(study("A", "turbulent"), b, &caveats);
    EXPECT_FALSE(byKey(rows, "cm").hasDifference);
    EXPECT_EQ(byKey(rows, "cm").note, QStringLiteral("about different moment reference stations: not subtracted"));
    EXPECT_TRUE(byKey(rows, "cn").hasDifference);
    EXPECT_EQ(texts(caveats), QStringList({"The pitching moments are about different stations: the C_m difference is "
                                           "not shown.",
                                           kLast}));
}

TEST(CompareStudies, AnUndefinedCentreOfPressure)
{
    WindTunnelStudy b = study("B", "turbulent");
    // The not-a-number value is what marks the centre of pressure as undefined. The normal force
    // coefficient is still 0.4 here, so the note follows from this field and not from a test of
    // C_N.
    b.xcpM = kNaN;
    QList<CompareCaveat> caveats;
    const QList<CompareRow> rows = compareStudies(study("A", "turbulent"), b, &caveats);
    EXPECT_EQ(byKey(rows, "xcp").note, QStringLiteral("not defined where C_N is 0"));
    EXPECT_FALSE(byKey(rows, "xcp").hasCandidate);
    EXPECT_TRUE(texts(caveats).contains(QStringLiteral("The centre of pressure is not defined where C_N is 0.")));
}

TEST(CompareStudies, ViscousAgainstInviscid)
{
    QList<CompareCaveat> caveats;
    const QList<CompareRow> rows = compareStudies(study("Visc", "turbulent"), study("Inv", "inviscid"), &caveats);
    const CompareRow& friction = byKey(rows, "caFriction");
    EXPECT_TRUE(friction.hasBaseline);
    EXPECT_EQ(friction.baseline, 0.1);
    // The inviscid record does carry 0.1 in this field. The row leaves it out because of the flow
    // model, not because the number is absent.
    EXPECT_FALSE(friction.hasCandidate);
    EXPECT_EQ(friction.note, QStringLiteral("an inviscid solve models no friction"));
    EXPECT_EQ(texts(caveats),
              QStringList({"Different flow models (baseline turbulent, candidate inviscid).",
                           "Different models: the viscous record's C_A (Visc) includes friction, the inviscid one's (Inv) "
                           "does not; the C_A difference is not a design effect alone.",
                           "Inv: inviscid solve; C_A is the pressure force on the modelled surface (the real base, "
                           "without friction). It is not the vehicle's total drag.",
                           kLast}));
}

TEST(CompareStudies, TwoInviscidStudiesOfDifferentShapesAndOneOfTheSameName)
{
    WindTunnelStudy a = study("One", "inviscid");
    WindTunnelStudy b = study("Two", "inviscid");
    b.shapeKey = QStringLiteral("other");
    // Changes only the candidate's caveat: its wording on the base differs from that of the study
    // without a sting.
    b.sting = true;
    QList<CompareCaveat> caveats;
    compareStudies(a, b, &caveats);
    EXPECT_EQ(texts(caveats),
              QStringList({"Different vehicle shapes: a design comparison.",
                           "One: inviscid solve; C_A is the pressure force on the modelled surface (the real base, "
                           "without friction). It is not the vehicle's total drag.",
                           "Two: inviscid solve; C_A is the pressure force on the modelled surface (with a sting, the "
                           "base is not included). It is not the vehicle's total drag.",
                           kLast}));
    // With equal names the two inviscid caveats would read the same, so one is left, plus the
    // closing line. The reused list also loses the shape caveat of the call before.
    compareStudies(a, study("One", "inviscid"), &caveats);
    EXPECT_EQ(caveats.size(), 2);
}

TEST(CompareStudies, SameValueToleranceAndConvergenceCaveats)
{
    WindTunnelStudy b = study("B", "turbulent");
    // Differs from 2.0 by far less than the tolerance, so no caveat on conditions appears. The
    // step to 2.01 below is a real difference and brings it.
    b.mach = 2.0 + 1e-12;
    QList<CompareCaveat> caveats;
    compareStudies(study("A", "turbulent"), b, &caveats);
    EXPECT_EQ(texts(caveats), QStringList({kLast}));
    b.mach = 2.01;
    b.converged = false;
    // The digest and the commit both differ, yet a single line about builds results. The baseline
    // has no commit recorded, so its place in that line is blank.
    b.sourceDigest = QStringLiteral("x");
    b.buildCommit = QStringLiteral("c2");
    compareStudies(study("A", "turbulent"), b, &caveats);
    EXPECT_EQ(texts(caveats),
              QStringList({"Different Mach number or angle of attack: the coefficients are of different conditions.",
                           "The candidate is NOT CONVERGED: its coefficients are those of the last iteration.",
                           "Solved by different builds (baseline , candidate c2).", kLast}));
    WindTunnelStudy a = study("A", "turbulent");
    // With both sides unconverged, one line speaks of the two together instead of naming the
    // candidate.
    a.converged = false;
    compareStudies(a, b, &caveats);
    EXPECT_TRUE(texts(caveats).contains(
        QStringLiteral("Neither solve converged (both NOT CONVERGED): the coefficients are those of the last iteration.")));
}

}  // namespace
}  // namespace thlm
