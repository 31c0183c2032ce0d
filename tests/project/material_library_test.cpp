/*
 * Checks a material library entry through its whole life: the rules on one record, its JSON form,
 * the exchange file that carries many, and the database that stores them. Problems are collected
 * as texts that begin with the path of the faulty value, and tests compare both wording and order.
 * The exchange file is all or nothing, so one bad entry refuses the whole of it. The store is more
 * lenient: a damaged row is left out with a note and the others load. Limits on size, count and
 * text length are tested at the last accepted value and the first refused one.
 */
#include "project/material_library_file.h"
#include "project/material_record.h"
#include "project/material_store.h"
#include "project/repository.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ostream>

// GoogleTest finds this through the namespace of its argument, so it has to stand in the global
// namespace, where QString is declared. Failed comparisons then show readable text.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace thlm {
namespace {

using Problems = QList<QString>;

// Basis and source are fixed because the tests vary only the pressures and the two burn-rate
// numbers.
BurnRateRange range(double minPa, double maxPa, double a, double n)
{
    return {minPa, maxPa, a, BurnRateCoefficientBasis::MmSMpa, n, QStringLiteral("Nakka, KNSB burn rate, Table 2")};
}

// A user's KNSB entry with published values (Nakka): ideal density, c* and the first two ranges.
MaterialRecord propellantEntry(const QString& id = QStringLiteral("knsb-user"), const QString& name = QStringLiteral("KNSB cast at home"))
{
    // The two ranges meet at 807,000 Pa, and c* is given, so an entry like this needs no flame
    // temperature or molecular mass. Tests start from it and break one thing at a time.
    MaterialRecord record;
    record.id = id;
    record.kind = MaterialKind::SolidPropellant;
    record.origin = MaterialOrigin::Published;
    SolidPropellant& p = record.propellant;
    p.name = name;
    p.notes = QStringLiteral("65/35 potassium nitrate / sorbitol");
    p.densityKgM3 = 1841.0;
    p.densitySource = QStringLiteral("Nakka, ideal density 1.841 g/cm3");
    p.gamma = 1.137;
    p.gammaSource = QStringLiteral("Nakka, 2-phase flow");
    p.cStarMS = 908.3;
    p.cStarSource = QStringLiteral("Nakka, characteristic velocity");
    p.burnRateRanges = {range(103000.0, 807000.0, 10.71, 0.625), range(807000.0, 1500000.0, 8.763, -0.314)};
    return record;
}

// The valid regression law from which the tests derive their broken ones. Its oxidizer and fuel
// must be ones the build knows, or every such test would report an extra problem.
MaterialRecord lawEntry(const QString& id = QStringLiteral("htpb-n2o"), const QString& name = QStringLiteral("HTPB with nitrous oxide"))
{
    MaterialRecord record;
    record.id = id;
    record.kind = MaterialKind::RegressionLaw;
    record.origin = MaterialOrigin::MeasuredByUser;
    record.oxidizer = QStringLiteral("N2O");
    record.fuel = QStringLiteral("HTPB");
    RegressionLaw& law = record.law;
    law.name = name;
    law.coefficient = 0.155;
    law.exponent = 0.5;
    law.basis = RegressionLawBasis::MmSGCm2S;
    law.minOxidizerFluxKgM2S = 50.0;
    law.maxOxidizerFluxKgM2S = 500.0;
    law.source = QStringLiteral("Static firings, 2025 campaign");
    return record;
}

// Runs the check with the path "entry", which is why the expected messages start with that word.
// It also holds the check to its contract: it returns true exactly when it has added no problem.
Problems check(const MaterialRecord& record)
{
    Problems problems;
    const bool ok = checkMaterialRecord(record, QStringLiteral("entry"), problems);
    EXPECT_EQ(ok, problems.isEmpty());
    return problems;
}

QJsonObject entryJson(const MaterialRecord& record) { return materialRecordToJson(record); }

// ----- Entries -----

TEST(MaterialRecord, OriginKeysAndLabels)
{
    // The last two rows hold numbers outside the enum, as a bad cast could give. They must fall
    // back to the unspecified key and label.
    const struct {
        MaterialOrigin origin;
        const char* key;
        const char* label;
    } rows[] = {
        {MaterialOrigin::Published, "published", "Published"},
        {MaterialOrigin::MeasuredByUser, "measured_by_user", "Measured by the user"},
        {MaterialOrigin::UserEstimate, "user_estimate", "User estimate"},
        {MaterialOrigin::Unspecified, "unspecified", "Not stated"},
        {static_cast<MaterialOrigin>(9), "unspecified", "Not stated"},
        {static_cast<MaterialOrigin>(-1), "unspecified", "Not stated"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(materialOriginToString(row.origin), QString::fromUtf8(row.key));
        EXPECT_EQ(materialOriginLabel(row.origin), QString::fromUtf8(row.label));
    }
    MaterialOrigin origin = MaterialOrigin::UserEstimate;
    EXPECT_TRUE(materialOriginFromString(QStringLiteral("measured_by_user"), origin));
    EXPECT_EQ(origin, MaterialOrigin::MeasuredByUser);
    // Keys match exactly: another case, a leading space, an empty text and the display label are
    // all refused. A refusal leaves the output as it was, so the value from the successful call
    // above must survive each turn.
    for (const char* text : {"Published", " published", "", "Not stated"}) {
        EXPECT_FALSE(materialOriginFromString(QString::fromUtf8(text), origin)) << text;
        EXPECT_EQ(origin, MaterialOrigin::MeasuredByUser);
    }
}

TEST(MaterialRecord, KindTextsTreatAnyOtherKindAsRegressionLaw)
{
    EXPECT_EQ(materialKindToString(MaterialKind::SolidPropellant), QStringLiteral("solidPropellant"));
    EXPECT_EQ(materialKindToString(MaterialKind::RegressionLaw), QStringLiteral("regressionLaw"));
    // A value outside the enum gives the law texts, in the singular key and in the list name
    // alike.
    EXPECT_EQ(materialKindToString(static_cast<MaterialKind>(7)), QStringLiteral("regressionLaw"));
    EXPECT_EQ(materialKindListName(MaterialKind::SolidPropellant), QStringLiteral("solidPropellants"));
    EXPECT_EQ(materialKindListName(static_cast<MaterialKind>(7)), QStringLiteral("regressionLaws"));
}

TEST(MaterialRecord, ValidEntriesPass)
{
    EXPECT_EQ(check(propellantEntry()), Problems{});
    EXPECT_EQ(check(lawEntry()), Problems{});
}

TEST(MaterialRecord, NewIdsFollowTheIdRule)
{
    const QString first = newMaterialId();
    const QString second = newMaterialId();
    EXPECT_NE(first, second);
    // Lower-case hex in groups of 8-4-4-4-12, without braces. That makes 36 characters, inside the
    // limit of 64, and the check below confirms that such an id is accepted.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(first)
                    .hasMatch())
        << first.toStdString();
    EXPECT_EQ(check(propellantEntry(first)), Problems{});
}

TEST(MaterialRecord, IdRuleAtItsBorders)
{
    // One sample of each allowed kind of character: upper case, lower case, digits and the three
    // signs.
    const QString allowed = QStringLiteral("Az09._-");
    const struct {
        QString id;
        bool passes;
    } rows[] = {
        {QString(64, QLatin1Char('a')), true},
        {QString(65, QLatin1Char('a')), false},
        {allowed, true},
        {QStringLiteral("x"), true},
        {QString(), false},
        {QStringLiteral("two words"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("abc\n"), false},
        {QStringLiteral("\u00e9t\u00e9"), false},
    };
    for (const auto& row : rows) {
        // Only the id changes, so a refused one must give exactly one problem. The id ending in a
        // line break matters because "$" in a regular expression also matches just before a final
        // newline. The accented id shows that letters means ASCII letters.
        const Problems problems = check(lawEntry(row.id));
        if (row.passes) {
            EXPECT_TRUE(problems.isEmpty()) << row.id.toStdString();
        } else {
            ASSERT_EQ(problems.size(), 1) << row.id.toStdString();
            EXPECT_EQ(problems[0],
                      QStringLiteral("entry.id: must be 1 to 64 letters, digits, '.', '_' or '-' (got \"%1\")").arg(row.id));
        }
    }
}

TEST(MaterialRecord, NameOfOnlySpacesIsRefused)
{
    MaterialRecord record = lawEntry(QStringLiteral("x"), QStringLiteral("   "));
    const Problems problems = check(record);
    ASSERT_FALSE(problems.isEmpty());
    // Only the first message is pinned down, so the check may add others after it.
    EXPECT_EQ(problems[0], QStringLiteral("entry: the entry has no name"));
}

TEST(MaterialRecord, OxidizerAndFuelLookups)
{
    MaterialRecord record = lawEntry();
    // The lookup ignores case and outer spaces, so these texts pass the check although they are
    // not the listed spelling.
    record.oxidizer = QStringLiteral("  n2o ");
    record.fuel = QStringLiteral("htpb");
    EXPECT_EQ(check(record), Problems{});
    QList<QString> problems;
    const MaterialRecord back =
        materialRecordFromJson(entryJson(record), MaterialKind::RegressionLaw, QStringLiteral("entry"), problems);
    EXPECT_EQ(back.oxidizer, QStringLiteral("  n2o "));  // the stored text stays as given

    record.oxidizer = QStringLiteral("H2O2");
    record.fuel = QStringLiteral("Paraffin");
    // One unknown name does not hide the other: both are reported, the oxidizer first.
    EXPECT_EQ(check(record), (Problems{QStringLiteral("entry.oxidizer: \"H2O2\" is not an oxidizer this build has"),
                                       QStringLiteral("entry.fuel: \"Paraffin\" is not a fuel this build has")}));
}

TEST(MaterialRecord, BuiltInLawIsRefusedButLookupsStillRun)
{
    MaterialRecord record = lawEntry();
    // Everything in the law goes back to its defaults, so any check of its values would have
    // plenty to report. The expected list shows that the built-in id stops those checks, while the
    // fuel lookup, which belongs to the record, still runs.
    record.law = RegressionLaw{};
    record.law.builtInId = QStringLiteral("htpb-n2o-builtin");
    record.law.name = QStringLiteral("Named");
    record.fuel = QStringLiteral("Wax");
    EXPECT_EQ(check(record),
              (Problems{QStringLiteral("entry.law.builtInId: a library entry holds its own values; built-in laws are in every "
                                       "copy of the app"),
                        QStringLiteral("entry.fuel: \"Wax\" is not a fuel this build has")}));
}

TEST(MaterialRecord, BuiltInPropellantGetsOnlyTheBuiltInMessage)
{
    MaterialRecord record = propellantEntry();
    record.propellant.builtInId = QStringLiteral("KNSB-NAKKA");
    // The density, the 70 ranges and their reversed pressures would each be a problem of their
    // own. None may appear, because a propellant that names a built-in entry is refused before its
    // values are looked at.
    record.propellant.densityKgM3 = -1.0;
    record.propellant.burnRateRanges = QList<BurnRateRange>(70, range(0.0, -1.0, 0.0, 2.0));
    EXPECT_EQ(check(record),
              Problems{QStringLiteral("entry.propellant.builtInId: a library entry holds its own values; built-in entries "
                                      "are in every copy of the app")});
}

TEST(MaterialRecord, AtMostSixtyFourBurnRateRanges)
{
    MaterialRecord record = propellantEntry();
    record.propellant.burnRateRanges.clear();
    // The ranges join end to end, from 0 Pa up to 6.4 MPa, so they break no rule on order or gaps.
    // A lower limit of 0 Pa is accepted.
    for (int i = 0; i < 64; ++i) record.propellant.burnRateRanges.append(range(1e5 * i, 1e5 * (i + 1), 10.0, 0.5));
    EXPECT_EQ(check(record), Problems{});
    // Continues at 6.4 MPa without a gap, so the count is the only thing wrong with the 65th
    // range.
    record.propellant.burnRateRanges.append(range(6.4e6, 6.5e6, 10.0, 0.5));
    EXPECT_EQ(check(record), Problems{QStringLiteral("entry.propellant.burnRateRanges: more than 64 ranges")});
}

TEST(MaterialRecord, PropellantValueProblemsComeFromThePropellantCheck)
{
    MaterialRecord record = propellantEntry();
    record.propellant.densityKgM3 = 0.0;
    const Problems problems = check(record);
    ASSERT_FALSE(problems.isEmpty());
    // Compares the path alone, which leaves the wording after it to the propellant check.
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("entry.propellant.densityKgM3: "))) << problems[0].toStdString();
}

