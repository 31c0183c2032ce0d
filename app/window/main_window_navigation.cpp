#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "ui/shown_tabs.h"
#include "project/solid_propellant.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace thlm {

namespace {

// "t = 1.500 s" for a chosen burn instant of a held result, otherwise "not solved".
QString burnInstantText(bool hasResult, int index, double timeS)
{
    if (hasResult && index >= 0)
        return QStringLiteral("t = %1 s").arg(timeS, 0, 'f', 3);
    return QStringLiteral("not solved");
}

} // namespace

void MainWindow::showMainSection(const QString& page, int defineIndex)
{
    // A page or Define section the project's kind hides stays behind, as a name that matches no
    // tab does: its texts are not this project's.
    selectShownTab(mainTabs, page);
    if (defineIndex >= 0 && tabIsShown(defineTabs, defineIndex))
        defineTabs->setCurrentIndex(defineIndex);
    QCoreApplication::sendPostedEvents();
}

QWidget* MainWindow::buildCfdTab()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("appRoot"));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(4, 6, 4, 0);
    layout->setSpacing(8);
    cfdTabs = new QTabWidget;
    cfdTabs->setDocumentMode(true);
    QVBoxLayout* portLayout = nullptr;
    QWidget* port = makeScrollPage(portLayout);
    // The motor Review pages build the burn-instant and port-flow cards this section shows.
    if (solidPortFlowCard)
        portLayout->addWidget(solidPortFlowCard);
    portLayout->addStretch(1);
    cfdTabs->addTab(port, QStringLiteral("Port and nozzle"));
    cfdTabs->setTabToolTip(0, QStringLiteral("The gas in the grain's port and the nozzle, the gas entering through the burning wall."));
    cfdTabs->addTab(buildFlowfieldTab(), QStringLiteral("Nozzle and plume"));
    cfdTabs->setTabToolTip(1, QStringLiteral("Flowfield Studio: the nozzle and the exhaust plume in the ambient air."));
    // The port's flow is a solid motor's alone; a liquid or hybrid project hides its tab.
    keepCurrentTabShown(cfdTabs);
    auto* note = new QLabel(QStringLiteral(
        "The motor's flows. The air over the vehicle (3-D and axisymmetric, sweeps, runs through the flight): Flight > "
        "Vehicle Studio > Advanced setup."));
    note->setObjectName(QStringLiteral("cardSubtitle"));
    note->setWordWrap(true);
    layout->addWidget(note);
    for (QWidget* card : {solidBurnInstantCard, hybridBurnInstantCard})
        if (card)
            layout->addWidget(card);
    layout->addWidget(cfdTabs, 1);
    return root;
}

void MainWindow::showCfdPage(const QString& tab)
{
    showMainSection(QStringLiteral("Motor CFD"), -1);
    selectShownTab(cfdTabs, tab);
    QCoreApplication::sendPostedEvents();
}

QString MainWindow::flowfieldEngineName() const
{
    const ProjectData& p = hasResult ? solvedProject : project;
    if (p.engineType == EngineType::Hybrid) {
        return QStringLiteral("hybrid motor, %1/%2, %3")
            .arg(p.hybrid.oxidizer, p.hybrid.fuel,
                 burnInstantText(hasResult, lastResult.hybrid.operatingPoint.flowInstantIndex,
                                 lastResult.hybrid.operatingPoint.flowInstantTimeS));
    }
    if (p.engineType == EngineType::Solid) {
        const SolidPropellant* builtIn = findBuiltInSolidPropellant(p.solid.propellant.builtInId);
        QString propellant = builtIn ? builtIn->builtInId : p.solid.propellant.name;
        if (propellant.isEmpty())
            propellant = QStringLiteral("propellant not set");
        return QStringLiteral("solid motor, %1, %2")
            .arg(propellant, burnInstantText(hasResult, lastResult.solid.operatingPoint.flowInstantIndex,
                                             lastResult.solid.operatingPoint.flowInstantTimeS));
    }
    return p.oxidizer + QStringLiteral("/") + p.fuel;
}

double MainWindow::flowfieldChamberPressurePa() const
{
    if (hasResult && lastResult.summary.chamber.pressurePa > 0.0)
        return lastResult.summary.chamber.pressurePa;
    // The solved inputs only while a result is held: before the first solve they are the default
    // liquid engine's, not the motor on the pages.
    const ProjectData& q = hasResult && solvedProject.chamberPressurePa > 0.0 ? solvedProject : project;
    return q.engineType == EngineType::Liquid ? q.chamberPressurePa : 0.0;
}

double MainWindow::flowfieldExpansionRatio() const
{
    const ProjectData& p = hasResult ? solvedProject : project;
    if (p.engineType == EngineType::Hybrid)
        return p.hybrid.expansionRatio;
    if (p.engineType == EngineType::Solid)
        return p.solid.expansionRatio;
    return solvedProject.expansionRatio > 0.0 ? solvedProject.expansionRatio : project.expansionRatio;
}

} // namespace thlm
