// The catalogue dialog on the shipped catalogue and on small made-up ones, driven as the self-tests
// drive it, with an offline transport.

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_filter.h"
#include "motors/catalog/catalog_listing_cache.h"
#include "motors/catalog/catalog_service_address.h"
#include "motors/catalog/offline_catalog_transport.h"
#include "motors/files/motor_file_reader.h"
#include "pages/catalog/catalog_selftest_steps.h"
#include "pages/catalog/motor_catalog_dialog.h"
#include "project/motor_file_json.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

// Lets gtest print a QString as readable text when a comparison fails. It stands in the global
// namespace because QString does, and gtest finds it by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace thlm {
namespace {

const QString kC6 = QStringLiteral("5f4294d20002310000000015");
// A motor that is listed but has no curve here, for the paths where nothing can be chosen.
const QString kHalfA6 = QStringLiteral("5f4294d20002310000000007");
const QString kL2350 = QStringLiteral("61ec46faa1cd0a000491cf48");

// Gives each test a dialog whose requests stay offline, with number formats that do not depend on
// the machine and no service address left over from another test.
class CatalogDialog : public ::testing::Test {
protected:
    // The expected texts hold formatted numbers such as "1,124 motors" and "18.0", which follow
    // the default locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override
    {
        // QSettings outlive the test, so an address set by one test would otherwise be used by the
        // dialogs opened after it.
        QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")).remove(QLatin1String(kCatalogServiceBaseUrlKey));
    }

    // A dialog on the folder with an offline transport it hands back as offline.
    std::unique_ptr<MotorCatalogDialog> open(const QString& folder = {})
    {
        // The raw pointer is taken before the move, since the dialog owns the transport from then
        // on. Another call to open points offline at the newer dialog's transport, with its own
        // request count.
        auto t = makeOfflineTransport();
        offline = t.get();
        return std::make_unique<MotorCatalogDialog>(folder, std::move(t), nullptr);
    }

