/*
 * Builds the liquid engine page as a column of cards and supplies the wording and styles that go
 * with its modes. Each card builder creates its widgets, fills the fields from the project and
 * leaves pointers to them in the shared LiquidDefinitionPages, through which they can be reached
 * later. No signals are connected and no choice is checked here. The text functions take plain
 * mode numbers whose order follows the order of the buttons, so buttons, stacked pages and texts
 * have to change together.
 */
#include "pages/liquid_definition/engine_page.h"

#include "ui/choice_buttons.h"
#include "ui/page_building.h"
#include "ui/theme.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "project/project_data.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>

namespace thlm {

namespace {

// Joins tooltip sentences with line feeds, so each part starts on its own line.
QString lines(const QStringList& parts) { return parts.join(QLatin1Char('\n')); }

// Six significant digits in the shorter of plain and exponent form: 101325 stays "101325", 2000000
// becomes "2e+06", and 1234567 is rounded to "1.23457e+06".
QString g6(double value) { return QString::number(value, 'g', 6); }

// Installs the form as parent's layout, so parent must not have one yet. Only the top margin
// varies; the sides stay at zero to line up with the card around it.
QFormLayout* makeForm(QWidget* parent, int top)
{
    auto* form = new QFormLayout(parent);
    form->setContentsMargins(0, top, 0, 0);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(10);
    return form;
}

// Created without a parent; the layout it is added to gives it one. Plain text format keeps
// characters such as "<" in a note from being read as markup.
QLabel* noteLabel(const QString& style)
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

// Adds one labelled edit to the form. The row helper hands the edit back through the reference,
// and it is used at once for the tooltip. kind names the quantity, such as "pressure" or "length",
// and is empty for plain numbers and fractions. Pass caption only when the row's label has to be
// reached later.
QLineEdit* field(QFormLayout* form, const QString& label, const QString& text, const QString& kind,
                 const QString& toolTip, QLabel** caption = nullptr)
{
    QLineEdit* edit = nullptr;
    QLabel* made = uiFormRow(form, label, edit, text, kind);
    edit->setToolTip(toolTip);
    if (caption)
        *caption = made;
    return edit;
}

// A row widget of choice buttons ending with a stretch.
QList<QPushButton*> choiceRow(QVBoxLayout* body, QButtonGroup*& group, QObject* owner, const char* property,
                              const QList<ChoiceOption>& options, const QString& objectName = QString(),
                              bool expanding = false, const QString& leadingLabel = QString())
{
    // Set by makeChoiceRowWidget through the reference; the leading label, the buttons and the
    // stretch are then added to it from left to right.
    QHBoxLayout* row = nullptr;
    QWidget* widget = makeChoiceRowWidget(row);
    if (!objectName.isEmpty())
        widget->setObjectName(objectName);
    if (!leadingLabel.isEmpty()) {
        auto* label = new QLabel(leadingLabel);
        label->setStyleSheet(plainNoteStyle());
        row->addWidget(label);
    }
    // The group belongs to owner and not to the row widget, so deleting the page does not delete
    // it. A second build makes another group and overwrites the pointer to the first.
    group = new QButtonGroup(owner);
    QList<QPushButton*> buttons = addChoiceButtons(group, row, property, options);
    // Expanding buttons share the spare width of the row; the others keep the width of their size
    // policy and leave the space to the stretch at the end.
    if (expanding)
        for (QPushButton* button : buttons)
            button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    row->addStretch(1);
    body->addWidget(widget);
    return buttons;
}

// Lays out the choice between the two solve modes, the note on the chosen one, and the controls
// that only the coupled solve uses.
void buildSolveMethodCard(QVBoxLayout* page, LiquidDefinitionPages& p, const ProjectData& project, QObject* owner)
{
    QVBoxLayout* body = nullptr;
    page->addWidget(
        uiCard(QStringLiteral("Solve method"),
               QStringLiteral(
                   "First-pass sizes the engine in one shot from your inputs. Coupled steady-state then iterates "
                   "injector flow, feed pressure, O/F, mass flow, nozzle and chamber pressure until they are mutually "
                   "consistent \u2014 chamber pressure becomes a solved output, not a fixed input."),
               body));
    // Each option is a caption, a key and a tooltip. The key goes with the property name given
    // above, here "solveModeKey", so a button can be recognised by its key and its caption can be
    // reworded freely.
    p.solveModeButtons = choiceRow(
        body, p.solveModeGroup, owner, "solveModeKey",
        {{QStringLiteral("First-pass sizing"), QStringLiteral("first_pass"),
          QStringLiteral(
              "First-pass sizing. Single-pass sizing from your inputs (chamber pressure, O/F, target, \u03b5). "
              "Chamber pressure and O/F are fixed inputs.")},
         {QStringLiteral("Coupled steady-state"), QStringLiteral("coupled_steady_state"),
          QStringLiteral(
              "Coupled injector/nozzle/chamber steady-state solve. Uses the first-pass result as the initial "
              "guess, then iterates injector flow, feed pressure, O/F, mass flow, nozzle and chamber pressure "
              "until they are mutually consistent \u2014 chamber pressure becomes a solved output. Reports "
              "convergence, iterations, and residuals.")}},
        QString(), true);
    // Starts without text; solveModeNoteText holds the wording for both modes.
    p.solveModeNoteLabel = noteLabel(plainNoteStyle());
    body->addWidget(p.solveModeNoteLabel);

    // The coupled-only controls share one panel, so they can be shown, hidden or disabled together
    // without touching the solve mode buttons above.
    p.coupledControlsPanel = new QWidget;
    QFormLayout* form = makeForm(p.coupledControlsPanel, 6);
    p.relaxationFactorEdit = field(
        form, QStringLiteral("Under-relaxation factor"), g6(project.coupledRelaxationFactor), QString(),
        QStringLiteral("Lower values improve stability but require more iterations. Higher values solve faster but "
                       "may oscillate. (0.05\u20130.95; coupled mode only.)"));
    p.maxIterationsEdit =
        field(form, QStringLiteral("Max iterations"), QString::number(project.coupledMaxIterations), QString(),
              QStringLiteral("Maximum coupled-solver passes before reporting non-convergence. (Coupled mode only.)"));
    // choiceRow adds its row to a vertical layout, while a form row takes a single widget. This
    // holder joins the two, with zero margins so the buttons line up with the fields above.
    auto* fidelityHolder = new QWidget;
    auto* fidelityLayout = new QVBoxLayout(fidelityHolder);
    fidelityLayout->setContentsMargins(0, 0, 0, 0);
    p.thermoFidelityButtons = choiceRow(
        fidelityLayout, p.thermoFidelityGroup, owner, "thermoFidelityKey",
        {{QStringLiteral("Chemical equilibrium (coupled)"), QStringLiteral("high_fidelity_equilibrium"),
          QStringLiteral(
              "Chemical equilibrium (coupled): solves the chemical equilibrium at each meaningful coupled "
              "iteration. Highest thermochemistry fidelity. Uses the embedded CEA source, with a visible notice, "
              "for a propellant the built-in chemistry does not know.")},
         {QStringLiteral("Fast approximate"), QStringLiteral("fast_approximate"),
          QStringLiteral(
              "Fast approximate \u2014 cached/frozen thermochemistry. Reuses cached/frozen thermochemistry for "
              "speed. Lower fidelity; use for early trade iteration only.")},
         {QStringLiteral("Embedded CEA"), QStringLiteral("embedded_table"),
          QStringLiteral("Embedded CEA reference tables, interpolated in O/F and chamber pressure.")}});
    form->addRow(QStringLiteral("Thermochemistry fidelity"), fidelityHolder);
    p.thermoFidelityNoteLabel = noteLabel(QStringLiteral("color: #6e6e73; font-size: 11px; background: transparent;"));
    // The stored fidelity is passed as a number: 0 for equilibrium, 1 for fast approximate and 2
    // for the embedded tables, the same order as the buttons above. This note is filled while
    // building, unlike the solve mode note.
    p.thermoFidelityNoteLabel->setText(thermoFidelityNoteText(int(project.coupledThermoFidelity)));
    // The empty caption puts the note in the field column, directly under the buttons it explains.
    form->addRow(QString(), p.thermoFidelityNoteLabel);
    body->addWidget(p.coupledControlsPanel);
}

// Offers three ways to set the injector pressure drop and keeps the fields of each on a page of
// their own. The card itself is kept in p as well, so the whole choice can be reached as one
// widget.
void buildFeedBoundaryCard(QVBoxLayout* page, LiquidDefinitionPages& p, const ProjectData& project, QObject* owner)
{
    QVBoxLayout* body = nullptr;
    p.feedBoundaryCard =
        uiCard(QStringLiteral("Feed boundary condition (coupled solve)"),
               QStringLiteral("Sets how injector \u0394P is supplied per stream. The app does not solve "
                              "detailed feed-line losses \u2014 feed pressure is a boundary condition or a "
                              "labeled screening estimate."),
               body);
    page->addWidget(p.feedBoundaryCard);
    p.feedBoundaryButtons = choiceRow(
        body, p.feedBoundaryGroup, owner, "feedBoundaryKey",
        {{QStringLiteral("Fixed injector \u0394P/Pc"), QStringLiteral("fixed_injector_dp_fraction"),
          QStringLiteral(
              "Fixed injector \u0394P/Pc. Design assumption for injector pressure drop as a fraction of chamber "
              "pressure. Separate ox/fuel values allow O/F drift.")},
         {QStringLiteral("Fixed injector inlet pressure"), QStringLiteral("fixed_injector_inlet_pressure"),
          QStringLiteral(
              "Fixed injector inlet pressure. Boundary condition for the pressure immediately upstream of the "
              "injector. If inlet pressure is below chamber pressure, injector flow is invalid.")},
         {QStringLiteral("Fixed supply + est. losses"), QStringLiteral("fixed_supply_with_estimated_losses"),
          QStringLiteral("Fixed supply pressure with estimated losses. Screening boundary condition only \u2014 the "
                         "estimated losses are user assumptions, not a physical feed-line pressure-drop solve.")}});
    // A stack shows one page at a time, so the fields of the other two boundary conditions are out
    // of sight but keep their text.
    p.feedBoundaryStack = new QStackedWidget;
    auto* dpPage = new QWidget;
    QFormLayout* dp = makeForm(dpPage, 4);
    p.oxidizerDpFractionEdit =
        field(dp, QStringLiteral("Oxidizer \u0394P / Pc"), g6(project.oxidizerInjectorDpFraction), QString(),
              QStringLiteral("Oxidizer injector pressure drop as a fraction of chamber pressure "
                             "(e.g. 0.20)."));
    p.fuelDpFractionEdit =
        field(dp, QStringLiteral("Fuel \u0394P / Pc"), g6(project.fuelInjectorDpFraction), QString(),
              QStringLiteral("Fuel injector pressure drop as a fraction of chamber pressure (e.g. 0.20)."));
    auto* inletPage = new QWidget;
    QFormLayout* inlet = makeForm(inletPage, 4);
    // The inlet pressures are entered per stream and compared with the chamber pressure: an inlet
    // at 2500000 Pa over a chamber at 2000000 Pa leaves a drop of 500000 Pa.
    p.oxidizerInletPressureEdit = field(
        inlet, QStringLiteral("Oxidizer injector inlet P"), g6(project.oxidizerInjectorInletPressurePa),
        QStringLiteral("pressure"),
        QStringLiteral("Measured or assumed oxidizer injector inlet pressure. \u0394P_ox = P_inlet_ox \u2212 Pc."));
    p.fuelInletPressureEdit = field(
        inlet, QStringLiteral("Fuel injector inlet P"), g6(project.fuelInjectorInletPressurePa),
        QStringLiteral("pressure"),
        QStringLiteral("Measured or assumed fuel injector inlet pressure. \u0394P_fuel = P_inlet_fuel \u2212 Pc."));
    auto* supplyPage = new QWidget;
    QFormLayout* supply = makeForm(supplyPage, 4);
    p.supplyPressureEdit =
        field(supply, QStringLiteral("Supply / tank pressure"), g6(project.feedSupplyPressurePa),
              QStringLiteral("pressure"), QStringLiteral("Supply or tank pressure feeding the injector."));
    // Both losses are fractions of the supply pressure, not pressures. With 0.05 for the line and
    // 0.05 for the valve, the estimated inlet is 0.90 of the supply pressure.
    p.supplyLineLossEdit =
        field(supply, QStringLiteral("Line loss fraction (est.)"), g6(project.feedSupplyLineLossFraction), QString(),
              QStringLiteral("Estimated line loss as a fraction of supply pressure. Screening value, not a solved "
                             "feed-line drop."));
    p.supplyValveLossEdit =
        field(supply, QStringLiteral("Valve loss fraction (est.)"), g6(project.feedSupplyValveLossFraction), QString(),
              QStringLiteral("Estimated valve loss as a fraction of supply pressure. Screening value, not a solved "
                             "feed-line drop."));
    // The order added gives the page indices: 0 for the pressure drop fractions, 1 for the inlet
    // pressures, 2 for supply with losses. It matches the buttons above and the modes in
    // feedBoundaryNoteText, so a new page belongs in the same place in all three.
    p.feedBoundaryStack->addWidget(dpPage);
    p.feedBoundaryStack->addWidget(inletPage);
    p.feedBoundaryStack->addWidget(supplyPage);
    body->addWidget(p.feedBoundaryStack);
    p.feedBoundaryNoteLabel = noteLabel(plainNoteStyle());
    body->addWidget(p.feedBoundaryNoteLabel);
}

// Takes no project because it fills in no values; the quantities to size from are entered on other
// cards and pages.
void buildSizingBasisCard(QVBoxLayout* page, LiquidDefinitionPages& p, QObject* owner)
{
    QVBoxLayout* body = nullptr;
    page->addWidget(uiCard(
        QStringLiteral("Sizing basis"),
        QStringLiteral("Choose the quantity already known, then solve the rest of the engine around it."), body));
    // The positions 0 to 4 agree with the cases in sizingModeNoteText, where 0 is the default
    // branch, and with sizingUsesInjectorGeometry, which picks out 2 and 4. Inserting a button in
    // the middle would shift them against both.
    p.sizingModeButtons = choiceRow(
        body, p.sizingModeGroup, owner, "modeKey",
        {{QStringLiteral("Target vacuum thrust"), QStringLiteral("target_thrust"),
          QStringLiteral(
              "Size the engine to meet a vacuum thrust target. Mass flow is derived as F_vac / (Isp_vac \u00d7 "
              "g\u2080). Ambient thrust will be lower by the pressure-area term.")},
         {QStringLiteral("Total mass flow"), QStringLiteral("total_mass_flow"),
          QStringLiteral("Fix total propellant mass flow; throat and performance are derived.")},
         {QStringLiteral("Injector geometry"), QStringLiteral("injector_geometry"),
          QStringLiteral("Derive engine size from the injector orifice geometry already defined on the Hardware tab.")},
         {QStringLiteral("Throat diameter"), QStringLiteral("throat_diameter"),
          QStringLiteral("Fix the throat diameter; thrust and mass flow are derived.")},
         {QStringLiteral("Feed pressure"), QStringLiteral("feed_tank_pressure"),
          QStringLiteral("Size the throat so the required injector inlet pressure matches the feed tank pressure.")}},
        QStringLiteral("buttonRow"), true);
    p.sizingModeNoteLabel = noteLabel(plainNoteStyle());
    body->addWidget(p.sizingModeNoteLabel);
}

// Places the known quantities and the operating conditions side by side. Both cards get stretch
// factor 1, so they share the width equally.
void buildInputCards(QVBoxLayout* page, LiquidDefinitionPages& p, const ProjectData& project)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    QVBoxLayout* known = nullptr;
    row->addWidget(uiCard(QStringLiteral("Known inputs"), QString(), known), 1);
    QFormLayout* knownForm = uiAddForm(known);
    // The three known quantities are all built whatever the sizing basis is. sizingFieldStyle has
    // an emphasised and a subdued look, so the field in use can stand out while the rest stay
    // readable.
    p.targetThrustEdit = field(
        knownForm, QStringLiteral("Target vacuum thrust"), g6(project.targetThrustN), QStringLiteral("force"),
        QStringLiteral("Design target used by first-pass sizing (mass flow = F_vac / (Isp_vac \u00d7 g\u2080)). "
                       "Coupled mode may produce a different solved thrust from the injector/throat balance. Ambient "
                       "thrust is lower by the pressure-area term (p_amb \u2212 p_exit) \u00d7 A_exit."));
    p.knownMassFlowEdit = field(
        knownForm, QStringLiteral("Known total mass flow"), g6(project.knownTotalMassFlowKgS),
        QStringLiteral("mass_flow"),
        QStringLiteral("Total propellant mass flow rate (oxidizer + fuel) when sizing from a known flow constraint."));
    p.knownThroatDiameterEdit = field(
        knownForm, QStringLiteral("Known throat diameter"), g6(project.knownThroatDiameterM), QStringLiteral("length"),
        QStringLiteral("Nozzle throat diameter when sizing around an existing or constrained throat."));
    // Takes up the spare height, so the fields stay at the top when the neighbouring card is
    // taller.
    known->addStretch(1);

