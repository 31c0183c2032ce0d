// A data file to flyable curves: the reader's format and file name, the cross-checks, provenance.

#include "motors/catalog/catalog_curves.h"
#include "tests/motors/catalog/catalog_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

// Checks how catalogCurves turns one listed motor and one data file into curves ready to use.
// listed() and raspFile() make a pair that agrees, and a test then moves one of them away from the
// other. Two kinds of result must stay apart: an entry in problems stops a curve from being
// offered, while nameNote and diameterNote only inform. The name comparison and its two key
// functions are also tested on their own, since the name note rests on them.
CatalogMotor listed(const QString& designation = QStringLiteral("C6"), const QString& commonName = QStringLiteral("C6"))
{
    CatalogMotor m;
    m.motorId = QStringLiteral("0123456789abcdef01234567");
    m.manufacturer = QStringLiteral("Estes Industries");
    m.manufacturerAbbrev = QStringLiteral("Estes");
    m.designation = designation;
    m.commonName = commonName;
    m.diameterM = 0.018;
    m.totImpulseNs = 10.0;
    m.delays = QStringLiteral("0,3,5,7");
    return m;
}

// A RASP file whose curve has the given impulse: a triangle to 1 s.
CatalogFile raspFile(double impulseNs, double diameterMm = 18, const QString& name = QStringLiteral("C6-5"))
{
    // The listing keeps its diameter in metres and this text gives it in millimetres, so 0.018
    // there and 18 here are the same size.
    CatalogFile f;
    f.motorId = QStringLiteral("0123456789abcdef01234567");
    f.fileId = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa");
    f.format = QStringLiteral("RASP");
    f.source = QStringLiteral("cert");
    f.license = QStringLiteral("PD");
    f.infoUrl = QStringLiteral("/simfiles/aaaaaaaaaaaaaaaaaaaaaaaa/");
    // Not the digest of the data, and the curves are still offered: catalogCurves copies it into
    // the provenance without checking it again.
    f.sha256 = QStringLiteral("ab");
    // The peak at 0.5 s is twice the wanted impulse, because a triangle 1 s wide has half its
    // height as area: 10 N·s gives a peak of 20 N, and 0.5 · 1 · 20 = 10.
    f.data = QStringLiteral("%1 %2 70 5 0.0108 0.0241 Estes\n   0.5 %3\n   1.0 0\n")
                 .arg(name)
                 .arg(diameterMm)
                 .arg(2.0 * impulseNs)
                 .toUtf8();
    return f;
}

