// The Vehicle Studio page: availability, loading, selection, the property form, structure edits
// with undo, the host hooks, the solve status line and the wind-tunnel conditions.
#include "studio/fin_outline_editor.h"
#include "studio/vehicle_studio.h"
#include "studio/viewport.h"
#include "studio_test_projects.h"
#include "tests/support/unit_system_scope.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace thlm;
using namespace thlm::studio;

namespace {

class StudioPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.resize(1500, 900);
        page.onEdit = [this](const ProjectData& project, const QString& text) {
            ++editCalls;
            lastProject = project;
            lastText = text;
        };
        page.setProject(fixtures::exampleProject(), false);
    }
    UnitSystemScope si{EngineeringUnitSystem::Si};
    VehicleStudio page;
    int editCalls = 0;
    ProjectData lastProject;
    QString lastText;
};

QPushButton* button(const QWidget& root, const QString& text)
{
    for (QPushButton* b : root.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST(StudioPageFresh, ShowsOnlyItsMessageUntilAProjectComes)
{
    VehicleStudio page;
    EXPECT_FALSE(page.showsProject());
    EXPECT_EQ(page.unavailableText(), "No vehicle yet.");
    EXPECT_EQ(page.currentMode(), VehicleStudio::Design);
    page.setProject(fixtures::exampleProject(), false);
    EXPECT_TRUE(page.showsProject());
    page.setUnavailable(QStringLiteral("Vehicle Studio is for solid and hybrid projects."));
    EXPECT_EQ(page.unavailableText(), "Vehicle Studio is for solid and hybrid projects.");
    // Without a solved flow, Flow results stays in Design.
    page.setMode(VehicleStudio::FlowResults);
    EXPECT_EQ(page.currentMode(), VehicleStudio::Design);
}

TEST_F(StudioPage, TreeListsThePartsAndSelectionFillsTheForm)
{
    const QStringList rows = page.treeLabels();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[2], "Tube 1 | 900.0 mm");
    EXPECT_EQ(page.propertiesTitleText(), "Nothing selected");
    page.select({3, 0});
    EXPECT_EQ(page.propertiesTitleText(), "Fin set 1");
    EXPECT_TRUE(page.propertyLabels().contains("Span, body to tip"));
    EXPECT_FALSE(page.propertyLabels().contains("Material shear modulus"));  // under More values
    EXPECT_FALSE(page.finOutlineEditor()->isHidden());
    auto* span = qobject_cast<QLineEdit*>(page.fieldEditor("spanM"));
    ASSERT_NE(span, nullptr);
    EXPECT_EQ(span->text(), "80");
    EXPECT_EQ(page.partTree()->currentItem()->text(0), "Fin set 1");
}

TEST_F(StudioPage, TypedEditUndoAndRedoReachTheHost)
{
    page.select({2, 0});
    QString error;
    ASSERT_TRUE(page.editSelected("lengthM", "1000", &error)) << error.toStdString();
    EXPECT_EQ(page.document().vehicle().body[0].lengthM, 1.0);
    EXPECT_EQ(editCalls, 1);
    EXPECT_EQ(lastText, "Tube 1: length");
    EXPECT_EQ(lastProject.flight.vehicle.body[0].lengthM, 1.0);
    EXPECT_TRUE(page.statusText().startsWith("Tube 1: length  ·  Builds"));
    ASSERT_TRUE(page.undo());
    EXPECT_EQ(lastText, "Undone: Tube 1: length");
    EXPECT_EQ(lastProject.flight.vehicle.body[0].lengthM, 0.9);
    ASSERT_TRUE(page.redo());
    EXPECT_EQ(lastText, "Redone: Tube 1: length");
    EXPECT_FALSE(page.redo());
    EXPECT_EQ(editCalls, 3);
}

// Whether the nose tip and the aft end of the vehicle the view draws lie inside the view.
bool wholeVehicleInView(const Viewport& view)
{
    const double length = view.mesh()->length;
    for (const Vec3& p : {Vec3{0.0, 0.0, 0.0}, Vec3{length, 0.0, 0.0}}) {
        QPointF at;
        if (!view.project(p, view.size(), at) || at.x() < 0.0 || at.x() > view.width() || at.y() < 0.0
            || at.y() > view.height())
            return false;
    }
    return true;
}

TEST_F(StudioPage, AGrownVehicleKeepsTheViewUntilFitOrAResize)
{
    page.show();
    QApplication::processEvents();
    Viewport& view = *page.viewport();
    ASSERT_TRUE(wholeVehicleInView(view));
    const Camera fitted = view.camera();

    // Tube 1 from 0.9 m to 6 m: the edit keeps the camera, and the aft end leaves the view.
    page.select({2, 0});
    ASSERT_TRUE(page.editSelected("lengthM", "6000", nullptr));
    EXPECT_EQ(view.camera().halfHeight, fitted.halfHeight);
    EXPECT_FALSE(wholeVehicleInView(view));

    button(page, QStringLiteral("Fit"))->click();
    EXPECT_TRUE(wholeVehicleInView(view));
    EXPECT_NEAR(view.camera().target.x, view.mesh()->length / 2.0, 1e-12);

    // Still following the vehicle: after another edit a resize of the view refits it.
    ASSERT_TRUE(page.editSelected("lengthM", "12000", nullptr));
    EXPECT_FALSE(wholeVehicleInView(view));
    page.resize(page.width() - 40, page.height());
    QApplication::processEvents();
    EXPECT_TRUE(wholeVehicleInView(view));
}

TEST_F(StudioPage, RefusedEntriesChangeNothing)
{
    page.select({2, 0});
    QString error;
    EXPECT_FALSE(page.editSelected("lengthM", "abc", &error));
    EXPECT_EQ(error, "Length: \"abc\" is not a number.");
    EXPECT_FALSE(page.editSelected("lengthM", "inf", &error));
    EXPECT_FALSE(page.editSelected("lengthM", "", &error));
    EXPECT_EQ(error, "Length needs a number.");
    EXPECT_FALSE(page.editSelected("spanM", "1", &error));
    EXPECT_EQ(error, "The selected part has no value named spanM.");
    EXPECT_EQ(editCalls, 0);
    EXPECT_EQ(page.document().steps.size(), 1u);
    // An empty entry with a meaning stores 0 and then shows the placeholder.
    ASSERT_TRUE(page.editSelected("aftDiameterM", "50", &error));
    ASSERT_TRUE(page.editSelected("aftDiameterM", "", &error));
    auto* aft = qobject_cast<QLineEdit*>(page.fieldEditor("aftDiameterM"));
    ASSERT_NE(aft, nullptr);
    EXPECT_TRUE(aft->text().isEmpty());
    EXPECT_EQ(aft->placeholderText(), "empty = the diameter ahead: a tube");
    page.clearSelection();
    EXPECT_FALSE(page.editSelected("lengthM", "1", &error));
    EXPECT_EQ(error, "Nothing is selected.");
}

TEST_F(StudioPage, StructureEditsMoveTheSelection)
{
    page.select({2, 0});
    ASSERT_TRUE(page.addTube());
    EXPECT_EQ(page.selectedPart(), (PartId{2, 1}));
    EXPECT_EQ(lastText, "Tube added");
    page.setPartVisible({3, 0}, false);
    ASSERT_TRUE(page.moveSelected(-1));
    EXPECT_EQ(page.selectedPart(), (PartId{2, 0}));
    EXPECT_TRUE(page.hiddenParts().empty());
    ASSERT_TRUE(page.removeSelected());
    EXPECT_FALSE(page.hasSelectedPart());
    EXPECT_EQ(page.propertiesTitleText(), "Nothing selected");
    EXPECT_FALSE(button(page, "Remove")->isEnabled());
    EXPECT_FALSE(button(page, "Duplicate")->isEnabled());
    // Undo of an add at the aft end drops the selection that named it.
    page.select({2, 0});
    ASSERT_TRUE(page.addTube());
    ASSERT_TRUE(page.undo());
    EXPECT_FALSE(page.hasSelectedPart());
    EXPECT_TRUE(page.statusText().startsWith("Undone: Tube added"));
}

TEST_F(StudioPage, SolvingRefusesEditsAndTheStatusLineEscapes)
{
    page.setSolving(true);
    EXPECT_FALSE(page.editingEnabled());
    EXPECT_FALSE(page.addTube());
    page.select({2, 0});
    QString error;
    EXPECT_FALSE(page.editSelected("lengthM", "1000", &error));
    EXPECT_EQ(error, "A flow is being solved: the vehicle cannot be edited until it ends.");
    EXPECT_EQ(page.solveStatusText(), "Solving…");
    page.setSolving(false);
    EXPECT_TRUE(page.editingEnabled());
    page.setSolveStatus(QStringLiteral("Mach 2 & 2°\n<b>second</b>"), true);
    EXPECT_EQ(page.solveStatusText(), "Mach 2 & 2°\n<b>second</b>");
}

TEST_F(StudioPage, ConditionsAsSolvedFollowTheTolerances)
{
    TunnelResult result;
    result.shown = true;
    result.headline = QStringLiteral("Mach 2.00, 2.0°, inviscid");
    result.conditions = {2.0, 2.0, 0};
    page.setFlow(nullptr, result);
    page.setTunnelRequest({2.0, 2.0, 0});
    EXPECT_TRUE(page.conditionsAsSolved());
    page.setTunnelRequest({2.01, 2.0, 0});
    EXPECT_FALSE(page.conditionsAsSolved());
    page.setTunnelRequest({2.0, 2.1, 0});
    EXPECT_FALSE(page.conditionsAsSolved());
    page.setTunnelRequest({2.0, 2.0, 5});
    EXPECT_EQ(page.tunnelRequest().model, 2);
    page.setTunnelRequest({2.0, 2.0, -1});
    EXPECT_EQ(page.tunnelRequest().model, 0);
    // An edit marks the shown flow out of date, and the notice is never the conditions one.
    page.select({2, 0});
    ASSERT_TRUE(page.editSelected("lengthM", "950", nullptr));
    EXPECT_TRUE(page.flowResult().stale);
    EXPECT_TRUE(page.tunnelResultText().startsWith("Out of date. The vehicle has changed since this flow was solved."));
}

// Dropping a flow empties the card, but the solve-status line is the host's: it reads as the host
// last set it, a solve's outcome or a running solve's progress.
TEST_F(StudioPage, DroppingAFlowLeavesTheSolveStatusAsTheHostSetIt)
{
    TunnelResult result;
    result.shown = true;
    result.headline = QStringLiteral("Mach 2.00, 2.0°, inviscid");
    result.conditions = {2.0, 2.0, 0};
    for (const bool solving : {false, true}) {
        page.setFlow(nullptr, result);
        ASSERT_TRUE(page.showsFlow());
        page.setSolveStatus(QStringLiteral("Converged after 120 iterations."), false);
        page.setSolving(solving);
        const QString before = page.solveStatusText();
        page.clearFlow();
        EXPECT_FALSE(page.showsFlow());
        EXPECT_EQ(page.solveStatusText(), before) << "solving " << solving;
        page.setSolving(false);
    }
}

TEST_F(StudioPage, ReferenceComparisonFillsSixRows)
{
    ASSERT_TRUE(page.compareReference());
    ASSERT_EQ(page.referenceComparison().size(), 6u);
    EXPECT_NEAR(page.referenceComparison()[3].mach, 0.95, 1e-12);
    const QString text = page.referenceText();
    EXPECT_TRUE(text.contains("0.95*"));
    EXPECT_FALSE(text.contains(QChar(0x200B)));
    EXPECT_EQ(signedNumberText(-0.0004, 3), "+0.000");
    EXPECT_EQ(signedNumberText(-0.25, 2), QString(QChar(0x2212)) + "0.25");
}

TEST(StudioFinOutline, TrapezoidLoadsAndShapesReachTheHook)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    FinOutlineEditor editor;
    editor.resize(340, 400);
    VehicleFinSet set;
    set.count = 3;
    set.rootChordM = 0.15;
    set.tipChordM = 0.06;
    set.spanM = 0.10;
    set.sweepM = 0.08;
    editor.setFinSet(set);
    ASSERT_EQ(editor.points().size(), 4u);
    EXPECT_EQ(editor.points()[2], QPointF(0.14, 0.10));
    EXPECT_EQ(editor.titleText(), "Outline: trapezoid");
    EXPECT_TRUE(editor.statusText().endsWith(" (the set's trapezoid: no outline yet)"));
    std::vector<QPointF> got;
    QString text;
    editor.onOutlineEdited = [&](const std::vector<QPointF>& points, const QString& t) {
        got = points;
        text = t;
    };
    editor.choosePreset(2);
    EXPECT_EQ(text, "Fin outline: clipped tip");
    EXPECT_EQ(got.size(), 5u);
    editor.choosePreset(1);
    EXPECT_EQ(text, "Fin set reset to its trapezoid");
    EXPECT_TRUE(got.empty());
    text.clear();
    editor.typeValue(1, 0, QStringLiteral("abc"));
    EXPECT_EQ(editor.statusText(), "Not used: a point needs two numbers.");
    EXPECT_TRUE(text.isEmpty());
    editor.selectPoint(1);
    editor.addPointAfter();
    EXPECT_EQ(text, "Fin outline point 3 added");
    EXPECT_EQ(editor.points().size(), 5u);
    editor.selectPoint(1);
    editor.removePoint();
    EXPECT_EQ(text, "Fin outline point 2 removed");
    EXPECT_EQ(editor.selectedPoint(), 1);
    // The last point stays on the body when dragged.
    editor.dragPoint(3, QPointF(300, 20));
    EXPECT_EQ(editor.points().back().y(), 0.0);
    EXPECT_EQ(text, "Fin outline point 4 moved");
}