TEST(MaterialRecord, ReaderRefusesAValueThatIsNotAnObject)
{
    // The list starts with a message to show that the reader appends and does not clear what its
    // caller has gathered.
    Problems problems{QStringLiteral("earlier")};
    const MaterialRecord record =
        materialRecordFromJson(QJsonArray{1, 2}, MaterialKind::SolidPropellant, QStringLiteral("solidPropellants[3]"), problems);
    EXPECT_EQ(problems, (Problems{QStringLiteral("earlier"), QStringLiteral("solidPropellants[3]: must be an object")}));
    // The kind comes from the argument and is set even when nothing can be read. The other members
    // stay at their defaults.
    EXPECT_EQ(record.kind, MaterialKind::SolidPropellant);
    EXPECT_TRUE(record.id.isEmpty());
    EXPECT_EQ(record.origin, MaterialOrigin::Unspecified);
    EXPECT_TRUE(record.propellant.name.isEmpty());
}

TEST(MaterialRecord, ReaderOriginAndTextMembers)
{
    QJsonObject object = entryJson(lawEntry());
    // Two faults in separate members: a missing origin must not stop the reader from finding the
    // number given as fuel.
    object.remove(QStringLiteral("origin"));
    object.insert(QStringLiteral("fuel"), 3);
    Problems problems;
    MaterialRecord record = materialRecordFromJson(object, MaterialKind::RegressionLaw, QStringLiteral("p"), problems);
    EXPECT_EQ(problems, (Problems{QStringLiteral("p.origin: missing"), QStringLiteral("p.fuel: must be text")}));
    EXPECT_EQ(record.origin, MaterialOrigin::Unspecified);

    // This is nearly the key, but keys are lower case. The fuel is repaired at the same time so
    // that the origin is the only problem left.
    object.insert(QStringLiteral("origin"), QStringLiteral("Published"));
    object.insert(QStringLiteral("fuel"), QStringLiteral("HTPB"));
    problems.clear();
    record = materialRecordFromJson(object, MaterialKind::RegressionLaw, QStringLiteral("p"), problems);
    EXPECT_EQ(problems, Problems{QStringLiteral("p.origin: must be \"published\", \"measured_by_user\", \"user_estimate\" or "
                                                "\"unspecified\" (got \"Published\")")});
    // An origin that cannot be read must not pass for a stated one.
    EXPECT_EQ(record.origin, MaterialOrigin::Unspecified);
}