    QVBoxLayout* operating = nullptr;
    row->addWidget(uiCard(QStringLiteral("Operating conditions"),
                          QStringLiteral("Thermodynamic boundary conditions for the solved case."), operating),
                   1);
    QFormLayout* operatingForm = uiAddForm(operating);
    // The caption is kept as well as the edit, because the meaning of this field depends on the
    // solve mode: a fixed target in first-pass sizing, a starting guess in the coupled solve.
    // chamberPressureBaseLabel gives the two captions.
    p.chamberPressureEdit = field(
        operatingForm, QStringLiteral("Chamber pressure"), g6(project.chamberPressurePa), QStringLiteral("pressure"),
        lines({QStringLiteral("Combustion chamber stagnation pressure (upstream of throat)."),
               QStringLiteral(
                   "First-pass: a fixed design target. Coupled steady-state: the INITIAL GUESS only \u2014 the "
                   "solver returns the chamber pressure that balances injector supply and throat demand, which "
                   "may differ."),
               QStringLiteral("Higher Pc increases Isp but raises structural mass and feed pressure.")}),
        &p.chamberPressureLabel);
    p.ambientPressureEdit = field(
        operatingForm, QStringLiteral("Ambient pressure"), g6(project.ambientPressurePa), QStringLiteral("pressure"),
        lines({QStringLiteral("Ambient back-pressure at the design altitude."),
               QStringLiteral("Use 0 for vacuum-optimised design; 101,325 Pa for sea level.")}));
    p.expansionRatioEdit =
        field(operatingForm, QStringLiteral("Expansion ratio"), g6(project.expansionRatio), QString(),
              lines({QStringLiteral("Nozzle exit area divided by throat area (\u03b5 = Ae / At)."),
                     QStringLiteral("Higher values give more vacuum Isp but increase nozzle length and mass."),
                     QStringLiteral("Use \"Find matched \u03b5\" to compute the area ratio that gives Pe = Pamb"),
                     QStringLiteral("at the ambient pressure set above.")}));
    p.inputWarningLabel = new QLabel;
    p.inputWarningLabel->setObjectName(QStringLiteral("inputWarning"));
    p.inputWarningLabel->setWordWrap(true);
    p.inputWarningLabel->setTextFormat(Qt::PlainText);
    // Hidden explicitly, so showing the page does not bring up an empty warning; the label stays
    // hidden until it is shown itself.
    p.inputWarningLabel->hide();
    operating->addWidget(p.inputWarningLabel);
    // Expansion matched to the surroundings needs an ambient pressure above zero, because no
    // finite area ratio brings the exit pressure down to vacuum. The tooltip tells the user so.
    p.autoEpsButton = new QPushButton(QStringLiteral("Auto Ae/At for selected ambient"));
    p.autoEpsButton->setToolTip(lines(
        {QStringLiteral("Compute the expansion ratio (Ae/At) that produces an exit pressure"),
         QStringLiteral("exactly equal to the ambient pressure set above \u2014 matched / optimum expansion."),
         QStringLiteral("Uses the current solved Pc/O/F when available; otherwise uses the entered inputs."),
         QStringLiteral("Set ambient pressure to 101,325 Pa for sea-level optimal; 0 is vacuum (no finite \u03b5).")}));
    operating->addWidget(p.autoEpsButton);
    operating->addStretch(1);
    page->addLayout(row);
}

// Offers the source of the chamber properties and the nozzle flow model as two separate rows, each
// with its own button group, so a choice in one does not clear the other.
void buildThermoCard(QVBoxLayout* page, LiquidDefinitionPages& p, QObject* owner)
{
    QVBoxLayout* body = nullptr;
    page->addWidget(uiCard(QStringLiteral("Thermodynamics and nozzle model"),
                           QStringLiteral("Control how chamber properties are sourced and how nozzle chemistry is "
                                          "approximated."),
                           body));
    // These rows carry a leading label because one card holds two of them, and their buttons keep
    // their own width instead of sharing the row.
    p.thermoSourceButtons = choiceRow(
        body, p.thermoSourceGroup, owner, "thermoKey",
        {{QStringLiteral("Auto"), QStringLiteral("auto"),
          QStringLiteral(
              "Chemical equilibrium for every propellant the built-in chemistry knows; otherwise the embedded "
              "CEA reference tables, then a screening correlation.")},
         {QStringLiteral("Tabulated CEA"), QStringLiteral("tabulated_cea"),
          QStringLiteral("Embedded NASA CEA reference table. Covers 33 propellant pairs. Preliminary/reference-table "
                         "accuracy.")},
         {QStringLiteral("Screening Correlation"), QStringLiteral("enhanced_fallback"),
          QStringLiteral("Screening-level correlation for propellants not in the embedded CEA table. Results are "
                         "preliminary only and should not be used for final design.")},
         {QStringLiteral("Chemical equilibrium"), QStringLiteral("chemical_equilibrium"),
          QStringLiteral("Chemical equilibrium at the exact O/F, chamber pressure and area ratio (NASA RP-1311 method, "
                         "NASA thermodynamic and transport data), with species and transport properties at chamber, "
                         "throat and exit.")}},
        QStringLiteral("buttonRow"), false, QStringLiteral("Thermochemistry source"));
    p.nozzleFlowButtons = choiceRow(
        body, p.nozzleFlowGroup, owner, "nozzleFlowKey",
        {{QStringLiteral("Frozen"), QStringLiteral("frozen"),
          QStringLiteral("Composition frozen from the chamber on: no recombination in the nozzle. Conservative.")},
         {QStringLiteral("Equilibrium Estimate"), QStringLiteral("equilibrium_estimate"),
          QStringLiteral(
              "Composition shifts with the expansion (recombination in the nozzle). Solved exactly with chemical "
              "equilibrium; with the embedded tables it is an estimate from the tabulated equilibrium Isp.")}},
        QStringLiteral("buttonRow"), false, QStringLiteral("Nozzle flow mode"));
    // The text is the same for every choice, so the label is set once and no pointer to it is
    // kept.
    QLabel* note = noteLabel(plainNoteStyle());
    note->setText(QStringLiteral("Auto uses chemical equilibrium, then the embedded CEA tables, then the screening "
                                 "correlation."));
    body->addWidget(note);
}

} // namespace

