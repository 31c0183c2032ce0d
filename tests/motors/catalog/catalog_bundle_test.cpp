// Reading the catalogue bundle: the whole-bundle refusal, and each record's checks and reasons.

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_motor_reader.h"
#include "tests/motors/catalog/catalog_test_support.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

using test::goodMotorRecord;

// Checks how the bytes of a catalogue bundle become a MotorCatalog: a wrong header refuses the
// whole bundle, while a bad motor or data file is dropped alone and leaves one sentence in
// problems. The helpers build a bundle that passes, and a test then spoils one thing in it, so the
// reason that comes back points to the check that fired. Data file tests go through read(), which
// serialises the object first; motor record checks call readCatalogMotor directly. The last tests
// check maker order, page addresses and key texts on values built in place.
const QString kMotorA = QStringLiteral("0123456789abcdef01234567");
// Differs from kMotorA in its last character only, so a lookup that compared just part of the
// identifier would mix the two up.
const QString kMotorB = QStringLiteral("0123456789abcdef0123456b");
const QString kFileA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa");
const QString kFileB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbb");

// These bytes are 70 long, one more than a multiple of three, so their base64 ends in two '='
// signs. The unpadded case in DataFileChecksInOrder needs that: at a length divisible by three
// there would be nothing to strip, and the file would be accepted.
const QByteArray kEng = QByteArrayLiteral("C6 18 70 0-3-5-7 0.0108 0.0241 Estes\n   0.5 10\n   1.0 7.64\n   1.1 0\n;\n");

// toHex gives lower-case digits, the form the reader compares with; an upper-case digest of the
// same bytes is refused further down.
QString sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The file identifier goes into both simfileId and infoUrl, because the reader checks the page
// against the file it belongs to. The digest and the data both come from kEng, so editing that
// text keeps the record consistent.
QJsonObject goodFile(const QString& motorId = kMotorA, const QString& fileId = kFileA)
{
    return QJsonObject{{"motorId", motorId},           {"simfileId", fileId}, {"format", "RASP"},
                       {"source", "cert"},             {"license", "PD"},     {"infoUrl", "/simfiles/" + fileId + "/"},
                       {"sha256", sha(kEng)},          {"data", QString::fromLatin1(kEng.toBase64())}};
}

// The defaults leave both refusal lists empty, so a test names only what it is about. Schema 1 and
// this exact spelling of the provider are what the header check demands.
QJsonObject bundleWith(const QJsonArray& motors, const QJsonArray& files, const QJsonArray& quarantined = {},
                       const QJsonArray& excluded = {})
{
    return QJsonObject{{"schema", 1},
                       {"provider", "ThrustCurve.org"},
                       {"listedUtc", "2024-07-26T00:00:00+00:00"},
                       {"quarantinedMotorIds", quarantined},
                       {"excludedFileIds", excluded},
                       {"motors", motors},
                       {"files", files}};
}

// Goes through serialised bytes, not the object, so the JSON parsing is covered along with the
// record checks.
MotorCatalog read(const QJsonObject& bundle)
{
    return readMotorCatalogBundle(test::compact(bundle));
}

TEST(CatalogBundle, AGoodBundleReadsWhole)
{
    const MotorCatalog c = read(bundleWith({goodMotorRecord()}, {goodFile()}));
    EXPECT_TRUE(c.problems.isEmpty()) << c.problems.join(QLatin1Char('\n')).toStdString();
    // The sizes are asserted, not just expected, because the lines below index the vectors and
    // element 0 of an empty one is undefined.
    ASSERT_EQ(c.motors.size(), 1u);
    ASSERT_EQ(c.files.size(), 1u);
    EXPECT_EQ(c.files[0].data, kEng);
    // The set is filled from accepted files: DataFileChecksInOrder finds it empty once the motor's
    // only file is refused.
    EXPECT_TRUE(c.curveMotorIds.contains(kMotorA));
    EXPECT_EQ(c.listedUtc, QStringLiteral("2024-07-26T00:00:00+00:00"));
    EXPECT_EQ(c.files[0].pageUrl(c.motors[0]), QStringLiteral("https://www.thrustcurve.org/simfiles/%1/").arg(kFileA));
}