TEST(MaterialRecord, LawStatesEveryValueUnlessItNamesABuiltInId)
{
    QJsonObject object = entryJson(lawEntry());
    // An empty law is missing seven values, and each is reported by its own path, so a user can
    // mend the entry in one go.
    object.insert(QStringLiteral("law"), QJsonObject{});
    Problems problems;
    materialRecordFromJson(object, MaterialKind::RegressionLaw, QStringLiteral("e"), problems);
    const QString tail = QStringLiteral(": missing; a library entry states every value");
    EXPECT_EQ(problems, (Problems{QStringLiteral("e.law.name") + tail, QStringLiteral("e.law.coefficient") + tail,
                                  QStringLiteral("e.law.exponent") + tail, QStringLiteral("e.law.basis") + tail,
                                  QStringLiteral("e.law.minOxidizerFluxKgM2S") + tail,
                                  QStringLiteral("e.law.maxOxidizerFluxKgM2S") + tail, QStringLiteral("e.law.source") + tail}));

    // Naming a built-in id lifts the demand for values, so the reader reports nothing. Refusing
    // such an entry is left to checkMaterialRecord.
    object.insert(QStringLiteral("law"), QJsonObject{{QStringLiteral("builtInId"), QStringLiteral("x")}});
    problems.clear();
    const MaterialRecord record = materialRecordFromJson(object, MaterialKind::RegressionLaw, QStringLiteral("e"), problems);
    EXPECT_EQ(problems, Problems{});
    EXPECT_EQ(record.law.builtInId, QStringLiteral("x"));

    object.remove(QStringLiteral("law"));
    problems.clear();
    materialRecordFromJson(object, MaterialKind::RegressionLaw, QStringLiteral("e"), problems);
    // With no law at all there is one message for the law and none for the values inside it.
    EXPECT_EQ(problems, Problems{QStringLiteral("e.law: missing")});
}

