/*
 * Checks when a motor record may be flown and what is derived from it: its problems, warnings,
 * centre of gravity, total impulse, display name and summary line. The tests edit copies of the
 * faultless record from usableFile(), so a sentence that comes back is due to the edit. Lists of
 * sentences are compared whole and in order, so a change to the wording or the order of the checks
 * fails here.
 */
#include "project/motor_file_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// A triangular thrust curve of 5 N·s over 1 s, with 0.05 kg of hardware beside 0.04 kg of
// propellant. The mass and centre-of-gravity columns stay empty, which the rules allow.
MotorFileData usableFile()
{
    MotorFileData f;
    f.name = QStringLiteral("F20");
    f.manufacturer = QStringLiteral("Acme");
    f.fileName = QStringLiteral("f20.eng");
    f.diameterM = 0.029;
    f.lengthM = 0.124;
    f.propellantMassKg = 0.04;
    f.loadedMassKg = 0.09;
    f.timeS = {0.0, 0.5, 1.0};
    f.thrustN = {0.0, 10.0, 0.0};
    return f;
}

TEST(MotorFileProblems, UsableRecordHasNone)
{
    EXPECT_TRUE(motorFileProblems(usableFile()).isEmpty());
}

TEST(MotorFileProblems, EachFaultGivesItsSentence)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The edit is a plain function pointer, so the lambdas in the table cannot capture anything.
    // An empty expected list means the edited record can still be flown.
    struct Case {
        const char* what;
        void (*edit)(MotorFileData&);
        QStringList expected;
    };
    // The repeated-time row also ends on a thrust of 5, a fault in itself, yet it expects one
    // sentence: a time that does not increase ends the curve checks. A loaded mass of NaN must be
    // refused although ordered comparisons with NaN are false, so the rule has to ask whether the
    // mass passes, not whether it fails. In the 1e308 row two neighbouring thrusts already add up
    // to 2e308, past the largest double of about 1.8e308.
    const Case cases[] = {
        {"late start", [](MotorFileData& f) { f.timeS = {0.1, 0.5, 1.0}; },
         {"flight.motorFile: the curve must start at time 0"}},
        {"repeated time ends checks", [](MotorFileData& f) { f.timeS = {0, 1, 1, 2}; f.thrustN = {0, 5, 5, 5}; },
         {"flight.motorFile: times must increase (point 2 at 1 s)"}},
        {"negative first thrust", [](MotorFileData& f) { f.thrustN[0] = -1.0; },
         {"flight.motorFile: point 0 is not a finite time with a thrust of 0 or more"}},
        {"two points", [](MotorFileData& f) { f.timeS = {0, 1}; f.thrustN = {0, 0}; },
         {"flight.motorFile: the thrust curve needs at least two points after time 0"}},
        {"loaded below propellant", [](MotorFileData& f) { f.loadedMassKg = 0.039; },
         {"flight.motorFile.loadedMassKg: 0.039 kg must be above the propellant mass 0.04 kg"}},
        {"loaded mass not a number", [](MotorFileData& f) { f.loadedMassKg = std::nan(""); },
         {"flight.motorFile.loadedMassKg: nan kg must be above the propellant mass 0.04 kg"}},
        {"loaded equals propellant: no hardware, flyable", [](MotorFileData& f) { f.loadedMassKg = f.propellantMassKg; }, {}},
        {"last thrust not zero", [](MotorFileData& f) { f.thrustN.back() = 1.0; },
         {"flight.motorFile: the last point's thrust must be 0 (it marks the burn time)"}},
        {"short columns", [](MotorFileData& f) { f.massKg = {1.0}; f.cgFromForwardM = {1.0, 2.0}; },
         {"flight.motorFile.massKg: one value per point", "flight.motorFile.cgFromForwardM: one value per point"}},
        {"negative zero thrust passes", [](MotorFileData& f) { f.thrustN.back() = -0.0; }, {}},
        // Columns of different lengths lack points, whichever column is the shorter, however long.
        {"a thrust short", [](MotorFileData& f) { f.thrustN.pop_back(); },
         {"flight.motorFile: the thrust curve needs at least two points after time 0"}},
        {"a thrust too many", [](MotorFileData& f) { f.timeS = {0.0, 1.0}; },
         {"flight.motorFile: the thrust curve needs at least two points after time 0"}},
        {"a thrust short of a long curve", [](MotorFileData& f) { f.timeS = {0, 1, 2, 3, 4}; f.thrustN = {0, 5, 5, 0}; },
         {"flight.motorFile: the thrust curve needs at least two points after time 0"}},
        // Size is no fault: research motors go past the O class (40,960 N·s), and 1e17 N for half a
        // second each way is still a curve of finite numbers. 1e308 N overflows the impulse, which
        // the burn divides by.
        {"past the O class", [](MotorFileData& f) { f.thrustN[1] = 200000.0; }, {}},
        {"thrust of 1e17 N", [](MotorFileData& f) { f.thrustN[1] = 1e17; }, {}},
        {"thrust of 1e308 N", [](MotorFileData& f) { f.thrustN = {0.0, 1e308, 1e308, 0.0}; f.timeS = {0, 0.5, 1.0, 1.5}; },
         {"flight.motorFile: the curve's total impulse is not a finite number; its thrusts are beyond any motor"}},
    };
    for (const Case& c : cases) {
        MotorFileData f = usableFile();
        c.edit(f);
        EXPECT_EQ(motorFileProblems(f), c.expected) << c.what;
    }
    // Three faults in one record give three sentences, in the order diameter, length, propellant
    // mass. The loaded mass of 0.09 kg is above -1 kg and adds none.
    MotorFileData f = usableFile();
    f.diameterM = nan;
    f.lengthM = 0.0;
    f.propellantMassKg = -1.0;
    EXPECT_EQ(motorFileProblems(f),
              (QStringList{"flight.motorFile.diameterM: must be above 0 (got nan)",
                           "flight.motorFile.lengthM: must be above 0 (got 0)",
                           "flight.motorFile.propellantMassKg: must be above 0 (got -1)"}));
}

