// The Grain page: the segment table and its shortcuts, the summary against V·ρ, the Port card's
// kinds and their starting values, and the DXF outline import with its refusals.

#include "motors/solid/port_shape.h"
#include "pages/solid/grain_summary.h"
#include "pages/solid/grain_table.h"
#include "pages/solid/port_sketch.h"
#include "tests/pages/solid/solid_window.h"
#include "tests/support/unit_system_scope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>

namespace thlm {
namespace {

using test::SolidWindow;
constexpr double kPi = 3.14159265358979323846;

// The tests act on the page's own widgets and read the outcome back from its labels and table, so
// each check covers the whole path from a click or an edited cell to the text shown. Table rows
// count from 0.
class GrainPage : public SolidWindow {
protected:
    QTableWidget* table() { return pages().solidGrainTable; }
    QString summary() { return pages().solidGrainSummaryLabel->text(); }
    QString portText() { return pages().solidPortTextLabel->text(); }
    // Reads the segment back from the table, not from the project, so a cell edit counts at once.
    // A core diameter read this way is only as exact as its cell text.
    SolidGrainSegment row(int r) { return window->solidGrainFromTable().at(size_t(r)); }
    // Replaces the segments alone and keeps the rest of the window's project, such as its
    // propellant. Showing a project also clears the modified flag, so a flag found set afterwards
    // comes from a later action.
    void showSegments(const QList<SolidGrainSegment>& segments)
    {
        ProjectData p = window->project;
        p.solid.segments = segments;
        show(p);
    }
    // The Port card describes the table's current row, so a test selects a row before it reads the
    // card or changes the shape.
    void select(int r) { table()->setCurrentCell(r, 1); }
    // The enum's value serves as the combo's index, so the combo's entries must stand in the order
    // of SolidPortKind.
    void chooseShape(SolidPortKind kind) { pages().solidPortShapeCombo->setCurrentIndex(int(kind)); }
    // Takes metres, while the table's cells show millimetres. Fields not set here keep the values
    // of a default segment.
    static SolidGrainSegment bates(double outer, double core, double length)
    {
        SolidGrainSegment s = defaultGrainSegment();
        s.outerDiameterM = outer;
        s.coreDiameterM = core;
        s.lengthM = length;
        return s;
    }
    // Uses EXPECT because the ASSERT macros need a function returning void. The file is closed
    // when f goes out of scope, so its bytes are on disk before the caller uses the path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST_F(GrainPage, ExampleGrainSummaryIsTheGrainVolumeTimesTheDensity)
{
    // 2 × 85 mm BATES of 50 mm outer, 20 mm core: V = 2 · 0.085 · π/4 · (0.05² − 0.02²) = 2.8039e-4 m³;
    // with KNSB at 1841 kg/m³, 0.51619 kg.
    const double volume = 2 * 0.085 * kPi / 4 * (0.05 * 0.05 - 0.02 * 0.02);
    // Checks the hand-worked 0.51619 against the formula, which ties the 0.5162 kg in the next
    // expectation to the grain's dimensions.
    EXPECT_NEAR(volume * 1841.0, 0.51619, 5e-6);
    EXPECT_EQ(summary(), QStringLiteral("2 segment(s), total grain length 170.0 mm, propellant mass 0.5162 kg."));
    select(0);
    // Web (50 − 20)/2 mm, port π·(2 cm)²/4, burning perimeter π·20 mm.
    EXPECT_EQ(portText(), QStringLiteral("Web 15.00 mm \u00b7 port area 3.14 cm\u00b2 \u00b7 burning perimeter 62.83 mm at web 0"));
    EXPECT_TRUE(pages().solidPortSketch->valid);
}

// The port area reads in square centimetres in either unit system; the lengths follow the page.
TEST(GrainPortText, ThePortAreaIsInSquareCentimetresInEitherUnitSystem)
{
    SolidGrainSegment bates;
    bates.outerDiameterM = 0.05;
    bates.coreDiameterM = 0.02;
    bates.lengthM = 0.085;
    const struct {
        EngineeringUnitSystem system;
        const char* text;
    } cases[] = {
        {EngineeringUnitSystem::Si, "Web 15.00 mm \u00b7 port area 3.14 cm\u00b2 \u00b7 burning perimeter 62.83 mm at web 0"},
        {EngineeringUnitSystem::UsCustomary,
         "Web 0.5906 in \u00b7 port area 3.14 cm\u00b2 \u00b7 burning perimeter 2.474 in at web 0"},
    };
    for (const auto& c : cases) {
        // The scope object lives for one pass of the loop, so each text is built under its own
        // unit system. In inches, 15 / 25.4 = 0.5906 and 62.83 / 25.4 = 2.474.
        const UnitSystemScope scope(c.system);
        // The expected text holds non-ASCII characters, the middle dot and the superscript two, so
        // it has to be decoded as UTF-8.
        EXPECT_EQ(solidPortView({bates}, 0).text, QString::fromUtf8(c.text));
    }
}

TEST_F(GrainPage, SummaryFollowsADensityOrPropellantChange)
{
    // Choosing User-defined first makes the fields editable; the typed density then counts.
    pages().solidPropellantCombo->setCurrentIndex(pages().solidPropellantCombo->count() - 1);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test
    // emits it by hand to stand for the user's choice.
    emit pages().solidPropellantCombo->activated(pages().solidPropellantCombo->count() - 1);
    type(pages().densityEdit, QStringLiteral("1000"));
    // The same 2.8039e-4 m³ of grain at 1000 kg/m³ gives 0.2804 kg.
    EXPECT_TRUE(summary().endsWith(QStringLiteral("propellant mass 0.2804 kg."))) << summary().toStdString();
    // Back to a built-in entry: KNDX's density, 1879 kg/m³ → 0.5269 kg.
    const int kndx = pages().solidPropellantCombo->findData(QStringLiteral("KNDX-NAKKA"));
    // findData gives -1 for an absent entry, and an index of -1 would clear the combo, so the test
    // stops here instead.
    ASSERT_GE(kndx, 0);
    pages().solidPropellantCombo->setCurrentIndex(kndx);
    emit pages().solidPropellantCombo->activated(kndx);
    const double rho = findBuiltInSolidPropellant(QStringLiteral("KNDX-NAKKA"))->densityKgM3;
    const double mass = 2 * 0.085 * kPi / 4 * (0.05 * 0.05 - 0.02 * 0.02) * rho;
    EXPECT_TRUE(summary().endsWith(QStringLiteral("propellant mass %1 kg.").arg(mass, 0, 'f', 4))) << summary().toStdString();
}

TEST_F(GrainPage, EmptyTableAndShortcutRows)
{
    showSegments({});
    EXPECT_EQ(summary(), QStringLiteral("No grain segments yet."));
    EXPECT_EQ(portText(), QStringLiteral("Select a row of the grain table."));
    EXPECT_EQ(pages().solidPortTitleLabel->text(), QStringLiteral("No row selected"));
    EXPECT_FALSE(pages().solidPortShapeCombo->isEnabled());
    EXPECT_FALSE(pages().importOutlineButton->isEnabled());
    // With no row to copy from, the shortcut falls back to a 50/20 mm segment 85 mm long.
    pages().addBatesButton->click();
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(table()->item(0, GrainOuterColumn)->text(), QStringLiteral("50"));
    EXPECT_EQ(table()->item(0, GrainCoreColumn)->text(), QStringLiteral("20"));
    EXPECT_EQ(table()->item(0, GrainLengthColumn)->text(), QStringLiteral("85"));
    EXPECT_TRUE(window->projectModified);

    showSegments({bates(0.075, 0.025, 0.12)});
    // With a row present, the new BATES segment goes below it and takes its three dimensions.
    pages().addBatesButton->click();
    EXPECT_DOUBLE_EQ(row(1).outerDiameterM, 0.075);
    EXPECT_DOUBLE_EQ(row(1).coreDiameterM, 0.025);
    EXPECT_DOUBLE_EQ(row(1).lengthM, 0.12);
    // A blank core leaves nothing to copy, so the next BATES row gets 0.4 of the outer diameter:
    // 0.4 × 75 = 30 mm.
    table()->item(1, GrainCoreColumn)->setText(QString());
    pages().addBatesButton->click();
    EXPECT_DOUBLE_EQ(row(2).coreDiameterM, 0.4 * 0.075);

    // The end burner goes in at the top, unlike a BATES row, so it is read as row 0. It takes the
    // 75 mm outer diameter and twice that as its length, 150 mm, and burns on its aft face alone.
    pages().addEndBurnerButton->click();
    const SolidGrainSegment end = row(0);
    EXPECT_DOUBLE_EQ(end.lengthM, 2 * 0.075);
    EXPECT_DOUBLE_EQ(end.coreDiameterM, 0.0);
    EXPECT_FALSE(end.coreBurning);
    EXPECT_FALSE(end.forwardEndBurning);
    EXPECT_TRUE(end.aftEndBurning);
    EXPECT_EQ(table()->item(0, GrainPortColumn)->text(), QStringLiteral("None"));
    select(0);
    EXPECT_EQ(portText(), QStringLiteral("No port: an end burner."));
}

TEST_F(GrainPage, CountsThatAreNotWholeNumbersFromOneToAMillionReadAsZero)
{
    const struct {
        const char* text;
        int count;
    } cases[] = {{"2.5", 0}, {"0", 0}, {"1000001", 0}, {"1000000", 1000000}, {"-1", 0}, {"x", 0}, {" 3 ", 3}};
    // Both ends of the range are tried: 1000000 is still accepted and 1000001 reads as 0. Spaces
    // around a number do no harm, but a fraction is not rounded.
    for (const auto& c : cases) {
        table()->item(0, GrainCountColumn)->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(row(0).count, c.count) << c.text;
    }
    showSegments({bates(0.05, 0.02, 0.085), bates(0.05, 0.02, 0.085)});
    table()->item(0, GrainCountColumn)->setText(QStringLiteral("2"));
    table()->item(1, GrainCountColumn)->setText(QStringLiteral("1"));
    // The summary adds up the counts, 2 + 1 = 3, not the two rows.
    EXPECT_TRUE(summary().startsWith(QStringLiteral("3 segment(s)")));
}

TEST_F(GrainPage, ChangingAKindGivesItsStartingValues)
{
    struct Case {
        SolidPortKind kind;
        int points;
        double tip, fin, offset;
        const char* cell;
    };
    // From a circular 50/20 mm segment. Star: tip min(0.8·50, (50 + 20/cos 30°)/2) = 36.547 mm.
    // Finocyl: tip 20 + 0.6·30 = 38 mm, fin min(0.9·20·sin 45°, 0.25·20) = 5 mm. Moon: (50 − 20)/4.
    const Case cases[] = {
        {SolidPortKind::Star, 6, (0.05 + 0.02 / std::cos(kPi / 6)) / 2, 0.0, 0.0, "Star, 6 points"},
        {SolidPortKind::Finocyl, 4, 0.038, 0.005, 0.0, "Finocyl, 4 fins"},
        {SolidPortKind::Moon, 0, 0.0, 0.0, 0.0075, "Moon"},
    };
    for (const Case& c : cases) {
        // Each kind starts from a fresh circular segment; otherwise its starting values would
        // follow from the shape chosen in the pass before.
        showSegments({bates(0.05, 0.02, 0.085)});
        select(0);
        chooseShape(c.kind);
        const SolidGrainSegment s = row(0);
        EXPECT_EQ(s.port, c.kind);
        EXPECT_EQ(table()->item(0, GrainPortColumn)->text(), QString::fromLatin1(c.cell));
        // A 0 in the points column means the count is not checked, as for the moon, which has no
        // points or fins.
        if (c.points > 0)
            EXPECT_EQ(s.portPoints, c.points);
        EXPECT_NEAR(s.portTipDiameterM, c.tip, 1e-12) << c.cell;
        EXPECT_NEAR(s.finWidthM, c.fin, 1e-12) << c.cell;
        EXPECT_NEAR(s.coreOffsetM, c.offset, 1e-12) << c.cell;
        EXPECT_DOUBLE_EQ(s.coreDiameterM, 0.02);
    }
    EXPECT_NEAR((0.05 + 0.02 / std::cos(kPi / 6)) / 2, 0.03655, 5e-6);
}

TEST_F(GrainPage, EndBurnerGetsACoreBeforeAnotherKind)
{
    SolidGrainSegment end = bates(0.05, 0.0, 0.1);
    showSegments({end});
    select(0);
    chooseShape(SolidPortKind::Custom);
    const SolidGrainSegment s = row(0);
    ASSERT_EQ(s.portPolygonM.size(), 180);
    // A circle of the new core 0.3 × 50 mm: its points lie on r = 7.5 mm and its equal-area core
    // is the inscribed 180-gon's, a hair under 15 mm.
    for (const QPointF& p : s.portPolygonM)
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 0.0075, 1e-12);
    // The core column holds it as its cell text shows it (14.9985 mm), within 5e-6.
    const double polygonArea = 0.5 * 180 * 0.0075 * 0.0075 * std::sin(2 * kPi / 180);
    const double equalAreaCore = 2 * std::sqrt(polygonArea / kPi);
    // Rounding to 14.9985 mm moves the value by at most 0.00005 mm, about 3.3e-6 of it, so a
    // relative 5e-6 leaves room for the cell's rounding.
    EXPECT_NEAR(s.coreDiameterM, equalAreaCore, 5e-6 * equalAreaCore);
    EXPECT_EQ(table()->item(0, GrainCoreColumn)->text(), QStringLiteral("14.9985"));
    EXPECT_EQ(pages().solidPortNoteLabel->text(),
              QStringLiteral("180 points; the table's core column shows the diameter of a circle of the same area."));
}

TEST_F(GrainPage, StarToCustomKeepsTheStarOutline)
{
    SolidGrainSegment star = bates(0.05, 0.012, 0.17);
    star.port = SolidPortKind::Star;
    star.portPoints = 6;
    star.portTipDiameterM = 0.03;
    showSegments({star});
    select(0);
    // Taken before the change of kind, while the area still comes from the star's own dimensions.
    const double starArea = solidPortInitialAreaM2(star);
    chooseShape(SolidPortKind::Custom);
    const SolidGrainSegment s = row(0);
    // Six points give twelve corners, one at each tip and one at each valley between them.
    EXPECT_EQ(s.portPolygonM.size(), 12);
    // The area holds to 1e-9 because the outline itself is kept, while the core diameter below
    // passes through its cell's rounded text.
    EXPECT_NEAR(solidPortInitialAreaM2(s), starArea, 1e-9 * starArea);
    EXPECT_NEAR(s.coreDiameterM, 2 * std::sqrt(starArea / kPi), 5e-6 * 2 * std::sqrt(starArea / kPi));
}

TEST_F(GrainPage, ClearingSlotsThroughMovesATipAtTheCaseInside)
{
    SolidGrainSegment slotted = bates(0.05, 0.016, 0.17);
    slotted.port = SolidPortKind::Finocyl;
    slotted.portPoints = 1;
    slotted.portTipDiameterM = 0.05;
    slotted.finWidthM = 0.006;
    slotted.slotsThrough = true;
    showSegments({slotted});
    select(0);
    EXPECT_EQ(table()->item(0, GrainPortColumn)->text(), QStringLiteral("C-slot"));
    EXPECT_EQ(pages().solidPortPointsLabel->text(), QStringLiteral("Slots"));
    EXPECT_FALSE(pages().portTipDiameterEdit->isEnabled());
    // With the slots no longer through, a tip at the 50 mm case cannot stay, so it gets a new
    // finocyl's starting value: 16 + 0.6 × 34 = 36.4 mm.
    pages().slotsThroughCheck->setChecked(false);
    EXPECT_NEAR(row(0).portTipDiameterM, 0.016 + 0.6 * (0.05 - 0.016), 1e-12);
    EXPECT_EQ(pages().solidPortPointsLabel->text(), QStringLiteral("Fins"));
    EXPECT_EQ(table()->item(0, GrainPortColumn)->text(), QStringLiteral("Finocyl, 1 fin"));
}

TEST_F(GrainPage, DxfOutlineImportsAsACustomPort)
{
    select(0);
    chooseShape(SolidPortKind::Custom);
    answerFile = QStringLiteral(THLM_SOURCE_DIR "/tests/motors/files/fixtures/circle_no_units.dxf");
    pages().importOutlineButton->click();
    const SolidGrainSegment s = row(0);
    EXPECT_EQ(s.port, SolidPortKind::Custom);
    EXPECT_GE(s.portPolygonM.size(), 3);
    const double equalAreaCore = 2 * std::sqrt(solidPortInitialAreaM2(s) / kPi);
    EXPECT_NEAR(s.coreDiameterM, equalAreaCore, 5e-6 * equalAreaCore);
    EXPECT_TRUE(pages().solidPortNoteLabel->text().startsWith(
        QStringLiteral("%1 points from circle_no_units.dxf, in millimetres (the file gives no units)").arg(s.portPolygonM.size())))
        << pages().solidPortNoteLabel->text().toStdString();
    EXPECT_EQ(asked.last(), QStringLiteral("Import port outline"));
}

TEST_F(GrainPage, RefusedDrawingsLeaveTheRowAsItWas)
{
    select(0);
    chooseShape(SolidPortKind::Custom);
    const SolidGrainSegment before = row(0);
    QByteArray huge(40 * 1024 * 1024, ' ');
    // The binary sample gives its length, 7, because a QByteArray made from a bare pointer ends at
    // the first zero byte, which here would leave it empty like the first case.
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"empty.dxf", QByteArray()},
                 {"text.dxf", QByteArray("just some words\nand another line\n")},
                 {"binary.dxf", QByteArray("\x00\x01\x02\xff\xfe\x00\x10", 7)},
                 {"huge.dxf", huge}};
    for (const auto& f : files) {
        answerFile = writeFile(QString::fromLatin1(f.name), f.bytes);
        pages().importOutlineButton->click();
        EXPECT_TRUE(pages().solidPortNoteLabel->text().startsWith(QStringLiteral("Not imported: "))) << f.name;
        // One copy taken before the loop serves all the files, so a change left by any refused
        // file would also show in the passes after it.
        EXPECT_EQ(row(0).portPolygonM, before.portPolygonM) << f.name;
        EXPECT_EQ(row(0).coreDiameterM, before.coreDiameterM) << f.name;
    }
    // This file is never written. A file that cannot be read is reported in the status bar, unlike
    // a refused drawing, whose reason goes in the Port card's note.
    answerFile = folder.filePath(QStringLiteral("missing.dxf"));
    pages().importOutlineButton->click();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Could not read ") + answerFile);
    // An empty answer stands for Cancel in the file dialog.
    answerFile.clear();
    pages().importOutlineButton->click();  // cancelled: nothing
    EXPECT_EQ(row(0).portPolygonM, before.portPolygonM);
}

} // namespace
} // namespace thlm