TEST(MaterialRecord, PropellantRequiredKeysFollowWhatIsGiven)
{
    const QString tail = QStringLiteral(": missing; a library entry states every value");
    QJsonObject object = entryJson(propellantEntry());
    // The getter returns a copy, so each edit has to be inserted back into the entry before it is
    // read.
    QJsonObject propellant = object.value(QStringLiteral("propellant")).toObject();

    // c* given: its source is required, flame temperature and molecular mass are not.
    propellant.remove(QStringLiteral("cStarSource"));
    object.insert(QStringLiteral("propellant"), propellant);
    Problems problems;
    materialRecordFromJson(object, MaterialKind::SolidPropellant, QStringLiteral("e"), problems);
    EXPECT_EQ(problems, Problems{QStringLiteral("e.propellant.cStarSource") + tail});

    // No c*: the flame temperature, molecular mass and their sources are; gas viscosity needs a source.
    propellant = entryJson(propellantEntry()).value(QStringLiteral("propellant")).toObject();
    // Without c* the entry has to give the flame temperature and molecular mass instead. The
    // viscosity added below is optional, but once given it needs a source as well.
    propellant.remove(QStringLiteral("cStarMS"));
    propellant.remove(QStringLiteral("cStarSource"));
    propellant.insert(QStringLiteral("gasViscosityPaS"), 8e-5);
    QJsonArray ranges = propellant.value(QStringLiteral("burnRateRanges")).toArray();
    QJsonObject second = ranges.at(1).toObject();
    // The first range keeps its source, so the expected path shows that the rule goes through the
    // ranges one by one and counts them from 0.
    second.remove(QStringLiteral("source"));
    ranges.replace(1, second);
    ranges.append(42);  // passed over by the every-value rule, reported by the propellant reader
    propellant.insert(QStringLiteral("burnRateRanges"), ranges);
    object.insert(QStringLiteral("propellant"), propellant);
    problems.clear();
    materialRecordFromJson(object, MaterialKind::SolidPropellant, QStringLiteral("e"), problems);
    // Only the first six messages are fixed in order. They come from the rule that every value is
    // stated, and those of the propellant reader follow.
    ASSERT_GE(problems.size(), 6);
    EXPECT_EQ(problems.mid(0, 6),
              (Problems{QStringLiteral("e.propellant.flameTemperatureK") + tail,
                        QStringLiteral("e.propellant.flameTemperatureSource") + tail,
                        QStringLiteral("e.propellant.molecularWeightKgKmole") + tail,
                        QStringLiteral("e.propellant.molecularWeightSource") + tail,
                        QStringLiteral("e.propellant.gasViscositySource") + tail,
                        QStringLiteral("e.propellant.burnRateRanges[1].source") + tail}));
    EXPECT_TRUE(problems.contains(QStringLiteral("e.propellant.burnRateRanges[2]: must be an object")));
}

TEST(MaterialRecord, KeysOfTheOtherKindAreUnknown)
{
    QJsonObject object = entryJson(lawEntry());
    // Both keys are foreign to a law entry: the propellant belongs to the other kind, and the kind
    // itself is never a member, even when it names the right one.
    object.insert(QStringLiteral("propellant"), entryJson(propellantEntry()).value(QStringLiteral("propellant")));
    object.insert(QStringLiteral("kind"), QStringLiteral("regressionLaw"));
    Problems problems;
    materialRecordFromJson(object, MaterialKind::RegressionLaw, QStringLiteral("e"), problems);
    EXPECT_EQ(problems, (Problems{QStringLiteral("e.kind: unknown key"), QStringLiteral("e.propellant: unknown key")}));

    problems.clear();
    // The same law read as a propellant fails from both sides: its own keys are unknown and the
    // propellant is missing.
    materialRecordFromJson(entryJson(lawEntry()), MaterialKind::SolidPropellant, QStringLiteral("e"), problems);
    EXPECT_TRUE(problems.contains(QStringLiteral("e.fuel: unknown key")));
    EXPECT_TRUE(problems.contains(QStringLiteral("e.propellant: missing")));
}

