// The example motor of a vehicle project: the built-in catalogue's pick, the class bounds, the
// diameters taken and the fallback to a curve outside its class.

#include "app/window/example_catalogue_motor.h"
#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_records.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// One row of a made-up catalogue, from which catalogOf builds both the listing entry and its file.
// A row that names no licence gets "PD", which the search accepts.
struct ListedMotor {
    const char* designation;
    const char* impulseClass;
    double diameterMm;
    double impulseNs;  // of the file's curve, which the listing states too
    const char* license = "PD";
};

// A RASP file whose curve is a triangle to 1 s with the given impulse.
QByteArray raspData(const QString& name, double diameterMm, double impulseNs)
{
    // A triangle 1 s long has half its peak as its area, so the peak is twice the impulse: 200 N·s
    // needs 400 N at 0.5 s. Seventeen digits carry the double through the text unchanged, which
    // the cases right on a class bound rely on. The arguments are filled in one after another, so
    // a name must not contain a marker such as %2.
    return QStringLiteral("%1 %2 300 P 0.2 0.4 TestMaker\n   0.5 %3\n   1.0 0\n")
        .arg(name)
        .arg(diameterMm)
        .arg(2.0 * impulseNs, 0, 'g', 17)
        .toUtf8();
}

// Builds a catalogue with one file per motor, the two joined by the motor's id. The rows keep
// their order, which matters to the tests where an earlier row must be passed over for a later
// one.
MotorCatalog catalogOf(const std::vector<ListedMotor>& listed)
{
    MotorCatalog catalog;
    catalog.listedUtc = QStringLiteral("2024-07-26T00:00:00+00:00");
    int n = 0;
    for (const ListedMotor& row : listed) {
        // The counter goes up here and is used again for the file's id, so both carry the row's
        // number from 1 on. The padding differs, zeros here and the letter f there, so the two ids
        // of a row are never the same.
        const QString id = QStringLiteral("%1").arg(++n, 24, 10, QLatin1Char('0'));
        CatalogMotor m;
        m.motorId = id;
        m.manufacturer = QStringLiteral("TestMaker");
        m.manufacturerAbbrev = QStringLiteral("TestMaker");
        m.designation = QString::fromLatin1(row.designation);
        m.commonName = m.designation;
        m.impulseClass = QString::fromLatin1(row.impulseClass);
        // Multiplying by 0.001 can differ in the last bit from dividing by 1000, enough to tip a
        // case that lies exactly on a diameter limit.
        m.diameterM = row.diameterMm * 0.001;  // as the listing reader scales it
        m.totImpulseNs = row.impulseNs;
        m.delays = QStringLiteral("P");
        catalog.motors.push_back(m);
        CatalogFile f;
        f.motorId = id;
        f.fileId = QStringLiteral("%1").arg(n, 24, 10, QLatin1Char('f'));
        f.format = QStringLiteral("RASP");
        f.source = QStringLiteral("cert");
        f.license = QString::fromLatin1(row.license);
        f.data = raspData(m.designation, row.diameterMm, row.impulseNs);
        catalog.files.push_back(f);
    }
    // Runs once the files are in place; a test that changes the files afterwards has to call it
    // again.
    collectCurveMotorIds(catalog);
    return catalog;
}

TEST(ExampleCatalogueMotor, TheBuiltInCatalogueGivesA38MillimetreHMotorInsideItsClass)
{
    MotorFileData motor;
    QString note;
    // Starts at the opposite of the expected value, so the check below fails if the search leaves
    // it unset.
    bool outsideClass = true;
    ASSERT_TRUE(exampleCatalogueMotor(motor, note, outsideClass));
    EXPECT_FALSE(outsideClass);
    // The id, the designation and the note pin the exact pick, so a change of the built-in
    // catalogue that alters the pick needs new values here.
    EXPECT_EQ(motor.source.motorId, QStringLiteral("5f4294d20002310000000073"));
    EXPECT_EQ(motor.source.designation, QStringLiteral("H45W"));
    EXPECT_EQ(note, QStringLiteral("AeroTech H45W, from the copy of the ThrustCurve.org catalog built into this "
                                   "application (origin not stated, ISC licence of the thrustcurve-db 3.0.4 package)"));
    EXPECT_NEAR(motor.diameterM, 0.038, 0.0006);
    const double impulse = motorFileTotalImpulseNs(motor);
    EXPECT_GE(impulse, 160.0);
    EXPECT_LE(impulse, 320.0);
    EXPECT_TRUE(motorFileProblems(motor).isEmpty());
    EXPECT_TRUE(catalogFileLoadable(motor.source.license));
}