// Builds the cards from top to bottom and returns the page without a parent, so the caller has to
// place it in a layout or own it. The pointers in pages are overwritten, and they dangle once the
// page is deleted. owner becomes the parent of the button groups and should live at least as long
// as the page.
QWidget* buildEnginePage(LiquidDefinitionPages& pages, const ProjectData& project, QObject* owner)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);
    buildSolveMethodCard(layout, pages, project, owner);
    buildFeedBoundaryCard(layout, pages, project, owner);
    buildSizingBasisCard(layout, pages, owner);
    buildInputCards(layout, pages, project);
    buildThermoCard(layout, pages, owner);
    // Collects the spare height below the last card, so the cards are not stretched apart in a
    // tall window.
    layout->addStretch(1);
    return page;
}

QString solveModeNoteText(bool coupled)
{
    return coupled
               ? QStringLiteral("Coupled steady-state: your chamber pressure and sizing target seed the initial guess; "
                                "the solver then returns the chamber pressure, O/F, mass flow and thrust at which "
                                "injector supply and throat demand balance. These converged values may differ from "
                                "the inputs \u2014 that is expected.")
               : QStringLiteral("First-pass sizing: chamber pressure and O/F are fixed inputs; the engine is sized "
                                "around them in a single pass. Feed \u0394P is not iterated back to chamber pressure.");
}

