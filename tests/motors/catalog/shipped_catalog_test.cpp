// The catalogue as shipped: the pack made from the thrustcurve-db package, read as the program reads it.

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_curves.h"
#include "motors/catalog/catalog_filter.h"
#include "tests/motors/catalog/catalog_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

using test::findMotor;

QString id(const char* tail)
{
    // The shared beginning has 21 characters, so a tail must have exactly three to make a
    // 24-character id.
    return QStringLiteral("5f4294d20002310000000") + QLatin1String(tail);
}

TEST(ShippedCatalog, ReadsWholeWithTheListedTotals)
{
    const MotorCatalog& c = bundledMotorCatalog();
    EXPECT_TRUE(c.problems.isEmpty()) << c.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c.motors.size(), 1124u);
    EXPECT_EQ(c.files.size(), 948u);
    EXPECT_EQ(c.curveMotorIds.size(), 948);
    EXPECT_EQ(c.listedUtc, QStringLiteral("2024-07-26T00:00:00+00:00"));
    EXPECT_EQ(c.bundleListedUtc, c.listedUtc);
    // Becomes true only for a catalogue merged with a listing.
    EXPECT_FALSE(c.fromListing);
    EXPECT_EQ(c.sourceText, QStringLiteral("thrustcurve-db 3.0.4 (ISC licence)"));
    const QStringList makers = c.manufacturers();
    ASSERT_EQ(makers.size(), 24);
    // Estes leads although both names after it come earlier in the alphabet.
    EXPECT_EQ(makers.mid(0, 3), (QStringList{"Estes Industries", "AeroTech", "Alpha Hybrids"}));
    // All files share one licence, so its text appears once and not once per file.
    EXPECT_EQ(catalogHeldLicenseTexts(c), QStringList{"ISC licence of the thrustcurve-db 3.0.4 package"});
}

TEST(ShippedCatalog, QuarantinesTheL2350WhoseCurveOutlastsItsListedBurn)
{
    const MotorCatalog& c = bundledMotorCatalog();
    const QString l2350 = QStringLiteral("61ec46faa1cd0a000491cf48");
    // The id is kept although the motor is gone, so that a merge can leave the motor out when a
    // listing names it again.
    EXPECT_TRUE(c.quarantinedMotorIds.contains(l2350));
    EXPECT_EQ(findMotor(c, l2350), nullptr);
    EXPECT_TRUE(c.filesFor(l2350).empty());
}