TEST(ExampleCatalogueMotor, ClassBoundsAreIncludedAndACurveOutsideIsOnlyAFallback)
{
    struct Case {
        const char* impulseClass;
        double impulseNs;
        bool inside;
    };
    for (const Case& c : {Case{"H", 160.0, true}, Case{"H", 320.0, true}, Case{"H", 159.9, false},
                          Case{"H", 320.1, false}, Case{"I", 320.0, true}, Case{"I", 640.0, true},
                          Case{"I", 319.9, false}, Case{"I", 640.1, false}}) {
        SCOPED_TRACE(std::string(c.impulseClass) + " " + std::to_string(c.impulseNs));
        const MotorCatalog catalog = catalogOf({{"X1", c.impulseClass, 38.0, c.impulseNs}});
        MotorFileData motor;
        QString note;
        bool outsideClass = !c.inside;
        ASSERT_TRUE(exampleCatalogueMotor(catalog, motor, note, outsideClass));
        EXPECT_EQ(outsideClass, !c.inside);
        EXPECT_NEAR(motorFileTotalImpulseNs(motor), c.impulseNs, 1e-9);
        EXPECT_EQ(note.contains(QStringLiteral("outside class")), !c.inside) << note.toStdString();
    }
}

TEST(ExampleCatalogueMotor, AnIMotorOf300NewtonSecondsIsTheFallbackWithItsImpulseNamed)
{
    const MotorCatalog catalog = catalogOf({{"I300", "I", 38.0, 300.0}});
    MotorFileData motor;
    QString note;
    bool outsideClass = false;
    ASSERT_TRUE(exampleCatalogueMotor(catalog, motor, note, outsideClass));
    EXPECT_TRUE(outsideClass);
    EXPECT_EQ(note, QStringLiteral("TestMaker I300, from the copy of the ThrustCurve.org catalog built into this "
                                   "application (certification data, public domain), whose file's curve gives "
                                   "300.0 N\u00b7s, outside class I"));
    EXPECT_EQ(motor.name, QStringLiteral("I300"));

    // A later motor inside its class wins over the fallback found first.
    const MotorCatalog two = catalogOf({{"I300", "I", 38.0, 300.0}, {"H200", "H", 29.0, 200.0}});
    // The outputs of the first call are passed in again, so this also shows that the fallback's
    // name and its outside mark are overwritten.
    ASSERT_TRUE(exampleCatalogueMotor(two, motor, note, outsideClass));
    EXPECT_FALSE(outsideClass);
    EXPECT_EQ(motor.name, QStringLiteral("H200"));
}

TEST(ExampleCatalogueMotor, OnlyDiametersStrictlyWithinSixTenthsOf29Or38MillimetresAreTaken)
{
    struct Case {
        double diameterMm;
        bool taken;
    };
    // 38.59 is 0.59 mm from 38 and is taken; 38.6 is exactly 0.6 away and is not. The same holds
    // below 38 and on both sides of 29.
    for (const Case& c : {Case{38.59, true}, Case{38.6, false}, Case{37.41, true}, Case{37.4, false},
                          Case{29.59, true}, Case{29.6, false}, Case{28.41, true}, Case{28.4, false},
                          Case{38.0, true}, Case{29.0, true}, Case{54.0, false}}) {
        SCOPED_TRACE(c.diameterMm);
        const MotorCatalog catalog = catalogOf({{"H200", "H", c.diameterMm, 200.0}});
        MotorFileData motor;
        // The marker text shows that a search that finds nothing leaves the note alone, as it does
        // the motor. The outside mark is different: it starts true and must come back false in
        // either case.
        QString note = QStringLiteral("untouched");
        bool outsideClass = true;
        EXPECT_EQ(exampleCatalogueMotor(catalog, motor, note, outsideClass), c.taken);
        EXPECT_FALSE(outsideClass);
        if (!c.taken) {
            EXPECT_EQ(note, QStringLiteral("untouched"));
            EXPECT_TRUE(motor.thrustN.empty());
        }
    }
}

TEST(ExampleCatalogueMotor, OtherClassesUnloadableLicencesAndCurvesWithProblemsAreSkipped)
{
    // The motor to be found stands last, so the search has to pass over each of the other three,
    // every one for its own reason: the class, the licence, and a curve that disagrees with the
    // listing.
    MotorCatalog catalog = catalogOf({{"J400", "J", 38.0, 800.0},
                                      {"H150", "H", 38.0, 200.0, "free"},
                                      {"H180", "H", 38.0, 180.0},
                                      {"I500", "I", 38.0, 500.0}});
    // The H180's file states another impulse than its listing: a curve with a problem.
    catalog.motors[2].totImpulseNs = 1000.0;
    MotorFileData motor;
    QString note;
    bool outsideClass = true;
    ASSERT_TRUE(exampleCatalogueMotor(catalog, motor, note, outsideClass));
    EXPECT_FALSE(outsideClass);
    EXPECT_EQ(motor.name, QStringLiteral("I500"));

    // A motor whose only file is not held here has no curve to give.
    MotorCatalog bare = catalogOf({{"H200", "H", 38.0, 200.0}});
    // The listing entry stays and only its file goes. Gathering the ids again keeps them in step
    // with the files.
    bare.files.clear();
    collectCurveMotorIds(bare);
    EXPECT_FALSE(exampleCatalogueMotor(bare, motor, note, outsideClass));
    // An empty catalogue is no error, just a search without a result.
    EXPECT_FALSE(exampleCatalogueMotor(MotorCatalog(), motor, note, outsideClass));
}

} // namespace
} // namespace thlm