TEST(MaterialRecord, CheckedEntriesRoundTrip)
{
    for (const MaterialRecord& original : {propellantEntry(), lawEntry()}) {
        const QJsonObject json = entryJson(original);
        // The list that holds an entry says what kind it is, so the reader must be given the kind
        // from outside.
        EXPECT_FALSE(json.contains(QStringLiteral("kind")));
        Problems problems;
        const MaterialRecord back = materialRecordFromJson(json, original.kind, QStringLiteral("e"), problems);
        EXPECT_EQ(problems, Problems{});
        EXPECT_EQ(back.id, original.id);
        EXPECT_EQ(back.origin, original.origin);
        EXPECT_EQ(back.oxidizer, original.oxidizer);
        EXPECT_EQ(back.fuel, original.fuel);
        EXPECT_EQ(materialRecordName(back), materialRecordName(original));
        // Writing the copy again and comparing the JSON covers every nested value that is written,
        // without naming each one here.
        EXPECT_EQ(entryJson(back), json);
        EXPECT_EQ(check(back), Problems{});
    }
}

// ----- Exchange file -----

QByteArray fileWith(const QJsonObject& members)
{
    // A valid header to which a test adds its own members. With no lists it holds no entries.
    QJsonObject file{{QStringLiteral("format"), QStringLiteral("kvr-material-library")},
                     {QStringLiteral("formatVersion"), 1},
                     {QStringLiteral("units"), QStringLiteral("SI")}};
    // Inserting an existing key replaces its value, so a test can also break the header, for
    // example with formatVersion 2.
    for (auto it = members.begin(); it != members.end(); ++it) file.insert(it.key(), it.value());
    return QJsonDocument(file).toJson();
}

Problems readProblems(const QByteArray& bytes, std::vector<MaterialRecord>* out = nullptr)
{
    // Besides the problems this checks two promises on each call: the result is true exactly when
    // there are no problems, and a refused file returns no records at all. Without the entry
    // placed here, a reader that forgot to empty the list would go unnoticed.
    std::vector<MaterialRecord> records{propellantEntry()};  // the reader empties it first
    Problems problems;
    const bool ok = readMaterialLibraryFile(bytes, records, problems);
    EXPECT_EQ(ok, problems.isEmpty());
    if (!ok) EXPECT_TRUE(records.empty());
    if (out) *out = records;
    return problems;
}

TEST(MaterialLibraryFile, WrittenEntriesReadBackSolidPropellantsFirst)
{
    // The kinds alternate on purpose. The file keeps one list for each kind, so the propellants
    // come back first and the entries of a kind keep the order they were given in.
    const std::vector<MaterialRecord> entries{lawEntry(QStringLiteral("law-1")), propellantEntry(QStringLiteral("sp-1")),
                                              lawEntry(QStringLiteral("law-2"), QStringLiteral("Second law")),
                                              propellantEntry(QStringLiteral("sp-2"), QStringLiteral("Second propellant"))};
    const QByteArray bytes = materialLibraryFileBytes(entries);
    const QJsonObject file = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(file.value(QStringLiteral("format")), QStringLiteral("kvr-material-library"));
    EXPECT_EQ(file.value(QStringLiteral("formatVersion")), 1);
    EXPECT_EQ(file.value(QStringLiteral("units")), QStringLiteral("SI"));
    // The three header members and the two lists.
    EXPECT_EQ(file.keys().size(), 5);

    std::vector<MaterialRecord> read;
    EXPECT_EQ(readProblems(bytes, &read), Problems{});
    ASSERT_EQ(read.size(), 4u);
    const QString order[] = {QStringLiteral("sp-1"), QStringLiteral("sp-2"), QStringLiteral("law-1"), QStringLiteral("law-2")};
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].id, order[i]);
    EXPECT_EQ(read[0].kind, MaterialKind::SolidPropellant);
    EXPECT_EQ(read[2].kind, MaterialKind::RegressionLaw);
    // The second law was third in the input and is fourth after reading.
    EXPECT_EQ(materialRecordToJson(read[3]), materialRecordToJson(entries[2]));

    // Both lists are written even when empty.
    const QJsonObject empty = QJsonDocument::fromJson(materialLibraryFileBytes({})).object();
    EXPECT_EQ(empty.value(QStringLiteral("solidPropellants")), QJsonArray{});
    EXPECT_EQ(empty.value(QStringLiteral("regressionLaws")), QJsonArray{});
}

TEST(MaterialLibraryFile, SizeLimitAtItsBorder)
{
    const QByteArray valid = materialLibraryFileBytes({lawEntry()});
    // JSON allows white space after the value, so spaces bring the file to the exact limit without
    // changing what it says.
    QByteArray atLimit = valid + QByteArray(kMaterialLibraryMaxBytes - valid.size(), ' ');
    // Writes out the limit of 4 MiB, so that a change to the constant is noticed here too.
    ASSERT_EQ(atLimit.size(), 4194304);
    EXPECT_EQ(readProblems(atLimit), Problems{});

    // One byte more is refused before parsing: the junk byte would otherwise be a parse error.
    atLimit.append('x');
    EXPECT_EQ(readProblems(atLimit), Problems{QStringLiteral("The file is 4194305 bytes; a library file may be at most 4194304.")});
}