// The form's fields and the outline's cells write the value in the display unit with seven
// significant digits: the example's fins (span 80 mm, thickness 3 mm, 0.1 kg, tip leading edge
// 70 mm aft) in millimetres and kilograms, in inches and pounds.
TEST(StudioPageTexts, FieldsAndOutlineCellsShowSevenDigitsInBothUnitSystems)
{
    struct Case {
        const char* key;  // a form field, or "x1" / "s1": the outline's second point
        const char* si;
        const char* us;
    };
    const Case cases[] = {
        {"spanM", "80", "3.149606"},    {"thicknessM", "3", "0.1181102"}, {"massKg", "0.1", "0.2204623"},
        {"rootChordM", "130", "5.11811"}, {"x1", "70", "2.755906"},      {"s1", "80", "3.149606"},
    };
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        UnitSystemScope units(system);
        VehicleStudio page;
        page.resize(1500, 900);
        page.setProject(fixtures::exampleProject(), false);
        page.select({3, 0});
        for (const Case& c : cases) {
            const QString key = QString::fromLatin1(c.key);
            QString text;
            if (key == QLatin1String("x1") || key == QLatin1String("s1")) {
                const QTableWidgetItem* cell = page.finOutlineEditor()->table()->item(1, key.startsWith('x') ? 0 : 1);
                ASSERT_NE(cell, nullptr) << c.key;
                text = cell->text();
            } else {
                auto* edit = qobject_cast<QLineEdit*>(page.fieldEditor(key));
                ASSERT_NE(edit, nullptr) << c.key;
                text = edit->text();
            }
            EXPECT_EQ(text, QString::fromLatin1(system == EngineeringUnitSystem::Si ? c.si : c.us))
                << c.key << " " << int(system);
        }
    }
}