TEST(CatalogCurves, ACleanFileGivesOneOfferedCurveWithItsProvenance)
{
    const auto curves = catalogCurves(listed(), raspFile(10.0), QStringLiteral("2024-07-26T00:00:00+00:00"));
    ASSERT_EQ(curves.size(), 1u);
    const CatalogCurve& c = curves[0];
    EXPECT_TRUE(c.problems.isEmpty()) << c.problems.join("; ").toStdString();
    EXPECT_TRUE(c.nameNote.isEmpty());
    EXPECT_TRUE(c.diameterNote.isEmpty());
    EXPECT_EQ(c.file.format, QStringLiteral("eng"));
    // Built from the listing's abbreviation and designation, not from the name inside the file,
    // which is C6-5.
    EXPECT_EQ(c.file.fileName, QStringLiteral("Estes_C6.eng"));
    const MotorFileSource& s = c.file.source;
    EXPECT_EQ(s.provider, QStringLiteral("ThrustCurve.org"));
    EXPECT_EQ(s.fileId, QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa"));
    EXPECT_EQ(s.dataSource, QStringLiteral("cert"));
    EXPECT_EQ(s.license, QStringLiteral("PD"));
    EXPECT_EQ(s.pageUrl, QStringLiteral("https://www.thrustcurve.org/simfiles/aaaaaaaaaaaaaaaaaaaaaaaa/"));
    EXPECT_EQ(s.retrievedUtc, QStringLiteral("2024-07-26T00:00:00+00:00"));
    EXPECT_EQ(s.fileSha256, QStringLiteral("ab"));
    EXPECT_EQ(s.listedDelays, QStringLiteral("0,3,5,7"));
    // The stored keys are turned into words here ("cert", "PD") and the time stamp is cut to its
    // date; the fields themselves keep the raw values.
    EXPECT_EQ(motorFileSourceText(s), QStringLiteral("ThrustCurve.org, Estes Industries C6: data file "
                                                     "aaaaaaaaaaaaaaaaaaaaaaaa (certification data, public domain), "
                                                     "taken 2024-07-26"));
    // A source with nothing filled in gives an empty text, not a sentence with gaps.
    EXPECT_EQ(motorFileSourceText(MotorFileSource{}), QString());
}

TEST(CatalogCurves, ImpulseFarFromTheListingBlocksTheCurve)
{
    const struct {
        // The limits are half and twice the listed 10 N·s, both included: 5.0 and 20.0 pass, 4.9
        // and 20.1 do not.
        double impulse;
        bool offered;
    } cases[] = {{4.9, false}, {5.0, true}, {20.0, true}, {20.1, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.impulse);
        const auto curves = catalogCurves(listed(), raspFile(k.impulse), {});
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_EQ(curves[0].problems.isEmpty(), k.offered);
        // Only the last problem is compared, so the impulse check has to add its sentence after
        // any others. Four significant digits keep the figure short.
        if (!k.offered)
            EXPECT_EQ(curves[0].problems.last(),
                      QStringLiteral("its total impulse, %1 N·s, is far from the listed 10 N·s")
                          .arg(QString::number(k.impulse, 'g', 4)));
    }
    CatalogMotor unlisted = listed();
    // NaN stands for an impulse the provider does not list. There is nothing to compare with then,
    // so even 1000 N·s is offered.
    unlisted.totImpulseNs = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(catalogCurves(unlisted, raspFile(1000.0), {})[0].problems.isEmpty());
}

TEST(CatalogCurves, DiameterNoteBeyondThreeMillimetres)
{
    CatalogMotor m = listed();
    m.diameterM = 0.029;
    // Copied out of the returned vector on purpose: the vector is a temporary, and a reference to
    // its element would dangle after this line.
    const CatalogCurve far = catalogCurves(m, raspFile(10.0, 24), {})[0];
    EXPECT_EQ(far.diameterNote,
              QStringLiteral("The file gives a diameter of 24 mm; ThrustCurve.org lists the motor for a 29 mm mount."));
    // A diameter 5 mm off leaves a note but no problem, so the curve stays on offer.
    EXPECT_TRUE(far.problems.isEmpty());
    // 26.9 mm against 24 mm is 2.9 mm apart, just inside the limit.
    m.diameterM = 0.0269;
    EXPECT_TRUE(catalogCurves(m, raspFile(10.0, 24), {})[0].diameterNote.isEmpty());
    m.diameterM = 0.027;  // exactly 3 mm passes
    EXPECT_TRUE(catalogCurves(m, raspFile(10.0, 24), {})[0].diameterNote.isEmpty());
}

TEST(CatalogCurves, NameNoteWhenTheFileNamesAnotherMotor)
{
    // The listing says C5 while the file keeps its default name C6-5. The note quotes the file's
    // name in full, with the delay, and the curve is still offered.
    const CatalogCurve c = catalogCurves(listed(QStringLiteral("C5"), QStringLiteral("C5")), raspFile(10.0), {})[0];
    EXPECT_EQ(c.nameNote, QStringLiteral("The file names the motor C6-5; ThrustCurve.org lists it as C5."));
    EXPECT_TRUE(c.problems.isEmpty());
}

TEST(CatalogCurves, FileNamesListedMotor)
{
    // Commas, the maker's name in front and the delay behind do not count: "M1,419W" names M1419W
    // and "ESTES 1/2A3-4T" names 1/2A3. A name without class and thrust can match by its letters,
    // as "Micro Maxx" does with MICRO_MAXX, but equal letters are not always enough: "ABC" is
    // refused.
    const struct {
        const char* fileName;
        const char* designation;
        const char* commonName;
        bool names;
    } cases[] = {
        {"C6-5", "C6", "C6", true},          {"C6-5", "C5", "C5", false},
        {"M1,419W", "M1419W", "M1419", true}, {"ESTES 1/2A3-4T", "1/2A3", "1/2A3", true},
        {"H128W", "H128W", "H128", true},    {"ABC", "ABC", "A1", false},
        {"Micro Maxx", "MICRO_MAXX", "1/8A0.3", true}, {"Maxi", "MICRO_MAXX", "1/8A0.3", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.fileName);
        EXPECT_EQ(catalogFileNamesListedMotor(QLatin1String(k.fileName), listed(k.designation, k.commonName)), k.names);
    }
    // Drops the outer spaces, the maker and the delay, and raises the case, which lets a retail
    // name meet a listed one.
    EXPECT_EQ(motorClassKey(QStringLiteral(" estes c6-5 ")), QStringLiteral("C6"));
    EXPECT_EQ(alnumKey(QStringLiteral("Micro Maxx")), QStringLiteral("MICROMAXX"));
}

TEST(CatalogCurves, FormatAndFileName)
{
    // The slash and the space of this designation each become an underscore in the file name; a
    // slash left in would read as a folder.
    CatalogMotor m = listed(QStringLiteral("1/2A3 T"));
    CatalogFile rocksim = raspFile(10.0);
    rocksim.format = QStringLiteral("RockSim");
    // Has the same thrust points as raspFile(10.0), 20 N at 0.5 s and 0 at 1 s, so the impulse
    // check passes for this format too.
    rocksim.data = QByteArrayLiteral(
        "<engine-database><engine-list><engine code=\"C6\" mfg=\"Estes\" dia=\"18\" len=\"70\" initWt=\"24.1\" "
        "propWt=\"10.8\" delays=\"5\"><data><eng-data t=\"0.5\" f=\"20\"/><eng-data t=\"1.0\" f=\"0\"/></data>"
        "</engine></engine-list></engine-database>");
    const CatalogCurve c = catalogCurves(m, rocksim, {})[0];
    EXPECT_EQ(c.file.format, QStringLiteral("rse"));
    EXPECT_EQ(c.file.fileName, QStringLiteral("Estes_1_2A3_T.rse"));
    EXPECT_TRUE(c.problems.isEmpty()) << c.problems.join("; ").toStdString();
    CatalogFile other = raspFile(10.0);
    // A format in lower case is refused when a bundle is read, but here it still ends up as "eng".
    other.format = QStringLiteral("rasp");
    EXPECT_EQ(catalogCurves(m, other, {})[0].file.format, QStringLiteral("eng"));
}

TEST(CatalogCurves, UnreadableAndTwoMotorFiles)
{
    CatalogFile junk = raspFile(10.0);
    junk.data = QByteArrayLiteral("not a motor file at all");
    const auto none = catalogCurves(listed(), junk, {});
    // An unreadable file still gives one entry, with no samples and no provenance, so that its
    // problem has something to travel on.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].file.timeS.empty());
    EXPECT_TRUE(none[0].file.source.provider.isEmpty());
    ASSERT_EQ(none[0].problems.size(), 1);
    EXPECT_TRUE(none[0].problems[0].startsWith(QStringLiteral("the data file has no motor that can be read: line 1")));

    CatalogFile two = raspFile(10.0);
    // Doubling the text puts a second header after the first motor's final zero thrust, which
    // starts a new motor. Each becomes a curve of its own with the same file identifier.
    two.data += two.data;
    const auto both = catalogCurves(listed(), two, QStringLiteral("t"));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].file.source.fileId, both[1].file.source.fileId);
    EXPECT_TRUE(both[1].problems.isEmpty());

    CatalogFile messy = raspFile(10.0);
    // A stray line at the end does not lose the motor already read, but the curve then carries a
    // problem and is not offered.
    messy.data += QByteArrayLiteral("what is this\n");
    const auto read = catalogCurves(listed(), messy, {});
    ASSERT_EQ(read.size(), 1u);
    ASSERT_FALSE(read[0].problems.isEmpty());
    EXPECT_TRUE(read[0].problems[0].startsWith(QStringLiteral("the data file does not read cleanly: ")));
}

}  // namespace
}  // namespace thlm