// Names the method for a solve mode number. Mode 2 has a text here although the solve method card
// offers only the first two; a number other than 1 or 2 reads as first-pass sizing.
QString solveMethodText(int solveMode)
{
    if (solveMode == 2)
        return QStringLiteral("Target-driven design iteration");
    if (solveMode == 1)
        return QStringLiteral("Coupled injector/nozzle/chamber steady-state solve");
    return QStringLiteral("First-pass sizing");
}

// 2 and 1 are tested, and everything else gets the equilibrium text, so 0 and an unexpected number
// read the same.
QString thermoFidelityNoteText(int fidelity)
{
    if (fidelity == 2)
        return QStringLiteral("Embedded CEA table");
    if (fidelity == 1)
        return QStringLiteral("Fast approximate \u2014 cached/frozen thermochemistry");
    return QStringLiteral("Coupled \u2014 chemical equilibrium each iteration");
}

// Gives the note for the chosen boundary condition. Modes 1 and 2 have their own text; 0 and any
// other number fall through to the pressure drop fraction, the first page of the stack.
QString feedBoundaryNoteText(int mode)
{
    if (mode == 1)
        return QStringLiteral(
            "Boundary condition \u2014 oxidizer and fuel injector inlet pressures are fixed; \u0394P = "
            "P_inlet \u2212 Pc per stream. If an inlet pressure is \u2264 Pc the solve fails clearly.");
    if (mode == 2)
        return QStringLiteral(
            "ESTIMATED (screening) \u2014 injector inlet is estimated as supply pressure minus the line "
            "and valve loss fractions below. These are user estimates, NOT a physics-solved feed-line "
            "pressure drop.");
    return QStringLiteral(
        "Design assumption \u2014 injector \u0394P is a fraction of chamber pressure, set per stream. No "
        "feed-line losses are modeled.");
}