    // Not owned: valid only while the dialog opened last is alive.
    OfflineTransport* offline = nullptr;
};

// Builds a provider answer from catalogue motors. A negative matches reports the true number of
// results; another value makes the answer claim more or fewer than it carries, as a cut-short one
// does.
QByteArray answerOf(const std::vector<CatalogMotor>& motors, int matches = -1)
{
    QJsonArray results;
    for (const CatalogMotor& m : motors) {
        // The catalogue holds metres and the provider sends millimetres, so 0.018 goes out as 18.
        results.append(QJsonObject{{"motorId", m.motorId},
                                   {"manufacturer", m.manufacturer},
                                   {"manufacturerAbbrev", m.manufacturerAbbrev},
                                   {"designation", m.designation},
                                   {"commonName", m.commonName},
                                   {"impulseClass", m.impulseClass},
                                   {"type", m.type},
                                   {"availability", m.availability},
                                   {"diameter", m.diameterM * 1000.0},
                                   {"totImpulseNs", m.totImpulseNs}});
    }
    return QJsonDocument(QJsonObject{{"criteria", QJsonArray()},
                                     {"matches", matches < 0 ? int(results.size()) : matches},
                                     {"results", results}})
        .toJson(QJsonDocument::Compact);
}

// The status line worked out from the catalogue itself, so the tests follow its counts. The
// manufacturer count is not locale-formatted, and the listing time is cut to its ten-character
// date, such as 2024-07-26.
QString expectedLine(size_t shown, const MotorCatalog& c, bool fromApp)
{
    const QLocale l;
    return QStringLiteral("%1 shown. %2 motors from %3 manufacturers listed by ThrustCurve.org on %4%5; %6 have a curve "
                          "here (data files: ISC licence of the thrustcurve-db 3.0.4 package).")
        .arg(l.toString(qlonglong(shown)), l.toString(qlonglong(c.motors.size())),
             QString::number(c.manufacturers().size()), c.listedUtc.left(10),
             fromApp ? QStringLiteral(" (the copy in the app)") : QString(),
             l.toString(qlonglong(c.curveMotorIds.size())));
}

TEST_F(CatalogDialog, OpensOnTheCopyInTheAppShowingTheMotorsWithACurve)
{
    auto d = open();
    const MotorCatalog& b = bundledMotorCatalog();
    EXPECT_EQ(offline->requestCount, 0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Commercial motors"));
    EXPECT_TRUE(d->curvesOnlyBox->isChecked());
    EXPECT_EQ(d->manufacturerBox->currentText(), QStringLiteral("All manufacturers"));
    EXPECT_EQ(d->manufacturerBox->count(), 25);
    EXPECT_EQ(d->manufacturerBox->itemText(1), QStringLiteral("Estes Industries"));
    EXPECT_EQ(d->diameterBox->currentText(), QStringLiteral("All"));
    EXPECT_EQ(d->classBox->currentText(), QStringLiteral("All"));
    EXPECT_EQ(d->catalog.motors.size(), b.motors.size());
    CatalogFilter curves;
    curves.curvesOnly = true;
    // The lists hold pointers into the catalogue, so the filter has to run on the dialog's own
    // copy; the same motors taken from b would compare unequal.
    EXPECT_EQ(d->shownMotors, filterCatalog(d->catalog, curves));
    EXPECT_EQ(d->shownMotorCount(), 948);
    EXPECT_EQ(d->motorTable->currentRow(), 0);
    EXPECT_EQ(d->currentMotor, d->shownMotors[0]);
    EXPECT_EQ(d->statusText(), expectedLine(948, d->catalog, true));
    // Problem texts from provider records can reach this label, and plain text keeps any markup in
    // them from being rendered.
    EXPECT_EQ(d->statusLabel->textFormat(), Qt::PlainText);
    EXPECT_TRUE(d->statusText().contains(QStringLiteral("1,124 motors")));
}

TEST_F(CatalogDialog, EstesC6RowCurveAndChoice)
{
    auto d = open();
    // The search carries the delay, "-5", which the listed designation C6 does not have.
    d->setSearchText(QStringLiteral("C6-5"));
    ASSERT_TRUE(d->selectMotor(kC6));
    // The figures agree with each other: 8.82 N·s over 1.86 s is an average of 4.74 N.
    EXPECT_EQ(d->rowText(kC6), (QStringList{"Estes", "C6", "C", "18.0", "70.0", "8.82", "4.74", "1.86", "Single use",
                                            "regular", "Yes"}));
    ASSERT_EQ(d->curveCount(), 1);
    EXPECT_TRUE(d->curveOffered(0));
    EXPECT_EQ(d->selectedCurve(), 0);
    EXPECT_TRUE(d->canChoose());
    EXPECT_TRUE(d->chooseButton->isEnabled());
    const CatalogFile* file = d->catalog.filesFor(kC6)[0];
    const QString details = d->detailsText();
    EXPECT_TRUE(details.contains(QStringLiteral("The file: Estes C6, 18.0 × 70.0 mm, 0.0241 kg loaded, 0.0108 kg "
                                                "propellant, delays \"0-3-5-7\". Data file ")
                                 + file->fileId));
    EXPECT_TRUE(details.contains(QStringLiteral("ISC licence of the thrustcurve-db 3.0.4 package")));
    EXPECT_TRUE(details.contains(QStringLiteral("<a href=\"https://www.thrustcurve.org/motors/Estes/C6/\">its motor's "
                                                "page</a>")));
    // The details link to the motor's page, not to the page of a single data file.
    EXPECT_FALSE(details.contains(QStringLiteral("/simfiles/")));
    EXPECT_TRUE(d->curveList->item(0)->text().startsWith(
        QStringLiteral("C6: origin not stated, RASP (.eng), 25 points, 8.82 N·s, 1.86 s")));

    d->choose();
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    // The motor chosen is the data file read as an import reads it, with its source.
    QStringList problems;
    // Reads the same bytes through the import path, to show that a catalogue choice and an import
    // of the file give the same motor.
    const auto imported = readMotorFile(QString::fromUtf8(file->data), QStringLiteral("eng"),
                                        QStringLiteral("Estes_C6.eng"), problems);
    ASSERT_EQ(imported.size(), 1u);
    MotorFileData expected = imported[0];
    // An import cannot know the catalogue source, so it is copied over and the JSON comparison
    // covers the remaining fields. The source is checked on its own below.
    expected.source = d->chosenFile.source;
    EXPECT_EQ(motorFileToJson(d->chosenFile), motorFileToJson(expected));
    EXPECT_EQ(d->chosenFile.name, QStringLiteral("C6"));
    EXPECT_EQ(d->chosenFile.source.listedDelays, QStringLiteral("0,3,5,7"));
    EXPECT_EQ(d->chosenFile.source.provider, QStringLiteral("ThrustCurve.org"));
}

TEST_F(CatalogDialog, RetailNamesSelectTheEstesMotors)
{
    auto d = open();
    // The four ids differ only in their last three characters, so tail completes the common
    // prefix: "015" gives kC6.
    const struct {
        const char* search;
        const char* tail;
    } cases[] = {{"C6-5", "015"}, {"Estes A10-3T", "00c"}, {"1/2A3-4T", "006"}, {"Estes D12-5", "020"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.search);
        d->setSearchText(QLatin1String(k.search));
        EXPECT_TRUE(d->selectMotor(QStringLiteral("5f4294d20002310000000") + QLatin1String(k.tail)));
        // The match has to come from the motors with a curve, not from the wider list used when
        // none of those fits.
        EXPECT_FALSE(d->fellBack);
        EXPECT_TRUE(d->canChoose());
    }
}

TEST_F(CatalogDialog, ASearchWithNoCurveHereShowsTheListedMotorsSayingSo)
{
    auto d = open();
    // The outer spaces are dropped before matching, and the message quotes the trimmed text.
    d->setSearchText(QStringLiteral("  Estes 1/2A6-2 "));
    EXPECT_TRUE(d->fellBack);
    EXPECT_EQ(d->shownMotorCount(), 1);
    EXPECT_TRUE(d->statusText().startsWith(QStringLiteral(
        "No motor with a curve here matches \"Estes 1/2A6-2\"; the listed motors that do are shown. 1 shown.")));
    ASSERT_TRUE(d->selectMotor(kHalfA6));
    EXPECT_EQ(d->curveCount(), 0);
    EXPECT_FALSE(d->canChoose());
    EXPECT_FALSE(d->chooseButton->isEnabled());
    // The slash in 1/2A6 is sent as %2F, since a bare one would split the designation into two
    // path segments.
    EXPECT_TRUE(d->detailsText().contains(
        QStringLiteral("ThrustCurve.org lists 2 data files for this motor. Open this motor's <a "
                       "href=\"https://www.thrustcurve.org/motors/Estes/1%2F2A6/\">source page</a>")));
    // Calling choose directly goes round the disabled button; without a curve it still must not
    // accept or fill chosenFile.
    d->choose();
    EXPECT_NE(d->result(), int(QDialog::Accepted));
    EXPECT_TRUE(d->chosenFile.timeS.empty());
}

TEST_F(CatalogDialog, FiltersKeepTheCurrentMotorAndFallBackToAll)
{
    auto d = open();
    d->setSearchText(QStringLiteral("C6"));
    ASSERT_TRUE(d->selectMotor(kC6));
    d->setManufacturer(QStringLiteral("Estes Industries"));
    ASSERT_NE(d->currentMotor, nullptr);
    EXPECT_EQ(d->currentMotor->motorId, kC6);
    EXPECT_EQ(d->shownMotors[size_t(d->motorTable->currentRow())]->motorId, kC6);
    // Widening the list keeps the motor too, although its row may move.
    d->setSearchText({});
    EXPECT_EQ(d->currentMotor->motorId, kC6);
    // A name that is not in the box selects the first entry, all manufacturers, instead of leaving
    // the box without a selection.
    d->setManufacturer(QStringLiteral("No Such Maker"));
    EXPECT_EQ(d->manufacturerBox->currentIndex(), 0);
    // This filter removes the C6, so the current motor cannot be kept and the first row takes its
    // place.
    d->setManufacturer(QStringLiteral("AeroTech"));
    ASSERT_NE(d->currentMotor, nullptr);
    EXPECT_EQ(d->currentMotor->manufacturer, QStringLiteral("AeroTech"));
    EXPECT_EQ(d->motorTable->currentRow(), 0);

    // A maker none of whose motors has a curve here, with no search: no fallback.
    const QString maker = [&] {
        // Looks the maker up in the catalogue rather than naming one, and gives an empty name when
        // every maker has a curve, in which case the check below is skipped.
        for (const QString& name : d->catalog.manufacturers()) {
            bool any = false;
            for (const CatalogMotor& m : d->catalog.motors)
                any |= m.manufacturer == name && d->catalog.curveMotorIds.contains(m.motorId);
            if (!any)
                return name;
        }
        return QString();
    }();
    if (!maker.isEmpty()) {
        d->setManufacturer(maker);
        EXPECT_EQ(d->shownMotorCount(), 0);
        // The fallback answers a search. With the filters alone an empty list is the right result,
        // and it stays empty.
        EXPECT_FALSE(d->fellBack);
        EXPECT_EQ(d->detailsText(), QStringLiteral("No motor matches the filters.\n"));
    }
    d->setCurvesOnly(false);
    EXPECT_GT(d->shownMotorCount(), 0);
}

// A small catalogue of made-up motors and files.
struct Made {
    MotorCatalog catalog;
    // A motor listed at 10 N·s whose maker's name holds an ampersand and angle brackets, to show
    // that such names are escaped. dataFiles is the number the listing claims, independent of the
    // files put in the catalogue.
    static CatalogMotor motor(const QString& id, const QString& designation, int dataFiles = 0)
    {
        CatalogMotor m;
        m.motorId = id;
        m.manufacturer = QStringLiteral("Maker & <Sons>");
        m.manufacturerAbbrev = QStringLiteral("Mk");
        m.designation = designation;
        m.commonName = QStringLiteral("C6");
        m.impulseClass = QStringLiteral("C");
        m.type = QStringLiteral("SU");
        m.diameterM = 0.018;
        m.lengthM = 0.07;
        m.totImpulseNs = 10.0;
        m.dataFiles = dataFiles;
        return m;
    }
    // A data file with a triangular thrust curve whose peak sets its total impulse, so a test can
    // make it agree or disagree with the listed 10 N·s.
    static CatalogFile file(const QString& motorId, const QString& fileId, const QString& source, double peakN)
    {
        CatalogFile f;
        f.motorId = motorId;
        f.fileId = fileId;
        f.format = QStringLiteral("RASP");
        f.source = source;
        f.license = QStringLiteral("PD");
        f.infoUrl = QStringLiteral("/simfiles/%1/").arg(fileId);
        // The curve climbs from zero to peakN at 0.5 s and falls to zero at 1 s, so its impulse is
        // half the peak: 20 N gives 10 N·s, as listed, and 100 N gives 50 N·s.
        f.data = QStringLiteral("C6-%1 18 70 5 0.0108 0.0241 Mk\n 0.5 %2\n 1.0 0\n").arg(source).arg(peakN).toUtf8();
        // Hashed from the bytes just built, so the record's checksum matches its data whatever the
        // peak.
        f.sha256 = QString::fromLatin1(QCryptographicHash::hash(f.data, QCryptographicHash::Sha256).toHex());
        return f;
    }
};

// Puts a made-up catalogue in an open dialog. The curve ids are collected first because the
// curves-only filter reads them, and the filter boxes are filled before the list that depends on
// them.
void useCatalog(MotorCatalogDialog& d, MotorCatalog c)
{
    collectCurveMotorIds(c);
    c.listedUtc = c.bundleListedUtc = QStringLiteral("2024-07-26T00:00:00+00:00");
    d.catalog = std::move(c);
    // Pointed into the catalogue just replaced, so it has to be cleared before the list is
    // refreshed.
    d.currentMotor = nullptr;
    d.fillFilters();
    d.refreshList();
}

TEST_F(CatalogDialog, CurvesRankedAndOnlyOfferedOnesChosen)
{
    auto d = open();
    MotorCatalog c;
    // One motor for each case: two usable files, one file that does not fit the listing, and none
    // here with two, one or zero claimed by the listing.
    c.motors = {Made::motor("a1", "TWO"), Made::motor("a2", "BAD"), Made::motor("a3", "NONE2", 2),
                Made::motor("a4", "NONE1", 1), Made::motor("a5", "NONE0", 0)};
    // The mfr file comes first here, so finding the cert file on top shows that the curves are
    // ranked and not just kept in order.
    c.files = {Made::file("a1", "f1", "mfr", 20), Made::file("a1", "f2", "cert", 20), Made::file("a2", "f3", "cert", 100)};
    useCatalog(*d, c);
    // a3 to a5 have no curve, so the default filter would hide them and selectMotor would fail.
    d->setCurvesOnly(false);

    ASSERT_TRUE(d->selectMotor("a1"));
    ASSERT_EQ(d->curveCount(), 2);
    EXPECT_EQ(d->curves[0].file.source.fileId, QStringLiteral("f2"));  // cert before mfr
    EXPECT_EQ(d->selectedCurve(), 0);
    // An index past the end is ignored and the selection stays where it was.
    d->selectCurve(5);
    EXPECT_EQ(d->selectedCurve(), 0);
    d->selectCurve(1);
    EXPECT_EQ(d->selectedCurve(), 1);
    // Names holding markup are shown as text.
    EXPECT_TRUE(d->detailsText().startsWith(QStringLiteral("<b>Maker &amp; &lt;Sons&gt; TWO</b>")));

    ASSERT_TRUE(d->selectMotor("a2"));
    ASSERT_EQ(d->curveCount(), 1);
    EXPECT_FALSE(d->curveOffered(0));
    // -1 means no curve is selected; a refused curve is listed with its reason but is not
    // preselected.
    EXPECT_EQ(d->selectedCurve(), -1);
    EXPECT_TRUE(d->detailsText().endsWith(QStringLiteral("\nPick a curve.")));
    EXPECT_FALSE(d->chooseButton->isEnabled());
    EXPECT_TRUE(d->curveList->item(0)->text().contains(QStringLiteral("\nNot offered: its total impulse, 50 N·s, is far "
                                                                      "from the listed 10 N·s")));
    EXPECT_FALSE(d->curveList->item(0)->flags() & Qt::ItemIsSelectable);
    // Selecting it from code is refused as well, not just by the item's flags.
    d->selectCurve(0);
    EXPECT_EQ(d->selectedCurve(), -1);

    // The wording follows the listing's count: plural for 2, singular for 1, and a sentence of its
    // own for 0.
    ASSERT_TRUE(d->selectMotor("a3"));
    EXPECT_TRUE(d->detailsText().contains(QStringLiteral("lists 2 data files for this motor.")));
    ASSERT_TRUE(d->selectMotor("a4"));
    EXPECT_TRUE(d->detailsText().contains(QStringLiteral("lists 1 data file for this motor.")));
    ASSERT_TRUE(d->selectMotor("a5"));
    EXPECT_TRUE(d->detailsText().endsWith(QStringLiteral("ThrustCurve.org's listing shows no data file for this motor.")));
    // An unknown id is reported by the return value and leaves the current motor alone.
    EXPECT_FALSE(d->selectMotor("zz"));
    EXPECT_EQ(d->currentMotor->motorId, QStringLiteral("a5"));
    EXPECT_TRUE(d->rowText("zz").isEmpty());
}

TEST_F(CatalogDialog, DoubleClickOnARowChoosesItsFirstCurve)
{
    auto d = open();
    // The table has to be shown and laid out before its cell rectangles can be used for mouse
    // events.
    d->show();
    d->setSearchText(QStringLiteral("C6-5"));
    ASSERT_TRUE(d->selectMotor(kC6));
    const int row = d->motorTable->currentRow();
    const QRect cell = d->motorTable->visualRect(d->motorTable->model()->index(row, 1));
    // An item view acts on a double click only when the same cell was pressed before, so a single
    // click goes first. Both go to the viewport, in whose coordinates visualRect answers.
    QTest::mouseClick(d->motorTable->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(d->motorTable->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_EQ(d->chosenFile.source.motorId, kC6);
}

TEST_F(CatalogDialog, NumbersProblemsAndTooltips)
{
    auto d = open();
    MotorCatalog c;
    CatalogMotor m = Made::motor("a1", "X");
    // A missing number has to show as a dash, not as "nan"; column 7 is the burn time.
    m.burnTimeS = std::numeric_limits<double>::quiet_NaN();
    m.commonName = QStringLiteral("C<6>");
    CatalogMotor huge = Made::motor("a2", "Y");
    huge.diameterM = 1e297;  // 1e300 mm: rounded to the tenth in floating point, never as an integer
    c.motors = {m, huge};
    c.problems = {QStringLiteral("a listed motor is left out: <b>bold</b>")};
    useCatalog(*d, c);
    d->setCurvesOnly(false);
    // The entry for all diameters, 18 mm and the huge one.
    EXPECT_EQ(d->diameterBox->count(), 3);
    EXPECT_EQ(d->diameterBox->itemText(2), QStringLiteral("1E+300 mm"));
    d->diameterBox->setCurrentIndex(2);
    EXPECT_EQ(d->shownMotorCount(), 1);
    d->diameterBox->setCurrentIndex(0);
    EXPECT_EQ(d->rowText("a1").value(7), QStringLiteral("—"));
    EXPECT_TRUE(d->statusText().endsWith(QStringLiteral(" One record is not shown; see the tooltip.")));
    // A tooltip is rendered as rich text when it looks like markup, so the problem is escaped
    // here; the plain-text status label below shows the same text as it is.
    EXPECT_EQ(d->statusLabel->toolTip(), QStringLiteral("<p>a listed motor is left out: &lt;b&gt;bold&lt;/b&gt;</p>"));
    EXPECT_EQ(d->motorTable->item(0, 2)->toolTip(), QStringLiteral("<p>Common name C&lt;6&gt;</p>"));
    // A second problem switches the sentence from "One record is" to "Some records are".
    d->catalog.problems << QStringLiteral("another");
    d->refreshList();
    EXPECT_TRUE(d->statusText().endsWith(QStringLiteral(" Some records are not shown; see the tooltip.")));
    // With no motors left the status gives the problems themselves, joined by semicolons, instead
    // of counts and a pointer to the tooltip.
    d->catalog.motors.clear();
    d->refreshList();
    EXPECT_EQ(d->statusText(), QStringLiteral("No motors could be read: a listed motor is left out: <b>bold</b>; another"));
    EXPECT_EQ(d->detailsText(), QStringLiteral("No motor matches the filters.\n"));
}

TEST_F(CatalogDialog, RefusedUpdatesKeepTheListAndSayWhy)
{
    auto d = open();
    const size_t motors = d->catalog.motors.size();
    offline->error = QStringLiteral("no answer within 20 s");
    d->updateListing();
    // The offline transport answers within the call, so the update is already over here and the
    // button is usable again.
    EXPECT_FALSE(d->updating);
    EXPECT_TRUE(d->updateButton->isEnabled());
    EXPECT_EQ(d->statusText(), QStringLiteral("The list was not updated from ThrustCurve.org: no answer within 20 s. The "
                                              "list shown is the one of 2024-07-26."));
    EXPECT_EQ(d->catalog.motors.size(), motors);

    offline->error.clear();
    // Copies of one motor, each given its own 24-digit hexadecimal id, so that all 1000 count as
    // separate motors.
    std::vector<CatalogMotor> thousand(1000, bundledMotorCatalog().motors[0]);
    for (size_t i = 0; i < thousand.size(); ++i)
        thousand[i].motorId = QStringLiteral("%1").arg(i, 24, 16, QLatin1Char('0'));
    // Claims 1200 matches for 1000 results. A partial list is refused as a whole, since merging it
    // would pass for a full update.
    offline->answer = answerOf(thousand, 1200);
    d->updateListing();
    EXPECT_TRUE(d->statusText().contains(QStringLiteral(": it reported 1200 motors and sent 1000.")));
    offline->answer = QByteArrayLiteral("{\"criteria\":[],\"matches\":3,\"results\":[]}");
    d->updateListing();
    EXPECT_TRUE(d->statusText().contains(QStringLiteral("it reported 3 motors and sent 0")));
    // Here the counts agree at zero, so it is the lack of any readable motor that refuses the
    // answer.
    offline->answer = QByteArrayLiteral("{\"criteria\":[],\"matches\":0,\"results\":[]}");
    d->updateListing();
    EXPECT_TRUE(d->statusText().contains(QStringLiteral(": it sent no motor that could be read.")));
    EXPECT_FALSE(d->catalog.fromListing);
    // One request for each of the four updates, the failed one included: a refusal is not retried.
    EXPECT_EQ(offline->requestCount, 4);
    EXPECT_EQ(offline->lastUrl, QUrl(QStringLiteral("https://www.thrustcurve.org/api/v1/search.json")));
    EXPECT_EQ(offline->lastBody, catalogSearchRequestBody());
}

TEST_F(CatalogDialog, AnAddressThatIsNotHttpsIsNeverAsked)
{
    // Set before the dialog is opened, and removed again by TearDown.
    QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright"))
        .setValue(QLatin1String(kCatalogServiceBaseUrlKey), QStringLiteral("http://www.thrustcurve.org"));
    auto d = open();
    d->updateListing();
    // The address is refused before the transport is reached, so nothing is sent over plain http.
    EXPECT_EQ(offline->requestCount, 0);
    EXPECT_EQ(d->statusText(), QStringLiteral("The list was not updated from ThrustCurve.org: the service address "
                                              "\"http://www.thrustcurve.org\" is not an https address. The list shown is "
                                              "the one of 2024-07-26."));
}

TEST_F(CatalogDialog, AGoodListingIsMergedKeptAndReadByTheNextDialog)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("motor_catalog"));
    // Gives an empty object when the file cannot be opened, which the assertion below turns into a
    // clear failure.
    const QJsonObject answerCase = [] {
        QFile f(QStringLiteral(THLM_SOURCE_DIR "/validation_cases/248_motor_catalog_provider_answers.json"));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }();
    const QJsonObject whole =
        answerCase.value("motorCatalog").toObject().value("searches").toArray().at(0).toObject();
    ASSERT_FALSE(whole.isEmpty());
    {
        // The inner scope closes this dialog before the next one opens, so the next can take the
        // listing only from the folder.
        auto d = open(folder);
        d->setSearchText(QStringLiteral("C6-5"));
        ASSERT_TRUE(d->selectMotor(kC6));
        offline->answer = QJsonDocument(whole).toJson(QJsonDocument::Compact);
        d->updateListing();
        EXPECT_FALSE(d->updating);
        EXPECT_TRUE(d->catalog.fromListing);
        EXPECT_TRUE(d->statusText().startsWith(QStringLiteral("Updated. ")));
        EXPECT_FALSE(d->statusText().contains(QStringLiteral("(the copy in the app)")));
        EXPECT_EQ(d->catalog.motors.size(), 1124u);
        // The provider's list carries no curves of its own: those of the copy in the app are
        // joined to it, so the count stays at 948.
        EXPECT_EQ(d->catalog.curveMotorIds.size(), 948);
        // The update replaces the motors, yet the one selected before is found again and can still
        // be chosen.
        EXPECT_EQ(d->currentMotor->motorId, kC6);
        EXPECT_TRUE(d->canChoose());
        EXPECT_EQ(d->catalog.problems, QStringList{"Estes Industries L2350 is left out: the identity of its data is "
                                                   "unresolved (curated pack)"});
    }
    const QJsonObject cache =
        QJsonDocument::fromJson([&] {
            QFile f(catalogListingCachePath(folder));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }())
            .object();
    EXPECT_EQ(cache.value("schema").toInt(), 1);
    const QString listed = cache.value("listedUtc").toString();
    EXPECT_TRUE(listed.endsWith(QLatin1Char('Z')));

    auto next = open(folder);
    // Counted on the new dialog's transport, so zero means that the kept listing was read without
    // asking the service.
    EXPECT_EQ(offline->requestCount, 0);
    EXPECT_TRUE(next->catalog.fromListing);
    EXPECT_EQ(next->catalog.listedUtc, listed);
    EXPECT_EQ(next->catalog.motors.size(), 1124u);

    // A cache of another schema is passed over.
    QJsonObject other = cache;
    // Only the schema number changes; the rest is still a good listing, so passing it over can
    // only be due to the number.
    other["schema"] = 2;
    QFile f(catalogListingCachePath(folder));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(other).toJson(QJsonDocument::Compact));
    f.close();
    EXPECT_FALSE(open(folder)->catalog.fromListing);
}

TEST_F(CatalogDialog, UpdatesWithoutAFolderOrTransport)
{
    auto d = open();
    std::vector<CatalogMotor> one = {bundledMotorCatalog().motors[0]};
    // The same motor under a maker's name that the copy in the app does not have, so this name
    // comes from the listing alone.
    one[0].manufacturer = QStringLiteral("Only Maker");
    offline->answer = answerOf(one);
    d->setManufacturer(QStringLiteral("AeroTech"));
    d->updateListing();
    EXPECT_TRUE(d->statusText().startsWith(QStringLiteral("Updated. ")));
    // The maker chosen is no longer listed with that name... but still has curves kept from the copy.
    EXPECT_EQ(d->manufacturerBox->currentData().toString(), QStringLiteral("AeroTech"));
    d->setManufacturer(QStringLiteral("Only Maker"));
    // The new answer no longer has the motor under that name, so the maker drops out of the box.
    offline->answer = answerOf({bundledMotorCatalog().motors[1]});
    d->updateListing();
    EXPECT_EQ(d->manufacturerBox->currentIndex(), 0);  // the maker is gone: back to all

    // Without a transport an update does nothing: no message, and no updating state that would
    // never end.
    MotorCatalogDialog bare(QString(), nullptr, nullptr);
    const QString before = bare.statusText();
    bare.updateListing();
    EXPECT_EQ(bare.statusText(), before);
    EXPECT_FALSE(bare.updating);
}

// A transport that notes whether it was cancelled.
class NotingTransport final : public MotorCatalogTransport {
public:
    // The flag belongs to the test, because the transport is destroyed with its dialog and could
    // not be asked afterwards.
    explicit NotingTransport(bool& cancelled) : cancelled_(cancelled) {}
    // Never calls Done, so the update stays in flight until the dialog is closed.
    void post(const QUrl&, const QByteArray&, const Done&) override {}
    void cancel() override { cancelled_ = true; }

private:
    bool& cancelled_;
};

TEST_F(CatalogDialog, ClosingCancelsTheRequestInFlight)
{
    // Declared before the dialog, so that it still exists when the transport writes to it during
    // destruction.
    bool cancelled = false;
    auto d = std::make_unique<MotorCatalogDialog>(QString(), std::make_unique<NotingTransport>(cancelled), nullptr);
    d->updateListing();
    EXPECT_TRUE(d->updating);
    EXPECT_FALSE(d->updateButton->isEnabled());
    EXPECT_EQ(d->statusText(), QStringLiteral("Asking ThrustCurve.org for its motor list…"));
    d->updateListing();  // still asking: nothing more
    d.reset();
    EXPECT_TRUE(cancelled);
}

TEST_F(CatalogDialog, ImportAndCancelButtons)
{
    auto d = open();
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the search field
    // would then press one of them.
    for (QPushButton* b : d->findChildren<QPushButton*>())
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
    QPushButton* import = nullptr;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Import .eng or .rse…"))
            import = b;
    ASSERT_NE(import, nullptr);
    import->click();
    // A result of its own beside Rejected (0) and Accepted (1), by which the caller knows to ask
    // for a file.
    EXPECT_EQ(d->result(), 2);
}

TEST_F(CatalogDialog, SelfTestStepsFindAndChoose)
{
    const auto& motors = bundledMotorCatalog().motors;
    EXPECT_EQ(findCatalogueMotorId(motors, QStringLiteral("Estes Industries"), QStringLiteral("C6")), kC6);
    // The maker's full name is needed; the short form "Estes" finds nothing and gives an empty id.
    EXPECT_EQ(findCatalogueMotorId(motors, QStringLiteral("Estes"), QStringLiteral("C6")), QString());
    auto d = open();
    // The search for C6-5 hides the 1/2A6, so it cannot be selected; the step returns an empty
    // motor and leaves the dialog unaccepted.
    const MotorFileData none = chooseCatalogueMotor(*d, QStringLiteral("C6-5"), kHalfA6);
    EXPECT_TRUE(none.timeS.empty());
    EXPECT_NE(d->result(), int(QDialog::Accepted));
    const MotorFileData m1350 = chooseCatalogueMotor(*d, QStringLiteral("M1350W"),
                                                     findCatalogueMotorId(motors, "AeroTech", "M1350W"));
    EXPECT_EQ(m1350.source.designation, QStringLiteral("M1350W"));
    EXPECT_EQ(m1350.fileName, QStringLiteral("AeroTech_M1350W.eng"));
    EXPECT_TRUE(motorFileProblems(m1350).isEmpty());

    auto chooser = open();
    // The answer is a function that drives the dialog it is given and returns its result code, so
    // it can stand in for a user where the dialog would otherwise be run.
    EXPECT_EQ(chooseMotorAnswer(kC6)(*chooser), int(QDialog::Accepted));
    EXPECT_EQ(chooser->chosenFile.source.motorId, kC6);
    auto cancelled = open();
    EXPECT_EQ(cancelCatalogAnswer()(*cancelled), int(QDialog::Rejected));
    EXPECT_TRUE(cancelled->chosenFile.timeS.empty());
}

}  // namespace
}  // namespace thlm