TEST(MaterialLibraryFile, RefusalsThatStopReading)
{
    // Each of these faults ends the reading with a single message. Before the entries matter, the
    // bytes must parse, the JSON must be an object, and the format and the version must be right.
    const Problems empty = readProblems(QByteArray());
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Not valid JSON: .+ at byte \\d+\\.$")).match(empty[0]).hasMatch())
        << empty[0].toStdString();

    // Cut off in the middle, so the object is never closed. The wording after the prefix is the
    // parser's own and is not compared.
    const Problems truncated = readProblems(materialLibraryFileBytes({lawEntry()}).left(120));
    ASSERT_EQ(truncated.size(), 1);
    EXPECT_TRUE(truncated[0].startsWith(QStringLiteral("Not valid JSON: ")));

    EXPECT_EQ(readProblems("[1, 2]"), Problems{QStringLiteral("Not a library file: the JSON is not an object.")});

    // A wrong case, a missing member and a number all get the same sentence.
    const QString formatMessage = QStringLiteral("Not a library file: \"format\" must be \"kvr-material-library\".");
    EXPECT_EQ(readProblems(fileWith({{QStringLiteral("format"), QStringLiteral("KVR-Material-Library")}})), Problems{formatMessage});
    EXPECT_EQ(readProblems("{\"formatVersion\": 1, \"units\": \"SI\"}"), Problems{formatMessage});
    EXPECT_EQ(readProblems(fileWith({{QStringLiteral("format"), 5}})), Problems{formatMessage});

    // The argument is what the message says was found in the file.
    const auto versionMessage = [](const char* found) {
        return Problems{QStringLiteral("formatVersion: this build reads version 1 (the file has %1). A newer app may have "
                                       "written it.")
                            .arg(QString::fromUtf8(found))};
    };
    EXPECT_EQ(readProblems(fileWith({{QStringLiteral("formatVersion"), 2}})), versionMessage("2"));
    // The fraction is shown as it stands, so 1.5 is neither rounded nor cut to a version this
    // build reads. A text or a missing member below counts as none, even the text "1".
    EXPECT_EQ(readProblems(fileWith({{QStringLiteral("formatVersion"), 1.5}})), versionMessage("1.5"));
    EXPECT_EQ(readProblems(fileWith({{QStringLiteral("formatVersion"), QStringLiteral("1")}})), versionMessage("none"));
    EXPECT_EQ(readProblems("{\"format\": \"kvr-material-library\", \"units\": \"SI\"}"), versionMessage("none"));
}

TEST(MaterialLibraryFile, LaterProblemsAreAllReportedInOnePass)
{
    // Four faults that do not depend on one another, so one pass must list them all. The key
    // "%1%2" looks like the placeholders of QString::arg and must come through unchanged. The
    // shared id shows that ids are unique across both lists, with the fault reported at the later
    // entry.
    const QByteArray bytes = fileWith({
        {QStringLiteral("units"), QStringLiteral("si")},
        {QStringLiteral("%1%2"), QString(4001, QLatin1Char('x'))},
        {QStringLiteral("solidPropellants"), QJsonArray{entryJson(propellantEntry(QStringLiteral("shared")))}},
        {QStringLiteral("regressionLaws"), QJsonArray{entryJson(lawEntry(QStringLiteral("shared")))}},
    });
    EXPECT_EQ(readProblems(bytes),
              (Problems{QStringLiteral("units: must be \"SI\"; the keys name SI units and each rate coefficient names its basis "
                                       "(got \"si\")."),
                        QStringLiteral("%1%2: unknown key"),
                        QStringLiteral("file.%1%2: text longer than 4000 characters"),
                        QStringLiteral("regressionLaws[0].id: \"shared\" is used by another entry in this file")}));
}

TEST(MaterialLibraryFile, TextLengthAtItsBorder)
{
    MaterialRecord record = propellantEntry();
    // Exactly 4000 characters pass. One more is refused, under a path that starts at "file" and
    // leads down to the text.
    record.propellant.notes = QString(4000, QLatin1Char('n'));
    EXPECT_EQ(readProblems(materialLibraryFileBytes({record})), Problems{});
    record.propellant.notes.append(QLatin1Char('n'));
    EXPECT_EQ(readProblems(materialLibraryFileBytes({record})),
              Problems{QStringLiteral("file.solidPropellants[0].propellant.notes: text longer than 4000 characters")});
}

TEST(MaterialLibraryFile, EntryCountAtItsBorder)
{
    std::vector<MaterialRecord> entries;
    // Only the ids differ. All 1000 entries have the same name, oxidizer and fuel, so the reader
    // does not object to repeated names.
    for (int i = 0; i < 1000; ++i) entries.push_back(lawEntry(QStringLiteral("law-%1").arg(i)));
    std::vector<MaterialRecord> read;
    EXPECT_EQ(readProblems(materialLibraryFileBytes(entries), &read), Problems{});
    EXPECT_EQ(read.size(), 1000u);

    // 1001 elements: one message and none of them is read (numbers would each be a problem);
    // the other list is still read and checked.
    QJsonArray tooMany;
    for (int i = 0; i < 1001; ++i) tooMany.append(i);
    // An entry with a fault of its own, so that its message proves the second list was read.
    MaterialRecord nameless = lawEntry(QStringLiteral("ok"), QString());
    const QByteArray bytes = fileWith({{QStringLiteral("solidPropellants"), tooMany},
                                       {QStringLiteral("regressionLaws"), QJsonArray{entryJson(nameless)}}});
    const Problems problems = readProblems(bytes);
    ASSERT_GE(problems.size(), 2);
    EXPECT_EQ(problems[0], QStringLiteral("solidPropellants: more than 1000 entries"));
    EXPECT_TRUE(problems.contains(QStringLiteral("regressionLaws[0]: the entry has no name")));
    // An index in brackets would mean that an element of the list that is too long was looked at.
    for (const QString& problem : problems) EXPECT_FALSE(problem.startsWith(QStringLiteral("solidPropellants["))) << problem.toStdString();
}