TEST(StudioFinOutline, SmallTipShapes)
{
    VehicleFinSet set;
    set.rootChordM = 0.2;
    set.tipChordM = 0.0;
    set.spanM = 0.1;
    set.sweepM = 0.05;  // below 0.375 x the root
    const std::vector<QPointF> crank = finOutlineShape(4, set);
    // A pointed tip: its two corners are one point.
    ASSERT_EQ(crank.size(), 4u);
    EXPECT_LT(crank[1].x(), 0.0);  // ahead of the root's leading edge
    EXPECT_EQ(crank[2], QPointF(0.05, 0.1));
    const std::vector<QPointF> notch = finOutlineShape(3, set);
    EXPECT_EQ(notch.size(), 8u);
    EXPECT_NEAR(notch[2].x(), 0.05 + 0.35 * 0.2, 1e-15);  // the tip as if 0.35 x the root
}

// The mesh check meshes on a worker: the card says so meanwhile, the outcome is shown for the
// vehicle it was made for, and an edit made meanwhile drops it.
TEST_F(StudioPage, TheMeshCheckRunsOnAWorkerAndAnswersForTheVehicleItMeshed)
{
    int asked = 0;
    page.meshSettingsFor = [&asked](bool) {
        ++asked;
        aero3d::MeshSettings s = defaultTunnelMeshSettings();
        s.bodyColumns = 32;
        s.radialCells = 16;
        s.azimuthalCells = 12;
        return s;
    };
    page.runPreflight();
    EXPECT_TRUE(page.preflightRunning());
    EXPECT_EQ(page.preflightText(), QStringLiteral("Checking the 3-D mesh\u2026"));
    page.runPreflight();  // one check at a time
    EXPECT_EQ(asked, 1);
    page.waitForPreflight();
    EXPECT_FALSE(page.preflightRunning());
    EXPECT_TRUE(page.preflightText().startsWith(QStringLiteral("<b>The mesh can be made:</b>")))
        << page.preflightText().toStdString();
    EXPECT_TRUE(page.preflightText().contains(QStringLiteral("Fin set 1: 3 fins as flat plates")));

    page.runPreflight();
    page.select({2, 0});
    ASSERT_TRUE(page.editSelected(QStringLiteral("lengthM"), QStringLiteral("950"), nullptr));
    page.waitForPreflight();
    EXPECT_TRUE(page.preflightText().isEmpty()) << page.preflightText().toStdString();

    // A page closed while its check runs waits for it.
    {
        VehicleStudio closing;
        closing.setProject(fixtures::exampleProject(), false);
        closing.meshSettingsFor = page.meshSettingsFor;
        closing.runPreflight();
    }
    SUCCEED();
}

}  // namespace

// A part's build message is listed as the vehicle model wrote it, HTML-escaped, with its own value
// and unit whatever the page's unit system.
TEST(StudioPageTexts, BuildMessagesAreListedAsTheModelWroteThem)
{
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::UsCustomary, EngineeringUnitSystem::Si}) {
        const UnitSystemScope scope(system);
        ProjectData project = fixtures::exampleProject();
        project.flight.vehicle.body[0].lengthM = -0.127;
        VehicleStudio page;
        page.resize(1500, 900);
        page.setProject(project, false);
        page.select({2, 0});
        const std::vector<PartIssue>& issues = page.document().issues;
        ASSERT_FALSE(issues.empty());
        const QString message = issues.front().message;
        EXPECT_TRUE(message.startsWith(QStringLiteral("flight.vehicle.body[0].lengthM"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("-0.127"))) << message.toStdString();
        auto* problems = page.findChild<QLabel*>(QStringLiteral("vehicleStudioProblems"));
        ASSERT_NE(problems, nullptr);
        EXPECT_TRUE(problems->text().contains(message.toHtmlEscaped())) << problems->text().toStdString();
    }
}
