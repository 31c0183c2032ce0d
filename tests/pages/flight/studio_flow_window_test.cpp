// The studio's wind-tunnel solve for the self-tests and keeping its flow as a study: the guard's
// and the missing flight's refusals, a solve of the least iterations after the motor and flight are
// solved again, and the order of keeping's refusals.
#include "tests/pages/flight/flight_window.h"

#include "aero3d/flow_result.h"
#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/flow_view_bar.h"
#include "studio/studio_tunnel.h"
#include "studio/vehicle_studio.h"
#include "tests/support/image_ink.h"
#include "ui/simple_line_chart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <QHeaderView>

#include <algorithm>

namespace thlm::test {
namespace {

class StudioFlowWindow : public FlightWindow {
protected:
    void SetUp() override
    {
        FlightWindow::SetUp();
        studio = window->testStudio();
        if (!studio)
            GTEST_SKIP() << "the Flight tab hosts no studio here";
        window->syncStudioFromProject();
    }

    studio::VehicleStudio* studio = nullptr;
};

TEST_F(StudioFlowWindow, ARunningSolveRefusesItAndStartsNothing)
{
    MainWindow::FlowSolveGuard running(*window, QStringLiteral("a Mach and angle sweep"));
    QString error;
    EXPECT_FALSE(window->testSolveStudioFlow(studio::TunnelRequest{2.0, 2.0, 0}, leastMesh(), 10, error, false));
    EXPECT_EQ(error, QStringLiteral("another flow solve is running"));
    EXPECT_FALSE(window->hasResult);
    EXPECT_EQ(pages().flows.flowSolveSerial, 0);
}

TEST_F(StudioFlowWindow, TheLeastIterationsAfterTheMotorAndFlightAreSolvedAgainAndTheFlowIsKeptOnce)
{
    QString reason;
    EXPECT_FALSE(window->keepStudioStudy(&reason, QString()));
    EXPECT_EQ(reason, QStringLiteral("no flow has been solved."));

    const studio::TunnelRequest request{2.0, 2.0, 7};  // an unknown model counts as inviscid
    QString error;
    // 101 is the least iteration limit the 3-D solver takes.
    ASSERT_TRUE(window->testSolveStudioFlow(request, leastMesh(), 101, error, false)) << error.toStdString();
    EXPECT_TRUE(window->hasResult);
    EXPECT_FALSE(window->flowSolveRunning);
    const VehicleFlowResults& held = pages().flows;
    ASSERT_TRUE(held.body3dResult);
    EXPECT_LE(held.body3dResult->iterations, 101);
    EXPECT_EQ(held.body3dRequest.model, 0);
    ASSERT_FALSE(held.body3dHistory.empty());
    EXPECT_EQ(held.body3dHistory.back().first, held.body3dResult->iterations);
    EXPECT_TRUE(studio->showsFlow());

    studio->setTunnelRequest(studio::TunnelRequest{2.5, 2.0, 0});
    EXPECT_FALSE(window->keepStudioStudy(&reason, QString()));
    EXPECT_EQ(reason, QStringLiteral("the conditions set are not the ones the flow shown was solved at: solve it again."));
    studio->setTunnelRequest(studio::TunnelRequest{2.0, 2.0, 0});
    ASSERT_TRUE(window->keepStudioStudy(&reason, QStringLiteral("  first  "))) << reason.toStdString();
    ASSERT_EQ(window->project.flight.windTunnelStudies.size(), 1);
    const WindTunnelStudy& kept = window->project.flight.windTunnelStudies.front();
    EXPECT_EQ(kept.name, QStringLiteral("first"));
    EXPECT_NEAR(kept.mach, 2.0, 1e-12);
    EXPECT_NEAR(kept.alphaDeg, 2.0, 1e-9);
    EXPECT_EQ(kept.model, QStringLiteral("inviscid"));
    EXPECT_EQ(kept.cells, qint64(held.body3dMesh->cells.size()));
    EXPECT_EQ(kept.shapeKey, vehicleShapeKey(window->solvedProject.flight.vehicle));
    EXPECT_TRUE(kept.vehicleRecorded);
    EXPECT_TRUE(kept.settingsKnown);
    EXPECT_EQ(kept.history.iteration.size(), held.body3dHistory.size());
    EXPECT_FALSE(window->resultsStale);  // keeping changes no input

    EXPECT_FALSE(window->keepStudioStudy(&reason, QString()));
    EXPECT_EQ(reason, QStringLiteral("this solve is already kept as \"first\"."));
    window->markResultsStale();
    EXPECT_FALSE(window->keepStudioStudy(&reason, QString()));
    EXPECT_EQ(reason, QStringLiteral("the flow shown is out of date: solve it again."));
    EXPECT_EQ(window->project.flight.windTunnelStudies.size(), 1);
}

TEST_F(StudioFlowWindow, UndoBackToTheSolvedDesignMakesItsResultsAndItsFlowCurrentAgain)
{
    QString error;
    ASSERT_TRUE(window->testSolveStudioFlow(studio::TunnelRequest{2.0, 2.0, 0}, leastMesh(), 101, error, false))
        << error.toStdString();
    ASSERT_FALSE(window->resultsStale);

    studio->select(studio::PartId{static_cast<qint32>(studio::PartKind::BodySection), 0});
    ASSERT_TRUE(studio->editSelected(QStringLiteral("lengthM"), QStringLiteral("1e9"), &error)) << error.toStdString();
    EXPECT_TRUE(window->resultsStale);
    QString reason;
    EXPECT_FALSE(window->keepStudioStudy(&reason, QString()));
    EXPECT_EQ(reason, QStringLiteral("the flow shown is out of date: solve it again."));

    ASSERT_TRUE(studio->undo());
    EXPECT_FALSE(window->resultsStale);
    EXPECT_TRUE(window->keepStudioStudy(&reason, QString())) << reason.toStdString();

    // Redo goes back to inputs that were never solved.
    ASSERT_TRUE(studio->redo());
    EXPECT_TRUE(window->resultsStale);
}

// The buttons and check boxes of the studio that are not inside the window's 1280 px width, or
// (with `fold`) below its 800 px height, or narrower than their text.
QStringList outsideTheWindow(MainWindow& window, QWidget& studio, bool fold)
{
    QStringList cut;
    QApplication::processEvents();
    for (QAbstractButton* b : studio.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&window) || b->text().isEmpty())
            continue;
        // A control inside one of the studio's own scrolling columns is scrolled to, not cut.
        bool scrolls = false;
        for (QWidget* p = b->parentWidget(); p && p != &studio; p = p->parentWidget())
            scrolls = scrolls || qobject_cast<QScrollArea*>(p);
        const QRect r(b->mapTo(&window, QPoint(0, 0)), b->size());
        if (r.right() >= window.width() || (fold && !scrolls && r.bottom() >= window.height()))
            cut << b->text();
        else if (b->width() < b->sizeHint().width())  // squeezed: its text is clipped
            cut << b->text() + QStringLiteral(" (%1 of %2 px)").arg(b->width()).arg(b->sizeHint().width());
    }
    return cut;
}