// Six inputs must give the same single sentence: a provider in the wrong case, schema 2, no
// provider, an array at the top, a cut object and no bytes at all. The whole problems list is
// compared, so a second message would fail too.
TEST(CatalogBundle, RefusedWholeWithOneSentence)
{
    QJsonObject wrongCase = bundleWith({goodMotorRecord()}, {});
    wrongCase["provider"] = "thrustcurve.org";
    QJsonObject schema2 = bundleWith({goodMotorRecord()}, {});
    schema2["schema"] = 2;
    QJsonObject noProvider = bundleWith({goodMotorRecord()}, {});
    noProvider.remove("provider");
    for (const QByteArray& bytes : {test::compact(wrongCase), test::compact(schema2), test::compact(noProvider),
                                    QByteArrayLiteral("[1,2]"), QByteArrayLiteral("{\"schema\":1"), QByteArray()}) {
        const MotorCatalog c = readMotorCatalogBundle(bytes);
        EXPECT_TRUE(c.motors.empty());
        EXPECT_EQ(c.problems,
                  QStringList{QStringLiteral("the commercial motor data is not a schema-1 ThrustCurve.org copy")});
    }
}

// One field of a good record is replaced per row, and the reason shows which check came first.
// "P6" is refused for its common name although it also disagrees with the record's class C, so the
// name is checked before the class. A diameter has no upper limit (1e300 passes), but the same
// number is refused as a count of files.
TEST(CatalogBundle, MotorRecordChecksInOrder)
{
    const struct {
        const char* key;
        // Held as a JSON value so that a row can carry the wrong type: the text "18" is refused
        // where a number is required.
        QJsonValue value;
        const char* reason;  // empty when accepted
    } cases[] = {
        {"motorId", "0123456789ABCDEF01234567", "its motorId is not a provider identifier"},
        {"motorId", " 0123456789abcdef01234567 ", ""},  // texts are trimmed
        {"designation", "  ", "it has no manufacturer, abbreviation or designation"},
        {"commonName", "c6", "its common name \"c6\" is not a motor class and thrust"},
        {"commonName", "C6.", "its common name \"C6.\" is not a motor class and thrust"},
        {"commonName", "P6", "its common name \"P6\" is not a motor class and thrust"},
        {"impulseClass", "B", "its impulse class \"B\" is not the class of C6"},
        {"type", "single", "its type \"single\" is unknown"},
        {"availability", "gone", "its availability \"gone\" is unknown"},
        {"availability", "", ""},
        {"diameter", 0, "its diameter is not a length above 0"},
        {"diameter", "18", "its diameter is not a length above 0"},
        {"length", -1, "a number in it is negative or not a number"},
        {"burnTimeS", "1.8", "a number in it is negative or not a number"},
        {"dataFiles", 2.5, "its dataFiles is not a count"},
        {"dataFiles", -1, "its dataFiles is not a count"},
        {"dataFiles", 1e300, "its dataFiles is not a count"},
        {"diameter", 1e300, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.key) + " " + k.reason);
        // Built afresh for each row, so one row's bad value cannot cause the next row's refusal.
        QJsonObject record = goodMotorRecord();
        record[QLatin1String(k.key)] = k.value;
        CatalogMotor m;
        QString reason;
        const bool accepted = readCatalogMotor(record, m, reason);
        // An empty reason in the table means that the record must be accepted; the reason text is
        // compared only on refusal.
        EXPECT_EQ(accepted, *k.reason == 0);
        if (!accepted)
            EXPECT_EQ(reason, QLatin1String(k.reason));
    }
}

TEST(CatalogBundle, MotorRecordDefaultsAndClasses)
{
    // An absent diameter is refused with the same words as a zero one, while an absent length or
    // dataFiles is accepted and gets a default.
    QJsonObject record = goodMotorRecord();
    record.remove("diameter");
    CatalogMotor m;
    QString reason;
    EXPECT_FALSE(readCatalogMotor(record, m, reason));
    EXPECT_EQ(reason, QStringLiteral("its diameter is not a length above 0"));

    record = goodMotorRecord();
    record.remove("length");
    record.remove("dataFiles");
    ASSERT_TRUE(readCatalogMotor(record, m, reason));
    // An unknown length is kept as NaN, which compares unequal even to itself, so an equality
    // check could not test it.
    EXPECT_TRUE(std::isnan(m.lengthM));
    EXPECT_EQ(m.dataFiles, 0);
    EXPECT_FALSE(m.delayAdjustable);

    record = goodMotorRecord();
    // The class of a fractional name is the letter after the fraction: "1/2A3" belongs to A, so
    // the same record with class B is refused.
    record["commonName"] = "1/2A3";
    record["impulseClass"] = "A";
    EXPECT_TRUE(readCatalogMotor(record, m, reason));
    record["impulseClass"] = "B";
    EXPECT_FALSE(readCatalogMotor(record, m, reason));
}