QString sizingModeNoteText(int sizingMode)
{
    // The default branch serves mode 0, vacuum thrust, and also any number without a case, so a
    // new sizing mode shows the thrust text until it gets a case of its own.
    switch (sizingMode) {
    case 1:
        return QStringLiteral(
            "Required knowns: total mass flow, chamber pressure, propellants, O/F, ambient pressure, and "
            "expansion ratio.");
    case 2:
        return QStringLiteral(
            "Required knowns: injector hole counts, hole diameters, chamber pressure, propellants, O/F "
            "target, and feed loss assumptions.");
    case 3:
        return QStringLiteral(
            "Required knowns: throat diameter, chamber pressure, propellants, O/F, ambient pressure, and "
            "expansion ratio.");
    case 4:
        return QStringLiteral("Required knowns: feed tank pressure, injector hole counts, injector hole diameters, "
                              "discharge coefficient, chamber pressure, and feed loss assumptions. Flow is solved from "
                              "injector geometry and tank pressure.");
    default:
        return QStringLiteral(
            "Required knowns: vacuum thrust target, chamber pressure, propellants, O/F, ambient "
            "pressure, and expansion ratio. Mass flow is sized from F_vac / (Isp_vac \u00d7 g\u2080).");
    }
}

QString chamberPressureBaseLabel(bool coupled)
{
    return coupled ? QStringLiteral("Initial chamber pressure guess") : QStringLiteral("Target chamber pressure");
}