TEST_F(StudioFlowWindow, EveryModeFitsAWindowOf1280By800)
{
    useUnits(EngineeringUnitSystem::UsCustomary);  // the longer units text
    window->resize(1280, 800);
    window->show();
    window->showMainSection(QStringLiteral("Flight"), -1);
    QApplication::processEvents();
    ASSERT_TRUE(studio->isVisible());
    EXPECT_LE(window->width(), 1280);
    EXPECT_EQ(outsideTheWindow(*window, *studio, false), QStringList());
    // Nothing in the studio asks for more than it has: on a real screen the page would scroll
    // sideways and cut its right column.
    EXPECT_LE(studio->minimumSizeHint().width(), studio->width());
    studio->setMode(studio::VehicleStudio::AdvancedSetup);
    EXPECT_EQ(outsideTheWindow(*window, *studio, false), QStringList());
    EXPECT_LE(studio->minimumSizeHint().width(), studio->width());

    QString error;
    ASSERT_TRUE(window->testSolveStudioFlow(studio::TunnelRequest{2.0, 2.0, 0}, leastMesh(), 101, error, false))
        << error.toStdString();
    window->showMainSection(QStringLiteral("Flight"), -1);
    studio->setMode(studio::VehicleStudio::FlowResults);
    ASSERT_EQ(studio->currentMode(), studio::VehicleStudio::FlowResults);
    ASSERT_TRUE(studio->isVisible());
    EXPECT_LE(window->width(), 1280);
    // The slice row is on the first screen, not under the fold.
    EXPECT_EQ(outsideTheWindow(*window, *studio, true), QStringList());
    EXPECT_LE(studio->minimumSizeHint().width(), studio->width());
    // The convergence chart's vertical title reads whole beside its axis.
    auto* history = studio->findChild<SimpleLineChart*>(QStringLiteral("vehicleStudioHistory"));
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(history->isVisible());
    const QImage chart = history->renderToImage(history->size());
    QFont small = history->font();
    small.setPointSizeF(std::max(small.pointSizeF() - 2.0, 8.0));
    const QFontMetricsF fm(small);
    const InkRows title = inkRows(chart, QRect(0, 0, int(2.0 * fm.height()), chart.height()),
                                  history->palette().color(QPalette::Base));
    EXPECT_GE(title.span(), fm.horizontalAdvance(history->yAxisTitle()) - 4.0)
        << history->width() << " x " << history->height() << ": rows " << title.first << ".." << title.last;
    // Scrolled to its end, the side column shows the keep button whole.
    auto* side = studio->findChild<QScrollArea*>(QStringLiteral("vehicleStudioSideScroll"));
    ASSERT_NE(side, nullptr);
    QPushButton* keep = nullptr;
    for (QPushButton* b : side->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Keep in the project"))
            keep = b;
    ASSERT_NE(keep, nullptr);
    ASSERT_TRUE(keep->isVisibleTo(side));
    side->verticalScrollBar()->setValue(side->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QRect inView(keep->mapTo(side->viewport(), QPoint(0, 0)), keep->size());
    EXPECT_TRUE(side->viewport()->rect().contains(inView))
        << "the button at " << inView.top() << ".." << inView.bottom() << " in a viewport of "
        << side->viewport()->height() << " px";
    // Every part's size text reads whole in the part tree, wrapped under itself where it is long.
    auto* tree = studio->findChild<QTreeWidget*>(QStringLiteral("vehicleStudioTree"));
    ASSERT_NE(tree, nullptr);
    // The style's text margin on each side of a cell.
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const int sizeWidth = tree->header()->sectionSize(1) - 2 * margin;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        const QRect row = tree->visualItemRect(item);
        const QRect text = tree->fontMetrics().boundingRect(QRect(0, 0, sizeWidth, 10000), Qt::TextWordWrap,
                                                            item->text(1));
        // A pixel of leading per line apart.
        const int lines = text.height() / tree->fontMetrics().lineSpacing();
        EXPECT_LE(text.height(), row.height() + lines) << item->text(1).toStdString();
    }
}

// The room a line edit has for its text: its contents inside frame, padding and text margins, less
// the 2 px the line keeps on each side.
int lineRoom(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    return contents.marginsRemoved(edit.textMargins()).width() - 2 * 2;
}

// Every number field of every part, "More values" open, shows its whole text in a window of
// 1280 x 800 in either unit system: none is cut at its first digit (").1181" for 0.1181 in).
TEST_F(StudioFlowWindow, EveryNumberFieldShowsItsWholeTextAt1280By800InBothUnitSystems)
{
    window->resize(1280, 800);
    window->show();
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        window->showMainSection(QStringLiteral("Flight"), -1);
        studio->setMode(studio::VehicleStudio::Design);
        QApplication::processEvents();
        ASSERT_TRUE(studio->isVisible());
        QToolButton* more = nullptr;
        for (QToolButton* b : studio->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("More values"))
                more = b;
        ASSERT_NE(more, nullptr);
        QList<studio::PartId> parts;
        QTreeWidget* tree = studio->partTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            studio::PartId part;
            if (studio::partFromKey(tree->topLevelItem(i)->data(0, Qt::UserRole + 1).toString(), part))
                parts << part;
        }
        ASSERT_GE(parts.size(), 6);
        QStringList checked;
        for (const studio::PartId& part : parts) {
            studio->select(part);
            if (more->isVisible() && !more->isChecked())
                more->click();
            QApplication::processEvents();
            for (QLineEdit* edit : studio->findChildren<QLineEdit*>()) {
                if (!edit->objectName().startsWith(QStringLiteral("studioField_")) || !edit->isVisible() ||
                    !(edit->alignment() & Qt::AlignRight) || edit->text().isEmpty())
                    continue;
                checked << edit->objectName();
                EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()) + 1, lineRoom(*edit))
                    << studio::partKey(part).toStdString() << " " << edit->objectName().toStdString() << " \""
                    << edit->text().toStdString() << "\" " << int(system);
            }
        }
        // The fin set's thickness and mass, the fields first seen cut, are among them.
        EXPECT_TRUE(checked.contains(QStringLiteral("studioField_thicknessM")));
        EXPECT_TRUE(checked.contains(QStringLiteral("studioField_massKg")));
    }
}

