// The verdicts the Flowfield Studio page's cards give a real solve of the liquid reference engine,
// on a shown 1280 x 800 window in the application's font, beside both unit systems: no thrust is
// quoted where the flow separates, and an invalid regime is never graded as usable.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include "flowfield/views/flowfield_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>

namespace thlm::test {
namespace {

class FlowfieldResultCards : public FlowfieldPageWindow {
protected:
    void SetUp() override
    {
        FlowfieldPageWindow::SetUp();
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();
    }

    // The default engine on the page's preview strategy, nozzle-only or with the plume domain.
    void solveOnThePage(bool plume)
    {
        solveDefaultEngine();
        FlowfieldPages& f = page();
        ASSERT_TRUE(f.solution.valid) << f.solution.message.toStdString();
        window->applyFlowfieldSolverPreset(1);
        f.plumeDomainCheck->setChecked(plume);
        f.runButton->click();
        ASSERT_TRUE(waitForSolve(240000));
        ASSERT_TRUE(f.result.valid && f.result.marched) << f.result.status.toStdString();
    }

    // The cards as the page shows them in `system`.
    QString card(const char* name, EngineeringUnitSystem system)
    {
        useUnitsKeepingTheResult(system);
        window->updateFlowfieldDiagnostics();
        QApplication::processEvents();
        const QTextEdit* box = window->findChild<QTextEdit*>(QString::fromLatin1(name));
        return box ? box->toPlainText() : QString();
    }

    // The unit system changed as the settings do, without reopening the project.
    void useUnitsKeepingTheResult(EngineeringUnitSystem system)
    {
        window->engineeringUnitSystem = system;
        engineeringUnitSystemStorage() = system;
        window->refreshEngineeringUnitUi();
    }

    // What the user looks at, for the record of a run with THLM_PICTURE_DIR set: the page scrolled
    // to the cards, and each card as drawn.
    void savePictures(const char* prefix)
    {
        if (!qEnvironmentVariableIsSet("THLM_PICTURE_DIR"))
            return;
        const QDir folder(qEnvironmentVariable("THLM_PICTURE_DIR"));
        window->showCfdPage(QStringLiteral("Nozzle and plume"));
        for (const char* name : {"flowfieldGuidance", "flowfieldMonitor", "flowfieldMissionControl"}) {
            QTextEdit* box = window->findChild<QTextEdit*>(QString::fromLatin1(name));
            if (!box)
                continue;
            for (QWidget* p = box->parentWidget(); p; p = p->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                    scroll->ensureWidgetVisible(box, 0, 8);
                    break;
                }
            QApplication::processEvents();
            window->grab().save(folder.filePath(QStringLiteral("%1_%2_window.png").arg(QLatin1String(prefix), QLatin1String(name))));
            box->grab().save(folder.filePath(QStringLiteral("%1_%2.png").arg(QLatin1String(prefix), QLatin1String(name))));
        }
    }
};

// The reference engine's nozzle (area ratio 45.6) is strongly overexpanded at sea level: the
// full-flowing estimate F_vac - p_a A_e comes out negative there, and the monitor, like mission
// control, quotes no thrust at that ambient, in either unit system.
TEST_F(FlowfieldResultCards, TheMonitorQuotesNoThrustWhereMissionControlQuotesNone)
{
    solveOnThePage(false);
    const EulerExitPlaneIntegrals& e = page().result.exitPlaneIntegrals;
    ASSERT_TRUE(e.available && e.isNozzleExit && e.ambientAvailable);
    ASSERT_LT(e.vacuumThrustN - window->solvedProject.ambientPressurePa * e.areaM2, 0.0);
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::UsCustomary, EngineeringUnitSystem::Si}) {
        const QString monitor = card("flowfieldMonitor", system);
        const QString mission = card("flowfieldMissionControl", system);
        const qsizetype row = monitor.indexOf(QStringLiteral("Thrust at ambient"));
        ASSERT_GE(row, 0) << monitor.toStdString();
        // The row's value is the reason, not a number.
        const QString value = monitor.mid(row + 17).trimmed();
        ASSERT_TRUE(value.startsWith(QStringLiteral("not shown: the "))) << monitor.toStdString();
        const QString reason = value.mid(11, value.indexOf(QLatin1Char('\n')) - 11);
        EXPECT_TRUE(reason.endsWith(QStringLiteral(" apply.")) || reason.endsWith(QStringLiteral(" there.")))
            << reason.toStdString();
        // One rule, one reason: the monitor's clause is mission control's at sea level.
        EXPECT_TRUE(mission.contains(QStringLiteral("At sea level no thrust is shown: ") + reason)) << mission.toStdString();
        savePictures(system == EngineeringUnitSystem::Si ? "nozzle_si" : "nozzle_us");
    }
}

// A plume solve on an outlet-backflow regime is not valid whatever its march did: every card says
// so with one verdict, and none grades it GOOD or MARGINAL, in either unit system.
TEST_F(FlowfieldResultCards, AnOutletBackflowRegimeIsGradedAFailureOnEveryCard)
{
    solveOnThePage(true);
    const EulerSolverResult& r = page().result;
    ASSERT_TRUE(r.plumeOutletBackflow) << r.status.toStdString();
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::UsCustomary, EngineeringUnitSystem::Si}) {
        const QString guidance = card("flowfieldGuidance", system);
        const QString mission = card("flowfieldMissionControl", system);
        const QString monitor = card("flowfieldMonitor", system);
        EXPECT_TRUE(guidance.contains(QStringLiteral("Result quality: FAILED"))) << guidance.toStdString();
        EXPECT_FALSE(guidance.contains(QStringLiteral("MARGINAL"))) << guidance.toStdString();
        EXPECT_FALSE(guidance.contains(QStringLiteral("GOOD"))) << guidance.toStdString();
        EXPECT_TRUE(guidance.contains(QStringLiteral("NOT A VALID RESULT"))) << guidance.toStdString();
        EXPECT_TRUE(mission.contains(QStringLiteral("DO NOT USE"))) << mission.toStdString();
        EXPECT_FALSE(mission.contains(QStringLiteral("CAUTION"))) << mission.toStdString();
        EXPECT_TRUE(monitor.contains(QStringLiteral("invalid regime (outlet backflow)"))) << monitor.toStdString();
        EXPECT_FALSE(page().stripState->text().contains(QStringLiteral("#1d7a46"))) << page().stripState->text().toStdString();
        savePictures(system == EngineeringUnitSystem::Si ? "backflow_si" : "backflow_us");
    }
}

}  // namespace
}  // namespace thlm::test