QString plainNoteStyle() { return QStringLiteral("color: #6e6e73; font-size: 12px; background: transparent;"); }

// The placeholder %1 appears twice, so the warning colour is used for both the text and the
// border, and %2 is the background. Both values go into a single arg call, which replaces them in
// one pass.
QString boxedNoteStyle(const ThemeTokens& tokens)
{
    return QStringLiteral("color:%1; font-size:12px; background:%2; border:1px solid %1; border-radius:8px; "
                          "padding:6px 10px;")
        .arg(tokens.warning.name(), tokens.warningBackground.name());
}

// The two styles differ in weight and colours but share the same padding and underline width, so
// the spacing around the text holds when a field gains or loses emphasis.
QString sizingFieldStyle(bool emphasised, const ThemeTokens& tokens)
{
    if (emphasised)
        return QStringLiteral(
                   "background: transparent; border: 0; border-bottom: 1px solid %1; color: %2; font-weight: "
                   "600; padding: 6px 2px 8px 2px;")
            .arg(tokens.textSecondary.name(), tokens.textPrimary.name());
    return QStringLiteral(
               "background: transparent; border: 0; border-bottom: 1px solid %1; color: %2; padding: 6px 2px "
               "8px 2px;")
        .arg(tokens.border.name(), tokens.textSecondary.name());
}

// Copies the pointers as they stand at the time of the call. buildEnginePage creates none of these
// nine fields, so call this after they have been built and again after a rebuild, since an earlier
// list would still hold the old pointers.
QList<QLineEdit*> injectorGeometryFields(const LiquidDefinitionPages& pages)
{
    return {pages.feedTankPressureEdit,     pages.oxidizerHoleCountEdit,   pages.fuelHoleCountEdit,
            pages.oxidizerHoleDiameterEdit, pages.fuelHoleDiameterEdit,    pages.oxidizerJetAngleEdit,
            pages.fuelJetAngleEdit,         pages.impingementDistanceEdit, pages.injectorLdEdit};
}

// Modes 2 and 4 are the injector geometry and feed pressure bases, the two whose notes in
// sizingModeNoteText ask for hole counts and hole diameters. A new basis that needs them has to be
// added here too.
bool sizingUsesInjectorGeometry(int sizingMode) { return sizingMode == 2 || sizingMode == 4; }

} // namespace thlm