TEST_F(StudioFlowWindow, TheStudiosConditionsAndTheCardsFollowEachOther)
{
    QDoubleSpinBox* mach = pages().aeroMachSpin;
    QDoubleSpinBox* angle = pages().aeroAngleSpin;
    QComboBox* model = pages().aeroModelCombo;
    ASSERT_TRUE(mach && angle && model);
    ASSERT_EQ(model->currentIndex(), 0);  // the axisymmetric body flow

    mach->setValue(1.5);
    EXPECT_DOUBLE_EQ(studio->tunnelRequest().mach, 1.5);
    studio->setTunnelRequest(studio::TunnelRequest{2.5, 4.0, 1});
    EXPECT_DOUBLE_EQ(mach->value(), 2.5);
    EXPECT_DOUBLE_EQ(angle->value(), 4.0);
    EXPECT_EQ(model->currentIndex(), 0);  // kept: the body flow has no studio model
    EXPECT_EQ(studio->tunnelRequest().model, 1);

    model->setCurrentIndex(1);  // 3-D with fins, inviscid
    EXPECT_EQ(studio->tunnelRequest().model, 0);
    studio->setTunnelRequest(studio::TunnelRequest{2.5, 4.0, 2});
    EXPECT_EQ(model->currentIndex(), 3);

    // Past the card's range the card holds its end and the studio keeps its own value.
    const double beyond = mach->maximum() + 0.25;
    studio->setTunnelRequest(studio::TunnelRequest{beyond, 4.0, 2});
    EXPECT_DOUBLE_EQ(mach->value(), mach->maximum());
    EXPECT_DOUBLE_EQ(studio->tunnelRequest().mach, std::min(beyond, 5.0));
}

