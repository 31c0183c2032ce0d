/*
 * Checks the text a user gets about a flowfield mesh before solving: the size and cost words for a
 * cell count, the warnings and errors of the screening, and the HTML report. The screening fills
 * two lists handed in by the caller, and the report takes the same inputs and shows what was
 * found. The cases sit on both sides of each limit, so a shifted comparison shows up at once.
 */
#include "pages/flowfield/flowfield_mesh_report.h"

#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(FlowfieldMeshReport, MemoryClassBoundaries)
{
    // Rows come in pairs around a limit, and the limit itself belongs to the upper class: 19999
    // cells are small, 20000 are medium.
    const struct {
        qint64 cells;
        const char* memory;
        const char* cost;
    } rows[] = {{19999, "small", "preview"},      {20000, "medium", "moderate"}, {119999, "medium", "moderate"},
                {120000, "large", "heavy"},       {499999, "large", "heavy"},    {500000, "very large", "very heavy"}};
    for (const auto& r : rows) {
        EXPECT_EQ(flowfieldMeshMemoryClass(r.cells), QString::fromUtf8(r.memory)) << r.cells;
        EXPECT_EQ(flowfieldMeshSolveCost(r.cells), QString::fromUtf8(r.cost)) << r.cells;
    }
}

TEST(FlowfieldMeshReport, CellCountScreening)
{
    // Returns the warnings alone, so a message that moved to the error list would no longer be
    // found by the checks below.
    const auto screen = [](qint64 cells, bool secondOrder, bool extended) {
        FlowfieldMeshReportInputs in;
        in.secondOrder = secondOrder;
        in.extended = extended;
        QStringList warnings, errors;
        flowfieldMeshScreening(in, cells, warnings, errors);
        return warnings.join(QLatin1Char('|'));
    };
    // The limit of 8000 cells counts for second order only: 7999 warns with it and passes without
    // it.
    EXPECT_TRUE(screen(7999, true, false).contains(QStringLiteral("too coarse for a second-order")));
    EXPECT_FALSE(screen(8000, true, false).contains(QStringLiteral("too coarse")));
    EXPECT_FALSE(screen(7999, false, false).contains(QStringLiteral("too coarse")));
    // One cell above two million the advice changes: an extended run gets the stronger text, and a
    // run that is not extended is no longer told to switch. At exactly two million that suggestion
    // still stands.
    EXPECT_TRUE(screen(2000001, true, true).contains(QStringLiteral("even high-fidelity offline")));
    EXPECT_FALSE(screen(2000001, true, false).contains(QStringLiteral("use Extended offline")));
    EXPECT_TRUE(screen(2000000, true, false).contains(QStringLiteral("use Extended offline")));
    EXPECT_FALSE(screen(500000, true, false).contains(QStringLiteral("Very large")));
}

TEST(FlowfieldMeshReport, UpstreamOffsetNeedsItsToggle)
{
    FlowfieldMeshReportInputs in;
    in.settings.includePlume = true;
    in.settings.radialCells = 32;
    in.settings.exitRefinement = 2.0;
    in.settings.upstreamBoundaryOffsetExitDiam = 1.5;
    in.exit = {3.0, 1e5, 1e5, 0.5, 1.0};  // a matched exit, so that only the offset is in question
    QStringList warnings, errors;
    flowfieldMeshScreening(in, 10000, warnings, errors);
    // The screening's own line, then the plume-domain check's, which says it its own way.
    ASSERT_EQ(errors.size(), 2) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("allow toggle is off")));
    EXPECT_TRUE(errors[1].contains(QStringLiteral("explicit allow toggle is off")));
    // The report gets no lists from here, so the error colour shows that it finds the same trouble
    // from the inputs alone.
    const QString html = flowfieldMeshReportHtml(in);
    EXPECT_TRUE(html.contains(QStringLiteral("color:#9b1c1c;")));
    EXPECT_FALSE(html.contains(QStringLiteral("No mesh-resolution warnings")));
    // With the toggle on, the same offset of 1.5 is no error any more but a warning that names it
    // with two decimals.
    in.settings.allowUpstreamBoundaryExtension = true;
    warnings.clear();
    errors.clear();
    flowfieldMeshScreening(in, 10000, warnings, errors);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(warnings.join(QString()).contains(QStringLiteral("1.50 De")));
}

// The plume domain check names the exit diameter in metres, four significant digits, beside either
// unit system (a 0.1234567 m exit reads 0.1235 m).
TEST(FlowfieldMeshReport, ThePlumeDomainCheckNamesTheExitDiameterInMetres)
{
    FlowfieldMeshReportInputs in;
    in.settings.includePlume = true;
    const struct {
        double exitDiameterM;
        const char* text;
    } exits[] = {{0.1234567, "exit diameter 0.1235 m"}, {1.0, "exit diameter 1 m"}, {NAN, "exit diameter n/a"}};
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary})
        for (const auto& e : exits) {
            // Lives for one pass of the inner loop, so each exit is read under both unit systems
            // and must give the same metric text.
            const UnitSystemScope scope(system);
            in.exit = {3.0, 1e5, 1e5, e.exitDiameterM, 1.0};
            EXPECT_TRUE(flowfieldMeshReportHtml(in).contains(QString::fromUtf8(e.text))) << e.text;
        }
}

}  // namespace
}  // namespace thlm