TEST(CatalogBundle, ListedTwiceKeepsTheFirstAndItsFiles)
{
    // Same identifier, different designation: the designation that survives shows which record was
    // kept, and the problem sentence names the one dropped.
    QJsonObject second = goodMotorRecord();
    second["designation"] = "C6 again";
    const MotorCatalog c = read(bundleWith({goodMotorRecord(), second}, {goodFile()}));
    ASSERT_EQ(c.motors.size(), 1u);
    EXPECT_EQ(c.motors[0].designation, QStringLiteral("C6"));
    EXPECT_EQ(c.problems, QStringList{"Estes Industries C6 again is left out: listed twice, or its identity is unresolved"});
    // The file is still accepted, so a repeated listing does not cost the first record its
    // identifier.
    EXPECT_EQ(c.files.size(), 1u);
}

TEST(CatalogBundle, DataFileChecksInOrder)
{
    // Returns a changed copy of a good file, so a row differs from an accepted file in one field.
    // The digest is not recomputed, yet rows with bad data must report the decoding, which shows
    // that decoding comes before the hash comparison.
    auto with = [](const char* key, const QJsonValue& value) {
        QJsonObject f = goodFile();
        f[QLatin1String(key)] = value;
        return f;
    };
    QJsonObject unpadded = goodFile();
    QString base64 = QString::fromLatin1(kEng.toBase64());
    // Takes off both '=' signs. The reader insists on strict base64, so missing padding, a stray
    // character and an embedded space are refused alike.
    while (base64.endsWith(QLatin1Char('=')))
        base64.chop(1);
    unpadded["data"] = base64;
    const struct {
        QJsonObject file;
        const char* reason;
    } cases[] = {
        {with("simfileId", ""), "its file identifier is missing or repeated"},
        {with("motorId", kMotorB), "its motor is not listed"},
        {with("format", "rasp"), "its format \"rasp\" is neither RASP nor RockSim"},
        {with("license", "free"),
         "its licence category is \"free\" (the provider's group of several licences)"},
        {with("license", ""), "its licence category is not stated"},
        {with("infoUrl", "/motors/Estes/C6/"), "its page is not the provider's page for it"},
        {with("data", ""), "its data does not decode"},
        {with("data", "QzYg*DE4"), "its data does not decode"},
        {with("data", QString::fromLatin1(kEng.toBase64()).insert(4, QLatin1Char(' '))), "its data does not decode"},
        {unpadded, "its data does not decode"},
        {with("sha256", sha(kEng).toUpper()), "its bytes do not have the recorded SHA-256"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.reason);
        const MotorCatalog c = read(bundleWith({goodMotorRecord()}, {k.file}));
        EXPECT_TRUE(c.files.empty());
        ASSERT_EQ(c.problems.size(), 1);
        // The sentence carries the identifier as the record gives it, so in the first row, where
        // it is empty, two spaces stand between "file" and "is".
        EXPECT_EQ(c.problems[0],
                  QStringLiteral("data file %1 is left out: %2").arg(k.file.value("simfileId").toString(), k.reason));
        EXPECT_TRUE(c.curveMotorIds.isEmpty());
    }
}

TEST(CatalogBundle, PackFilesWithoutAPageAndUnderTheIscLicencePass)
{
    // An empty infoUrl is accepted, unlike one that points at some other page, and the page
    // address then falls back to the motor's own.
    QJsonObject pack = goodFile();
    pack["license"] = "ISC";
    pack["infoUrl"] = "";
    pack["source"] = "";
    const MotorCatalog c = read(bundleWith({goodMotorRecord()}, {pack}));
    ASSERT_EQ(c.files.size(), 1u);
    // Never an invented provider address for a file the provider does not hold.
    EXPECT_EQ(c.files[0].pageUrl(c.motors[0]), c.motors[0].pageUrl());
}