TEST_F(StudioFlowWindow, TheStudioShowsTheSolvedFlowWithItsOwnNumbersInItsFlowView)
{
    studio->setTunnelRequest(studio::TunnelRequest{1.8, 3.0, 0});
    QString error;
    ASSERT_TRUE(window->testSolveStudioFlow(studio::TunnelRequest{1.8, 3.0, 0}, leastMesh(), 101, error, false))
        << error.toStdString();
    const aero3d::FlowResult& r = *pages().flows.body3dResult;
    const studio::TunnelResult& shown = studio->flowResult();
    EXPECT_TRUE(shown.headline.startsWith(QStringLiteral("Mach 1.80, 3.0\u00b0, inviscid Euler: ")))
        << shown.headline.toStdString();
    EXPECT_TRUE(shown.headline.endsWith(QStringLiteral(" after %1 iterations").arg(r.iterations)));
    EXPECT_TRUE(shown.lines.contains(QStringLiteral("Normal force coefficient C_N %1").arg(r.cn, 0, 'f', 4)));
    // The flow view holds the window's scene, in smooth colours, and Flow results shows it.
    ASSERT_TRUE(studio->flowView());
    EXPECT_TRUE(studio->flowView()->scene());
    EXPECT_TRUE(studio->flowView()->options().smoothShown);
    ASSERT_TRUE(studio->flowViewBar());
    EXPECT_TRUE(studio->flowViewBar()->smoothShown());
    EXPECT_EQ(studio->currentMode(), studio::VehicleStudio::FlowResults);
    EXPECT_TRUE(studio->tunnelHeadText().contains(shown.headline));

    // The state row's flow chip follows the card's conditions and the inputs.
    const QString converged = r.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED");
    EXPECT_TRUE(window->testStateRowText().contains(QStringLiteral("Flow: Mach 1.80, ") + converged));
    studio->setTunnelRequest(studio::TunnelRequest{1.9, 3.0, 0});
    EXPECT_TRUE(window->testStateRowText().contains(QStringLiteral("Flow: not the conditions now set")));
    window->markResultsStale();
    EXPECT_TRUE(window->testStateRowText().contains(QStringLiteral("Flow: out of date")));
}

