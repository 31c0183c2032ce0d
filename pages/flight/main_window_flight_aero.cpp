// The Aerodynamics card: the flow panel with its model, Mach and angle controls, the solve and
// sweep buttons, the run and video buttons and the two "Fly with" boxes, the force table and the
// flow charts.
#include "app/window/main_window.h"
#include "pages/flight/body3d_texts.h"

#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/least_height.h"
#include "pages/flight/run_frame_status.h"
#include "pages/flight/table_height.h"
#include "aero3d/viewer/cfd_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

namespace thlm {

namespace {

// This is also the sweep button's first tooltip, because the model list starts at index 0, the
// body alone. The model handler at the end of buildAerodynamicsCard() swaps it with the 3-D text
// below.
const char* const kBodySweepTip =
    "The body's pressure drag from Mach 0.6 to a little above the flight's highest Mach number, set against the drag "
    "build-up's nose and transition terms. A few minutes.";
const char* const k3dSweepTip =
    "The 3-D flow at 2, 5 and 10 degrees from Mach 0.5 to the first Mach number at or above the flight's highest, and a "
    "steady pitch about the lift-off centre of gravity at each: the normal force, centre of pressure and pitch damping "
    "against Mach number, set against the build-up, and a table the flight can fly. Inviscid on the coarse mesh: minutes "
    "to tens of minutes, with the normal force about 3 % high and the centre of pressure about a quarter calibre forward "
    "below Mach 1 (case 104's vehicle against a mesh of 830,000 cells); finer meshes and the viscous models: hours.";

// An empty text skips setEmptyText(), so the chart keeps its own default. The chart has no parent
// until a layout places it in a widget.
SimpleLineChart* flowChart(const QString& emptyText)
{
    auto* chart = new SimpleLineChart;
    chart->setMinimumHeight(300);
    if (!emptyText.isEmpty())
        chart->setEmptyText(emptyText);
    return chart;
}

} // namespace

// A table with no rows, one stretched column per header, no row header, selection or editing.
QTableWidget* makeReadOnlyTable(const QStringList& headers)
{
    // The table is made without a parent; the layout the caller adds it to gives it one, and with
    // that an owner.
    auto* table = new QTableWidget(0, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

// The widgets are built first and the signals connected last, so filling the model list and
// setting starting values runs none of the handlers. The starting texts, ranges and visibility
// therefore have to be set by hand to what the model handler would give for index 0; change one
// and the other must follow.
QWidget* MainWindow::buildAerodynamicsCard()
{
    // flightPages must exist before this runs. The reference serves only the building; the
    // handlers read the member again when they run and do not capture f.
    FlightPages& f = *flightPages;
    // uiCard() fills this in with the card's layout, so it has to be called before anything is
    // added to the body.
    QVBoxLayout* body = nullptr;
    QWidget* card = uiCard(QStringLiteral("Aerodynamics"),
                           QStringLiteral("The air over the vehicle at the launch site: the body alone (axisymmetric), or "
                                          "in 3-D with its fins at an angle of attack."),
                           body);
    // No fixed least height: more rows show in 3-D and with a run, and the status line wraps, so the
    // panel's least height follows its layout at its width, or the page would squeeze the view over
    // the rows below.
    f.cfdPanel = new CfdPanel(CfdPanel::Body);
    // Installed before the rows are filled: widgets added, shown or hidden later cause layout
    // requests, and those bring the least height up to date.
    keepLeastHeightForWidth(f.cfdPanel);
    f.cfdPanel->clearFlow(QString::fromUtf8(kAerodynamicsEmptyHint));
    body->addWidget(f.cfdPanel);

    // This row belongs to the panel, so the controls added to it become the panel's children and
    // count towards its least height.
    QHBoxLayout* first = f.cfdPanel->controlsRow;
    f.aeroModelCombo = new QComboBox;
    // The order matters: index 0 is the body alone, and both the click handlers and the model
    // handler take every index from 1 up as 3-D. A second axisymmetric entry would need those
    // tests changed.
    f.aeroModelCombo->addItems({QStringLiteral("Body, axisymmetric"), QStringLiteral("3-D with fins, inviscid"),
                                QStringLiteral("3-D with fins, laminar"), QStringLiteral("3-D with fins, turbulent")});
    f.aeroModelCombo->setToolTip(
        QStringLiteral("Body, axisymmetric: inviscid flow over the body alone at zero angle of attack, seconds. 3-D: the "
                       "body and its fins at an angle of attack, half model, minutes; inviscid (shocks and pressure), "
                       "laminar (Navier-Stokes), or turbulent (Spalart-Allmaras, with friction and the real base)."));
    f.aeroMotorJetCheck = new QCheckBox(QStringLiteral("Motor jet"));
    // Hidden to match index 0; the model handler shows it for the 3-D models.
    f.aeroMotorJetCheck->hide();
    f.aeroMotorJetCheck->setToolTip(
        QStringLiteral("3-D: the motor's jet from the nozzle exit at the base, at the burn instant set above (Through the "
                       "flight: at every instant under thrust). The exhaust is a second gas of the motor's gamma and gas "
                       "constant, mixed with the air by mass; the base is solved without a sting. Not used by the Mach "
                       "and angle sweep (its table is power off)."));
    f.aeroMachSpin = new QDoubleSpinBox;
    // The range for the body alone; the model handler widens it to 0.3 to 5.0 for 3-D. The
    // starting value of 2.0 lies in both, so a first change of model leaves it as it is.
    f.aeroMachSpin->setRange(0.5, 3.0);
    f.aeroMachSpin->setSingleStep(0.05);
    f.aeroMachSpin->setDecimals(2);
    f.aeroMachSpin->setValue(2.0);
    f.aeroMachSpin->setToolTip(QStringLiteral("Free-stream Mach number for the picture."));
    f.aeroAngleSpin = new QDoubleSpinBox;
    f.aeroAngleSpin->setRange(-15.0, 15.0);
    f.aeroAngleSpin->setSingleStep(0.5);
    f.aeroAngleSpin->setDecimals(1);
    f.aeroAngleSpin->setValue(2.0);
    // Disabled because the body alone is solved at zero angle of attack; the value of 2.0 stays
    // visible and is ready when a 3-D model enables the box.
    f.aeroAngleSpin->setEnabled(false);
    f.aeroAngleSpin->setToolTip(
        QStringLiteral("Angle of attack in degrees, the air from below for a positive angle (3-D only)."));
    first->addWidget(f.aeroModelCombo);
    first->addWidget(f.aeroMotorJetCheck);
    first->addWidget(new QLabel(QStringLiteral("Mach")));
    first->addWidget(f.aeroMachSpin);
    first->addWidget(new QLabel(QStringLiteral("Angle of attack (\u00b0)")));
    first->addWidget(f.aeroAngleSpin);
    // The stretch takes the spare width, which keeps the controls together at the left.
    first->addStretch();

    // The solve buttons go in the panel's second host row.
    QHBoxLayout* second = f.cfdPanel->actionsRow;
    // This text and the sweep button's are repeated in the model handler for index 0, so a new
    // wording has to go in both places.
    f.aeroSolveButton = new QPushButton(QStringLiteral("Solve at this Mach"));
    f.aeroSolveButton->setToolTip(
        QStringLiteral("The steady inviscid flow over the body at this Mach number: shocks, expansions and the pressure on "
                       "the body. Seconds above Mach 1.2; up to a couple of minutes close to Mach 1."));
    f.aeroSweepButton = new QPushButton(QStringLiteral("Mach sweep"));
    f.aeroSweepButton->setToolTip(QString::fromUtf8(kBodySweepTip));
    f.aeroFlightRunButton = new QPushButton(QStringLiteral("Through the flight"));
    f.aeroFlightRunButton->setToolTip(
        QStringLiteral("The 3-D flow at instants of the solved flight, rail exit to apogee: each a steady solution at the "
                       "flight's Mach number, angle of attack and air, with the model, mesh and solver set here. Played "
                       "in the 3-D view with a timeline, and made into a video with Flight video."));
    f.aeroStartUpButton = new QPushButton(QStringLiteral("Start-up"));
    f.aeroStartUpButton->setToolTip(
        QStringLiteral("The flow at this Mach number and angle developing in time from an impulsive start (the vehicle "
                       "placed in the free stream at t = 0) until it settles: time-accurate, with the model, mesh and "
                       "solver set here. Played in the 3-D view with a timeline, and made into a video with Video."));
    f.aeroVideoButton = new QPushButton(QStringLiteral("Video"));
    f.aeroVideoButton->setToolTip(
        QStringLiteral("A video of the last Through the flight or Start-up run, or of the 3-D solve with the camera moving "
                       "over it, drawn as the 3-D view shows it (field, palette, range, sheets, page, camera) with one "
                       "colour range over the whole video. Wide or tall (nose up); a fixed or a moving camera."));
    // These three work only with the 3-D models, so they start hidden like the motor jet box.
    for (QPushButton* hidden : {f.aeroFlightRunButton, f.aeroStartUpButton, f.aeroVideoButton})
        hidden->hide();
    f.aeroUseBodyDragCheck = new QCheckBox(QStringLiteral("Fly with the CFD pressure drag"));
    // Starts disabled, and the model handler changes only its visibility, so switching models does
    // not make it clickable.
    f.aeroUseBodyDragCheck->setEnabled(false);
    f.aeroUseBodyDragCheck->setToolTip(
        QStringLiteral("After a Mach sweep: the flight takes the body's pressure drag (nose, shoulders, boattail) from the "
                       "CFD between the lowest and highest Mach number solved, in place of the drag build-up's terms. "
                       "Stored in the project; dropped if the body's shape changes."));
    f.aeroUse3dTableCheck = new QCheckBox(QStringLiteral("Fly with the 3-D CFD table"));
    f.aeroUse3dTableCheck->setEnabled(false);
    // The two "Fly with" boxes share one place in the row: the model handler shows one and hides
    // the other, and index 0 shows the pressure drag box.
    f.aeroUse3dTableCheck->hide();
    f.aeroUse3dTableCheck->setToolTip(
        QStringLiteral("After a Mach and angle sweep in which every solution converged: the flight takes the normal force "
                       "and centre of pressure from the 3-D CFD up to the highest Mach number and angle solved (below the "
                       "lowest Mach number, the values there), and from a viscous sweep the pressure drag of the body and "
                       "fins too (friction, base and fin edges stay the build-up's), and the pitch damping C_mq moved to "
                       "the centre of gravity as it travels (in place of the build-up's damping, Niskanen (2013) eqs. "
                       "3.58 to 3.60). Stored in the project; dropped if the body or fins change."));
    // The list type is spelled out because push buttons and check boxes are different pointer
    // types, from which a plain braced list cannot deduce a common one. The order here is the
    // order on screen, left to right.
    for (QWidget* w : std::initializer_list<QWidget*>{f.aeroSolveButton, f.aeroSweepButton, f.aeroFlightRunButton,
                                                      f.aeroStartUpButton, f.aeroVideoButton, f.aeroUseBodyDragCheck,
                                                      f.aeroUse3dTableCheck})
        second->addWidget(w);
    second->addStretch();

    f.aeroForceTable = makeReadOnlyTable({QStringLiteral("Part"), QStringLiteral("Normal force"), QStringLiteral("Axial force"),
                                          QStringLiteral("of which friction"),
                                          QStringLiteral("Pitching moment about the CG")});
    keepTableHeadersWhole(f.aeroForceTable);
    // A hidden widget takes no room in its layout, so the card shows no gap here while the table
    // is hidden.
    f.aeroForceTable->hide();
    body->addWidget(f.aeroForceTable);
    auto* charts = new QHBoxLayout;
    charts->setSpacing(14);
    f.bodyPressureChart = flowChart(QStringLiteral("Solve the aerodynamics to draw this."));
    f.bodyDragChart = flowChart(QStringLiteral("Solve the aerodynamics to draw this."));
    // Equal stretch factors share the width evenly between the two charts.
    charts->addWidget(f.bodyPressureChart, 1);
    charts->addWidget(f.bodyDragChart, 1);
    body->addLayout(charts);
    // The three charts sit in a widget of their own because a layout cannot be hidden; one call on
    // the box shows or hides them together.
    f.aeroTableChartsBox = new QWidget;
    auto* tableCharts = new QHBoxLayout(f.aeroTableChartsBox);
    // A layout set on a widget gets the style's margins, unlike the nested row above; zero margins
    // keep both rows of charts in line.
    tableCharts->setContentsMargins(0, 0, 0, 0);
    tableCharts->setSpacing(14);
    f.aeroNormalForceChart = flowChart(QString());
    f.aeroCentreOfPressureChart = flowChart(QString());
    f.aeroPitchDampingChart = flowChart(QString());
    for (SimpleLineChart* chart : {f.aeroNormalForceChart, f.aeroCentreOfPressureChart, f.aeroPitchDampingChart})
        tableCharts->addWidget(chart, 1);
    f.aeroTableChartsBox->hide();
    body->addWidget(f.aeroTableChartsBox);

    // Reads the model at the moment of the click, so one connection per button serves every model
    // and nothing needs reconnecting when the model changes.
    const auto threeD = [this]() { return flightPages->aeroModelCombo->currentIndex() >= 1; };
    // The flag passed to solveBodyFlowFromUi() separates the two buttons for the body alone: false
    // here for the single Mach number, true from the sweep button.
    connect(f.aeroSolveButton, &QPushButton::clicked, this, [this, threeD]() {
        if (threeD())
            solveBody3dFromUi();
        else
            solveBodyFlowFromUi(false);
    });
    connect(f.aeroSweepButton, &QPushButton::clicked, this, [this, threeD]() {
        if (threeD())
            solveBody3dSweepFromUi();
        else
            solveBodyFlowFromUi(true);
    });
    connect(f.aeroFlightRunButton, &QPushButton::clicked, this, [this]() { solveFlightRunFromUi(); });
    connect(f.aeroStartUpButton, &QPushButton::clicked, this, [this]() { solveStartUpFromUi(); });
    connect(f.aeroVideoButton, &QPushButton::clicked, this, [this]() { exportFlightRunVideoFromUi(); });
    // A run's frames carry their own conditions: the status line follows the timeline, and goes back
    // to the single solve's summary when the 2-D picture of that solve is shown instead.
    if (QSlider* frames = f.cfdPanel->frameSlider())
        connect(frames, &QSlider::valueChanged, this, [this]() {
            if (flightPages && flightPages->cfdPanel)
                showRunFrameStatus(*flightPages->cfdPanel);
        });
    if (QCheckBox* show3d = f.cfdPanel->show3dBox())
        connect(show3d, &QCheckBox::toggled, this, [this](bool on) {
            // Without a run the status line does not depend on this box, so it is left alone.
            if (!flightPages || !flightPages->cfdPanel || !flightPages->cfdPanel->run3d())
                return;
            // Turning the box off brings back the single solve's text only if there is such a
            // solve; with a run alone, the last frame's text stays.
            if (on)
                showRunFrameStatus(*flightPages->cfdPanel);
            else if (flightPages->flows.body3dResult)
                flightPages->cfdPanel->setStatus(body3dStatusText());
        });
    // Of the connections made here, only the button clicks call a solve function; changing this
    // box or the model does not.
    connect(f.aeroMotorJetCheck, &QCheckBox::toggled, this, [this]() { updateBodyFlowCharts(); });
    // toggled also fires when code changes the box, not just on a click, so setChecked() with a
    // new state runs setAeroTableUse() unless signals are blocked. The same holds for the box
    // below.
    connect(f.aeroUse3dTableCheck, &QCheckBox::toggled, this, [this](bool on) { setAeroTableUse(on); });
    connect(f.aeroUseBodyDragCheck, &QCheckBox::toggled, this, [this](bool on) { setBodyFlowTableUse(on); });
    // Runs on a change of index, whether made by the user or by code. Both outcomes are set for
    // each property, so going back to the body alone undoes what a 3-D model changed, and moving
    // between two 3-D models sets the same state again.
    connect(f.aeroModelCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        FlightPages& p = *flightPages;
        const bool threeD = index >= 1;
        for (QWidget* w : std::initializer_list<QWidget*>{p.aeroFlightRunButton, p.aeroStartUpButton, p.aeroVideoButton,
                                                          p.aeroMotorJetCheck})
            w->setVisible(threeD);
        // Disabling keeps the number, so an angle of 5 is still there when a 3-D model is chosen
        // again.
        p.aeroAngleSpin->setEnabled(threeD);
        // A narrower range also moves the value: Mach 4.0 set for a 3-D model becomes 3.0 on the
        // change to the body alone, and 0.3 becomes 0.5. Going back to 3-D does not restore the
        // earlier number.
        if (threeD)
            p.aeroMachSpin->setRange(0.3, 5.0);
        else
            p.aeroMachSpin->setRange(0.5, 3.0);
        p.aeroSweepButton->setText(threeD ? QStringLiteral("Mach and angle sweep") : QStringLiteral("Mach sweep"));
        p.aeroSweepButton->setToolTip(QString::fromUtf8(threeD ? k3dSweepTip : kBodySweepTip));
        p.aeroSolveButton->setText(threeD ? QStringLiteral("Solve") : QStringLiteral("Solve at this Mach"));
        // Hiding a box does not clear it: a ticked one stays ticked out of sight, and setVisible()
        // sends no toggled signal, so the table choice is not changed here.
        p.aeroUseBodyDragCheck->setVisible(!threeD);
        p.aeroUse3dTableCheck->setVisible(threeD);
    });
    return card;
}

} // namespace thlm