TEST(CatalogBundle, QuarantineExclusionAndRepeats)
{
    QJsonObject repeated = goodFile();
    // Quarantining a motor also costs it its files: kMotorB's record is dropped first, so kFileB
    // then refers to a motor that is not listed. The second copy of kFileA is refused as a repeat
    // while the first one stays.
    const MotorCatalog c = read(bundleWith({goodMotorRecord(), goodMotorRecord(kMotorB)},
                                           {goodFile(), repeated, goodFile(kMotorB, kFileB)}, {kMotorB}, {}));
    ASSERT_EQ(c.motors.size(), 1u);
    EXPECT_EQ(c.files.size(), 1u);
    // The order counts here: motor problems come before file problems, and each group follows the
    // order of the bundle.
    EXPECT_EQ(c.problems,
              (QStringList{"Estes Industries C6 is left out: listed twice, or its identity is unresolved",
                           "data file " + kFileA + " is left out: its file identifier is missing or repeated",
                           "data file " + kFileB + " is left out: its motor is not listed"}));

    // Only a well-formed text counts as an excluded identifier. The one with a leading space is
    // not trimmed, as a motorId would be, and the number 7 is passed over; neither leaves a
    // problem.
    const MotorCatalog excluded = read(bundleWith({goodMotorRecord()}, {goodFile()}, {}, {kFileA, " " + kFileB, 7}));
    EXPECT_EQ(excluded.excludedFileIds, QSet<QString>{kFileA});
    EXPECT_EQ(excluded.problems, QStringList{"data file " + kFileA + " is left out: the curated pack left it out"});
}

TEST(CatalogBundle, ManufacturersEstesFirstThenIgnoringCase)
{
    MotorCatalog c;
    // The repeated name must come back once, and the preferred maker must lead although two others
    // sort before it by letter.
    for (const char* name : {"cesaroni", "AeroTech", "Estes Industries", "Apogee", "AeroTech"}) {
        CatalogMotor m;
        m.manufacturer = QLatin1String(name);
        c.motors.push_back(m);
    }
    EXPECT_EQ(c.manufacturers(), (QStringList{"Estes Industries", "AeroTech", "Apogee", "cesaroni"}));
    // An empty catalogue gives an empty list, so the preferred maker is not put in when no motor
    // has it.
    EXPECT_TRUE(MotorCatalog{}.manufacturers().isEmpty());
}

TEST(CatalogBundle, PageAddressesPercentEncodeTheNames)
{
    // A slash inside a designation has to become %2F, or it would split the address into one more
    // path segment. The space becomes %20, while '~' is an unreserved character and stays.
    CatalogMotor m;
    m.manufacturerAbbrev = QStringLiteral("Estes");
    m.designation = QStringLiteral("1/2A3 T~x");
    EXPECT_EQ(m.pageUrl(), QStringLiteral("https://www.thrustcurve.org/motors/Estes/1%2F2A3%20T~x/"));
}

TEST(CatalogBundle, KeyTexts)
{
    // Lookups are case-sensitive, and an unknown key comes back unchanged ("su", "lab"), so a new
    // provider key still shows as something. An empty availability or data source gets words of
    // its own.
    EXPECT_EQ(catalogTypeText("SU"), QStringLiteral("Single use"));
    EXPECT_EQ(catalogTypeText("su"), QStringLiteral("su"));
    EXPECT_EQ(catalogAvailabilityText("OOP"), QStringLiteral("out of production"));
    EXPECT_EQ(catalogAvailabilityText(""), QStringLiteral("not stated"));
    EXPECT_EQ(catalogDataSourceText("mfr"), QStringLiteral("manufacturer data"));
    EXPECT_EQ(catalogDataSourceText(""), QStringLiteral("origin not stated"));
    EXPECT_EQ(catalogDataSourceText("lab"), QStringLiteral("lab"));
    EXPECT_EQ(catalogLicenseText("PD"), QStringLiteral("public domain"));
    EXPECT_EQ(catalogLicenseText("ISC"), QStringLiteral("ISC licence of the thrustcurve-db 3.0.4 package"));
    EXPECT_TRUE(catalogFileLoadable("PD"));
    EXPECT_TRUE(catalogFileLoadable("ISC"));
    EXPECT_FALSE(catalogFileLoadable("free"));
    EXPECT_FALSE(catalogFileLoadable("isc"));
}

}  // namespace
}  // namespace thlm