// A motor solved again for another vehicle (the centre of gravity moves) drops the flow it no
// longer belongs to: the studio shows no flow beside "Flow: none", and its solve-status line stays as
// the host last set it.
TEST_F(StudioFlowWindow, AMotorSolvedAgainForAnotherDesignDropsTheFlowAndKeepsTheSolveStatus)
{
    QString error;
    ASSERT_TRUE(window->testSolveStudioFlow(studio::TunnelRequest{2.0, 2.0, 0}, leastMesh(), 101, error, false))
        << error.toStdString();
    ASSERT_TRUE(studio->showsFlow());
    const QString outcome = studio->solveStatusText();
    ASSERT_FALSE(outcome.isEmpty());

    ProjectData edited = window->project;
    ASSERT_FALSE(edited.solid.segments.isEmpty());
    edited.solid.segments[0].lengthM *= 0.9;
    window->project = edited;
    window->applyProjectToUi();
    window->markResultsStale();
    window->testSolveMotorCase();
    ASSERT_TRUE(window->hasResult);
    ASSERT_FALSE(window->resultsStale);

    EXPECT_FALSE(pages().flows.body3dResult);
    EXPECT_TRUE(window->testStateRowText().contains(QStringLiteral("Flow: none"))) << window->testStateRowText().toStdString();
    EXPECT_FALSE(studio->showsFlow());
    EXPECT_EQ(studio->currentMode(), studio::VehicleStudio::Design);
    EXPECT_EQ(studio->solveStatusText(), outcome);
}

// "Solve the flow" on an example just opened: nothing is solved yet, so the studio solves the motor
// and the flight first, then the flow on the card's settings, under the one guard.
TEST_F(StudioFlowWindow, TheFlowOfAnExampleJustOpenedSolvesTheMotorAndTheFlightFirst)
{
    ASSERT_FALSE(window->hasResult);
    leastCardMesh(*pages().cfdPanel);
    ASSERT_TRUE(studio->onSolveFlow);
    studio->onSolveFlow(studio::TunnelRequest{2.0, 2.0, 0});
    EXPECT_FALSE(window->flowSolveRunning);
    ASSERT_TRUE(window->hasResult);
    EXPECT_FALSE(window->resultsStale);
    EXPECT_TRUE(window->lastResult.flight.solved);
    const VehicleFlowResults& held = pages().flows;
    EXPECT_EQ(held.flowSolveSerial, 1);
    ASSERT_TRUE(held.body3dResult);
    EXPECT_EQ(held.body3dSolvedKey, window->body3dKey());
    EXPECT_DOUBLE_EQ(held.body3dRequest.mach, 2.0);
    // On the card's mesh: its settings, not a caller's.
    EXPECT_EQ(held.body3dMeshSettings.bodyColumns, pages().cfdPanel->alongBodySpin()->value());
    EXPECT_EQ(held.body3dMeshSettings.azimuthalCells, pages().cfdPanel->aroundHalfSpin()->value());
    EXPECT_TRUE(studio->showsFlow());
    const QString outcome = studio->solveStatusText();
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("Converged after ")) || outcome.startsWith(QStringLiteral("NOT CONVERGED")))
        << outcome.toStdString();
}

// A motor that cannot be solved (a flight field that is not a number) starts no 3-D solve, and the
// flow card and the status line say why.
TEST_F(StudioFlowWindow, AMotorAndFlightThatDoNotSolveStartNoFlow)
{
    pages().railLengthEdit->setText(QStringLiteral("two metres"));
    // The read refuses the Solve with a box; it is answered as a user would, once it is up.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&answer]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->close();
            answer.stop();
        }
    });
    answer.start();
    window->solveStudioFlow(studio::TunnelRequest{2.0, 2.0, 0});
    EXPECT_FALSE(window->hasResult);
    EXPECT_EQ(pages().flows.flowSolveSerial, 0);
    EXPECT_EQ(studio->solveStatusText(), QStringLiteral("Not solved: the motor and the flight must solve first."));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("The flow was not solved: the motor and the flight must solve first."));
    EXPECT_FALSE(window->flowSolveRunning);
}

// A studio edit puts the edited vehicle on the Flight page without losing what the page showed and
// had not been read yet.
TEST_F(StudioFlowWindow, AStudioEditKeepsWhatTheFlightPageShowedUnread)
{
    pages().railLengthEdit->setText(QStringLiteral("4.5"));
    studio->select({3, 0});
    QString error;
    ASSERT_TRUE(studio->editSelected(QStringLiteral("spanM"), QStringLiteral("95"), &error)) << error.toStdString();
    EXPECT_EQ(pages().railLengthEdit->text(), QStringLiteral("4.5"));
    EXPECT_DOUBLE_EQ(window->project.flight.railLengthM, 4.5);
    ASSERT_FALSE(window->project.flight.vehicle.fins.isEmpty());
    EXPECT_NEAR(window->project.flight.vehicle.fins.front().spanM, 0.095, 1e-12);
    EXPECT_TRUE(window->resultsStale || !window->hasResult);
}

}  // namespace
}  // namespace thlm::test