TEST(MaterialLibraryFile, RangesPastTheLimitAreNeitherReadNorChecked)
{
    // Each empty range would be worth a dozen problems: a small file could ask for millions.
    QJsonObject entry = entryJson(propellantEntry());
    QJsonObject propellant = entry.value(QStringLiteral("propellant")).toObject();
    QJsonArray ranges;
    // No range has any member, so each one that is read adds its own missing-value messages.
    for (int i = 0; i < 50000; ++i) ranges.append(QJsonObject{});
    propellant.insert(QStringLiteral("burnRateRanges"), ranges);
    entry.insert(QStringLiteral("propellant"), propellant);
    const Problems problems = readProblems(fileWith({{QStringLiteral("solidPropellants"), QJsonArray{entry}}}));
    EXPECT_TRUE(problems.contains(QStringLiteral("solidPropellants[0].propellant.burnRateRanges: more than 64 ranges")));
    // Index 64 is the 65th range, the first past the limit, and the last one looked at. Index 65
    // must not turn up, so the number of messages stays bounded however long the list is.
    EXPECT_TRUE(problems.contains(
        QStringLiteral("solidPropellants[0].propellant.burnRateRanges[64].source: missing; a library entry states every value")));
    for (const QString& problem : problems)
        EXPECT_FALSE(problem.contains(QStringLiteral("burnRateRanges[65]"))) << problem.toStdString();
}

TEST(MaterialLibraryFile, FilesWithoutEntries)
{
    // A file without the lists and a file with two empty lists mean the same and get the same
    // sentence.
    const Problems noEntries{QStringLiteral("The file has no entries.")};
    EXPECT_EQ(readProblems(fileWith({})), noEntries);
    EXPECT_EQ(readProblems(materialLibraryFileBytes({})), noEntries);
    // A list of the wrong type is reported as such, without the sentence about having no entries
    // on top.
    EXPECT_EQ(readProblems(fileWith({{QStringLiteral("regressionLaws"), QJsonObject{}}})),
              Problems{QStringLiteral("regressionLaws: must be an array")});
}

TEST(MaterialLibraryFile, AnEntryWithProblemsRefusesTheWholeFile)
{
    MaterialRecord broken = lawEntry(QStringLiteral("broken"));
    // The valid propellant beside this law must not be returned either: a caller gets the whole
    // file or nothing.
    broken.law.exponent = 1.5;
    std::vector<MaterialRecord> read;
    const Problems problems = readProblems(materialLibraryFileBytes({propellantEntry(), broken}), &read);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("regressionLaws[0].law.exponent: "))) << problems[0].toStdString();
    EXPECT_TRUE(read.empty());
}

// ----- Store -----

class MaterialStoreTest : public ::testing::Test {
protected:
    // Each test gets its own folder and so an empty store.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(repository_.initialize(error)) << error.toStdString();
    }
    void TearDown() override { Repository::closeConnection(); }

    // Damaged rows count as a success here, so the true result is expected each time and callers
    // look at the problems instead. New problems are added to those already in the list.
    std::vector<MaterialRecord> load(MaterialKind kind, Problems& problems)
    {
        std::vector<MaterialRecord> records;
        EXPECT_TRUE(loadMaterialLibrary(repository_, kind, records, problems));
        return records;
    }

    // Declared before the repository, which takes its path from this folder. In the other order
    // the path would be read from a folder not yet built.
    QTemporaryDir dir_;
    Repository repository_{dir_.filePath(QStringLiteral("store.sqlite3"))};
};