TEST(ShippedCatalog, EstesC6AsListedAndAsItsOneCurve)
{
    const MotorCatalog& c = bundledMotorCatalog();
    const CatalogMotor* m = findMotor(c, id("015"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->manufacturer, QStringLiteral("Estes Industries"));
    EXPECT_EQ(m->designation, QStringLiteral("C6"));
    EXPECT_EQ(m->impulseClass, QStringLiteral("C"));
    // Listings give millimetres and grams, the catalogue holds metres and kilograms: 18 mm is
    // 0.018 and 24.1 g is 0.0241.
    EXPECT_DOUBLE_EQ(m->diameterM, 0.018);
    EXPECT_DOUBLE_EQ(m->lengthM, 0.070);
    EXPECT_DOUBLE_EQ(m->loadedMassKg, 0.0241);
    EXPECT_DOUBLE_EQ(m->propellantMassKg, 0.0108);
    EXPECT_EQ(m->delays, QStringLiteral("0,3,5,7"));
    EXPECT_EQ(m->pageUrl(), QStringLiteral("https://www.thrustcurve.org/motors/Estes/C6/"));

    const auto files = c.filesFor(m->motorId);
    ASSERT_EQ(files.size(), 1u);
    // The curve is put together from the listed motor, the file's data and the bundle's date, and
    // the date becomes its time of retrieval.
    const auto curves = catalogCurves(*m, *files[0], c.bundleListedUtc);
    ASSERT_EQ(curves.size(), 1u);
    const CatalogCurve& curve = curves[0];
    EXPECT_TRUE(curve.problems.isEmpty()) << curve.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(curve.nameNote.isEmpty());
    EXPECT_TRUE(curve.diameterNote.isEmpty());
    EXPECT_EQ(curve.file.fileName, QStringLiteral("Estes_C6.eng"));
    EXPECT_EQ(curve.file.name, QStringLiteral("C6"));
    // The file writes the delays with hyphens, where the listing has commas; listedDelays further
    // down keeps the listed form.
    EXPECT_EQ(curve.file.delays, QStringLiteral("0-3-5-7"));
    EXPECT_DOUBLE_EQ(curve.file.loadedMassKg, 0.0241);
    EXPECT_DOUBLE_EQ(curve.file.propellantMassKg, 0.0108);
    ASSERT_EQ(curve.file.timeS.size(), 25u);
    EXPECT_DOUBLE_EQ(curve.file.timeS.back(), 1.86);
    double peak = 0.0;
    for (double f : curve.file.thrustN)
        peak = std::max(peak, f);
    EXPECT_DOUBLE_EQ(peak, 14.09);
    // 8.817 N·s: the trapezoid rule over the package's 25 samples; class C is 5.01 to 10 N·s.
    EXPECT_NEAR(motorFileTotalImpulseNs(curve.file), 8.817, 5e-4);

    const MotorFileSource& s = curve.file.source;
    EXPECT_EQ(s.provider, QStringLiteral("ThrustCurve.org"));
    EXPECT_EQ(s.provider.size(), 15);
    EXPECT_EQ(s.motorId, m->motorId);
    EXPECT_EQ(s.fileId, files[0]->fileId);
    // The rule that the pack test checks on "abc" holds for the shipped files too.
    EXPECT_EQ(s.fileId, files[0]->sha256.left(24));
    // An empty origin is not an error; the source text below words it as "origin not stated".
    EXPECT_EQ(s.dataSource, QString());
    EXPECT_EQ(s.license, QStringLiteral("ISC"));
    // A pack file has no page of its own: its page is its motor's.
    EXPECT_EQ(s.pageUrl, m->pageUrl());
    EXPECT_EQ(s.listedDelays, QStringLiteral("0,3,5,7"));
    // The whole time is kept here, while the source text shows only its day.
    EXPECT_EQ(s.retrievedUtc, c.bundleListedUtc);
    EXPECT_EQ(motorFileSourceText(s),
              QStringLiteral("ThrustCurve.org, Estes Industries C6: data file %1 (origin not stated, ISC licence of the "
                             "thrustcurve-db 3.0.4 package), taken 2024-07-26")
                  .arg(s.fileId));
}

TEST(ShippedCatalog, MotorsWithAndWithoutACurveHere)
{
    const MotorCatalog& c = bundledMotorCatalog();
    // Covers names with a slash and names that begin with digits, and ends with two motors that
    // are listed without a curve here.
    const struct {
        const char* tail;
        const char* designation;
        bool curve;
    } cases[] = {
        {"1ec", "J250FJ", true},       {"020", "D12", true},         {"00c", "A10", true},
        {"006", "1/2A3", true},        {"431", "M1350W", true},      {"0bb", "I218R", true},
        {"112", "J360", true},         {"261", "2372K1440-17A", true}, {"3d3", "1013J453-16A", true},
        {"073", "H45W", true},         {"007", "1/2A6", false},      {"3e8", "G80", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.designation);
        const CatalogMotor* m = findMotor(c, id(k.tail));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->designation, QLatin1String(k.designation));
        EXPECT_EQ(c.curveMotorIds.contains(m->motorId), k.curve);
        // A motor's place in curveMotorIds and its files must tell the same story: one file or
        // none.
        EXPECT_EQ(c.filesFor(m->motorId).size(), k.curve ? 1u : 0u);
    }
    const CatalogMotor* halfA6 = findMotor(c, id("007"));
    // dataFiles is the number in the listing, so it can be 2 although no file is held here.
    EXPECT_EQ(halfA6->dataFiles, 2);
    const CatalogMotor* halfA3 = findMotor(c, id("006"));
    // The slash in "1/2A3" would divide a path, so it becomes an underscore. The loop above has
    // already shown that this motor exists and has one file.
    EXPECT_EQ(catalogCurveFileName(*halfA3, *c.filesFor(halfA3->motorId)[0]), QStringLiteral("Estes_1_2A3.eng"));
    const CatalogMotor* h45 = findMotor(c, id("073"));
    EXPECT_EQ(h45->manufacturer, QStringLiteral("AeroTech"));
    EXPECT_DOUBLE_EQ(h45->diameterM, 0.038);
    EXPECT_EQ(h45->impulseClass, QStringLiteral("H"));
}