TEST(MotorFileWarnings, OnlyAMotorWithoutHardwareMassIsNamed)
{
    EXPECT_TRUE(motorFileWarnings(usableFile()).isEmpty());
    MotorFileData bare = usableFile();
    // Copying the value makes both masses the same double, so the equality holds without a
    // tolerance.
    bare.loadedMassKg = bare.propellantMassKg;
    EXPECT_EQ(motorFileWarnings(bare),
              QStringList{"flight.motorFile.loadedMassKg: the file gives no hardware mass (loaded mass 0.04 kg equals the "
                          "propellant mass); the motor flies as its propellant alone, empty at burnout"});
    // A record that cannot be flown for its masses carries its problem, not this warning.
    MotorFileData empty = usableFile();
    empty.propellantMassKg = empty.loadedMassKg = 0.0;
    EXPECT_TRUE(motorFileWarnings(empty).isEmpty());
}

TEST(MotorFileData, CentreOfGravity)
{
    MotorFileData f = usableFile();
    // With no centre-of-gravity column the answer is half the length, 0.124 / 2 = 0.062 m,
    // whatever the time.
    EXPECT_DOUBLE_EQ(motorFileCgFromForwardM(f, -3.0), 0.062);
    // With the column the value is interpolated in time: 0.25 s lies midway between the points at
    // 0 and 0.5 s, giving 0.065 m. Times before the first point or after the last take the end
    // values.
    f.cgFromForwardM = {0.06, 0.07, 0.08};
    EXPECT_DOUBLE_EQ(motorFileCgFromForwardM(f, -1.0), 0.06);
    EXPECT_DOUBLE_EQ(motorFileCgFromForwardM(f, 0.25), 0.065);
    EXPECT_DOUBLE_EQ(motorFileCgFromForwardM(f, 9.0), 0.08);
}

TEST(MotorFileData, NamesAndSummary)
{
    MotorFileData f = usableFile();
    f.source.provider = QStringLiteral("catalogue");
    EXPECT_EQ(motorFileDisplayName(f), QStringLiteral("Acme F20"));
    // The manufacturer and designation of the source go before those of the motor file once they
    // are filled; with the provider alone, the file's own names were used.
    f.source.manufacturer = QStringLiteral("AC");
    f.source.designation = QStringLiteral("F20W");
    EXPECT_EQ(motorFileDisplayName(f), QStringLiteral("AC F20W"));
    f.source = {};
    f.manufacturer.clear();
    // A name of spaces counts as none, so with no manufacturer either the file name is shown.
    f.name = QStringLiteral("  ");
    EXPECT_EQ(motorFileDisplayName(f), QStringLiteral("f20.eng"));

    MotorFileData s = usableFile();
    // The name holds a place marker of QString::arg, which must reach the summary as it stands and
    // not be filled with a later value.
    s.manufacturer = QStringLiteral("100%1");
    EXPECT_DOUBLE_EQ(motorFileTotalImpulseNs(s), 5.0);
    EXPECT_EQ(motorFileSummary(s),
              QStringLiteral("100%1 F20, 29 × 124 mm, 0.090 kg loaded, 0.040 kg propellant, 5.0 N·s, 1.00 s"));
    EXPECT_EQ(motorFileSummary(MotorFileData{}), QStringLiteral("No motor file imported."));
}

}  // namespace
}  // namespace thlm