TEST_F(MaterialStoreTest, SavedEntriesLoadSortedByName)
{
    QString error;
    // The ids run a, b, c while the names run Charlie, Alpha, Bravo, so sorting by id and sorting
    // by name give different results.
    ASSERT_TRUE(saveMaterialRecord(repository_, lawEntry(QStringLiteral("a"), QStringLiteral("Charlie")), error)) << error.toStdString();
    ASSERT_TRUE(saveMaterialRecord(repository_, lawEntry(QStringLiteral("b"), QStringLiteral("Alpha")), error));
    ASSERT_TRUE(saveMaterialRecord(repository_, lawEntry(QStringLiteral("c"), QStringLiteral("Bravo")), error));
    ASSERT_TRUE(saveMaterialRecord(repository_, propellantEntry(QStringLiteral("d")), error));

    Problems problems;
    const std::vector<MaterialRecord> laws = load(MaterialKind::RegressionLaw, problems);
    EXPECT_EQ(problems, Problems{});
    ASSERT_EQ(laws.size(), 3u);
    EXPECT_EQ(laws[0].law.name, QStringLiteral("Alpha"));
    EXPECT_EQ(laws[1].law.name, QStringLiteral("Bravo"));
    EXPECT_EQ(laws[2].law.name, QStringLiteral("Charlie"));
    EXPECT_EQ(materialRecordToJson(laws[0]), materialRecordToJson(lawEntry(QStringLiteral("b"), QStringLiteral("Alpha"))));

    // The propellant did not appear among the laws above and comes back alone here, so a load
    // returns one kind only.
    const std::vector<MaterialRecord> propellants = load(MaterialKind::SolidPropellant, problems);
    ASSERT_EQ(propellants.size(), 1u);
    EXPECT_EQ(propellants[0].kind, MaterialKind::SolidPropellant);

    // Saving an existing id replaces its row.
    ASSERT_TRUE(saveMaterialRecord(repository_, lawEntry(QStringLiteral("a"), QStringLiteral("Aardvark")), error));
    // The new name moves the entry from last place to first, and the count of 3 below shows that
    // no second row was added.
    EXPECT_EQ(load(MaterialKind::RegressionLaw, problems)[0].id, QStringLiteral("a"));
    EXPECT_EQ(load(MaterialKind::RegressionLaw, problems).size(), 3u);

    ASSERT_TRUE(deleteMaterialRecord(repository_, QStringLiteral("a"), error));
    // Deleting an id that is not there succeeds and removes nothing.
    ASSERT_TRUE(deleteMaterialRecord(repository_, QStringLiteral("never-there"), error));
    EXPECT_EQ(load(MaterialKind::RegressionLaw, problems).size(), 2u);
}

TEST_F(MaterialStoreTest, RefusedSaveStoresNothingAndListsEveryProblem)
{
    // Two faults in one record. The save returns a single text, with one problem on each line, in
    // the order the check found them.
    MaterialRecord record = lawEntry(QStringLiteral("bad id"), QStringLiteral(" "));
    QString error;
    EXPECT_FALSE(saveMaterialRecord(repository_, record, error));
    const QStringList lines = error.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("entry.id: ")));
    EXPECT_EQ(lines[1], QStringLiteral("entry: the entry has no name"));
    Problems problems;
    EXPECT_TRUE(load(MaterialKind::RegressionLaw, problems).empty());
}

TEST_F(MaterialStoreTest, DamagedRowsAreLeftOutAndTheOthersLoad)
{
    QString error;
    ASSERT_TRUE(saveMaterialRecord(repository_, lawEntry(QStringLiteral("good")), error));
    // The JSON is valid in itself, but its own id is "other". Stored below under "moved", it no
    // longer agrees with its row.
    const QString other = QString::fromUtf8(QJsonDocument(entryJson(lawEntry(QStringLiteral("other")))).toJson());
    // Writes the row directly and so goes around the record check that saveMaterialRecord makes.
    // That is the way to get damaged rows into the store.
    ASSERT_TRUE(repository_.saveMaterialRow(QStringLiteral("moved"), QStringLiteral("regressionLaw"), other, error));
    ASSERT_TRUE(repository_.saveMaterialRow(QStringLiteral("notjson"), QStringLiteral("regressionLaw"), QStringLiteral("{oops"), error));
    // This parses as JSON but is no object, so it fails like an entry without members, starting
    // with the missing id.
    ASSERT_TRUE(repository_.saveMaterialRow(QStringLiteral("array"), QStringLiteral("regressionLaw"), QStringLiteral("[]"), error));

    Problems problems{QStringLiteral("earlier")};
    const std::vector<MaterialRecord> laws = load(MaterialKind::RegressionLaw, problems);
    ASSERT_EQ(laws.size(), 1u);
    EXPECT_EQ(laws[0].id, QStringLiteral("good"));
    // The earlier message and one for each of the three damaged rows.
    ASSERT_EQ(problems.size(), 4);
    EXPECT_EQ(problems[0], QStringLiteral("earlier"));
    // Rows come in id order: array, moved, notjson.
    EXPECT_TRUE(problems[1].startsWith(QStringLiteral("Library entry array left out: entry.id: missing; ")));
    EXPECT_EQ(problems[2], QStringLiteral("Library entry moved left out: its id does not match the database row"));
    EXPECT_TRUE(problems[3].startsWith(QStringLiteral("Library entry notjson left out: ")));
    // Something must follow the prefix, so the note also says why the row was dropped.
    EXPECT_GT(problems[3].size(), QStringLiteral("Library entry notjson left out: ").size());
}

TEST_F(MaterialStoreTest, UnreadableDatabaseIsTheOnlyFailure)
{
    // SQLite creates a missing database but not a missing folder, so this one cannot be opened.
    Repository missing(dir_.filePath(QStringLiteral("no-folder/store.sqlite3")));
    std::vector<MaterialRecord> records{lawEntry()};
    Problems problems;
    EXPECT_FALSE(loadMaterialLibrary(missing, MaterialKind::RegressionLaw, records, problems));
    // The list held an entry before the call and must come back empty, so that old records are not
    // taken for the library.
    EXPECT_TRUE(records.empty());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("The material library could not be read: ")));
}

} // namespace
} // namespace thlm