// Every file shipped reads back as one curve that can be flown, with no note, within the listed
// impulse; the repairs the writer made are comment lines of the file.
TEST(ShippedCatalog, EveryShippedCurveIsOfferedWithoutNotes)
{
    const MotorCatalog& c = bundledMotorCatalog();
    // Saves a search through 1124 motors for each of the 948 files. The pointers stay good because
    // the catalogue is not changed here.
    QHash<QString, const CatalogMotor*> byId;
    for (const CatalogMotor& m : c.motors)
        byId.insert(m.motorId, &m);
    // Both start beyond any expected ratio, so the first file replaces them.
    double lowest = 1e9, highest = 0.0;
    int repairedFiles = 0;
    for (const CatalogFile& f : c.files) {
        const CatalogMotor* m = byId.value(f.motorId);
        // A file whose motor is not in the catalogue ends the test here, before the pointer is
        // used.
        ASSERT_NE(m, nullptr);
        const auto curves = catalogCurves(*m, f, c.bundleListedUtc);
        ASSERT_EQ(curves.size(), 1u) << m->designation.toStdString();
        const CatalogCurve& curve = curves[0];
        EXPECT_TRUE(curve.problems.isEmpty()) << m->designation.toStdString() << ": "
                                              << curve.problems.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(curve.nameNote.isEmpty()) << curve.nameNote.toStdString();
        EXPECT_TRUE(curve.diameterNote.isEmpty()) << curve.diameterNote.toStdString();
        // Impulse computed from the samples over the listed impulse; 1 means that they agree.
        const double ratio = motorFileTotalImpulseNs(curve.file) / m->totImpulseNs;
        lowest = std::min(lowest, ratio);
        highest = std::max(highest, ratio);
        // Adds 1 for a file with at least one repair line, so a file with three repairs still
        // counts once.
        repairedFiles += QString::fromUtf8(f.data).contains(QStringLiteral("; Repair: "));
    }
    // Within 0.66 to 1.39 times the listed impulse (the SkyR J263G lowest at 0.675, the Gorilla H225BL
    // highest at 1.387), well inside the half-to-twice check that would block a curve.
    EXPECT_GE(lowest, 0.66);
    EXPECT_LE(highest, 1.39);
    // From 0.675 to 1.387 is 0.712. The check fails if either extreme drops out, which the two
    // bounds above would not notice.
    EXPECT_GT(highest - lowest, 0.7);
    // 8 closed, 18 with a time moved, 2 with a zero raised; the K270W and K828FJ carry all three.
    EXPECT_EQ(repairedFiles, 8 + 18 - 2);
}

TEST(ShippedCatalog, TheDefaultListBeginsWithEstes)
{
    const MotorCatalog& c = bundledMotorCatalog();
    // A filter left at its defaults drops nothing.
    const auto all = filterCatalog(c, CatalogFilter{});
    ASSERT_EQ(all.size(), 1124u);
    EXPECT_EQ(all.front()->manufacturer, QStringLiteral("Estes Industries"));
    EXPECT_EQ(all.front()->designation, QStringLiteral("1/4A3"));
    CatalogFilter curves;
    curves.curvesOnly = true;
    EXPECT_EQ(filterCatalog(c, curves).size(), 948u);
}

// The example motor of a new vehicle project: the first H or I motor in catalogue order for a 29 or
// 38 mm mount whose curve flies and lies inside its class (H 160 to 320, I 320 to 640 N·s).
TEST(ShippedCatalog, TheFirstInClassMountMotorIsTheAeroTechH45W)
{
    const MotorCatalog& c = bundledMotorCatalog();
    const CatalogMotor* found = nullptr;
    for (const CatalogMotor& m : c.motors) {
        if (m.impulseClass != QLatin1String("H") && m.impulseClass != QLatin1String("I"))
            continue;
        const double mm = m.diameterM * 1000.0;
        // Skips a motor only when it is more than 0.6 mm from both sizes, which leaves room for
        // rounding in the change from metres.
        if (std::fabs(mm - 29.0) > 0.6 && std::fabs(mm - 38.0) > 0.6)
            continue;
        // A motor without a file gives an empty list here and is passed over.
        for (const CatalogFile* f : c.filesFor(m.motorId)) {
            for (const CatalogCurve& curve : catalogCurves(m, *f, c.bundleListedUtc)) {
                const double impulse = motorFileTotalImpulseNs(curve.file);
                // Both ends count as inside, so 320 fits either class; the listed class decides
                // which range applies.
                const bool inClass = m.impulseClass == QLatin1String("H") ? impulse >= 160 && impulse <= 320
                                                                          : impulse >= 320 && impulse <= 640;
                // Once set, found is not replaced by a later curve of the same motor.
                if (curve.problems.isEmpty() && inClass && !found)
                    found = &m;
            }
        }
        // Leaves the outer loop at the first hit, so the result depends on the order of the
        // catalogue.
        if (found)
            break;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->motorId, id("073"));
    EXPECT_EQ(catalogMotorLabel(*found), QStringLiteral("AeroTech H45W"));
}

}  // namespace
}  // namespace thlm
