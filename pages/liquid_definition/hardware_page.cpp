/*
 * Builds the tabbed hardware form for feed, injector, and chamber and nozzle inputs, and switches
 * groups of its fields on or off as cooling and contour choices change. Values travel one way
 * here: the builders format project data into text, put it into new widgets and store the widget
 * pointers in the shared LiquidDefinitionPages, where the three apply functions later find them.
 * The tab widget must exist before the tab builders run, and the film choice and its enabling come
 * last because they need widgets the thermal card creates. Nothing here reads the fields back into
 * the project.
 */
#include "pages/liquid_definition/hardware_page.h"

#include "ui/choice_buttons.h"
#include "ui/page_building.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "project/project_data.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

namespace thlm {

namespace {

// Six significant digits with trailing zeros dropped: 0.8 gives "0.8", 0.1234567 gives "0.123457"
// and 12345678 gives "1.23457e+07". The text can therefore be coarser than the stored double.
QString g6(double value) { return QString::number(value, 'g', 6); }
// Used for stored SI quantities such as pressures, lengths and temperatures. The kind given here
// has to match the kind passed to uiFormField for the same row, otherwise the number and the
// field's unit would describe different quantities.
QString unitText(double value, const char* kind) { return uiInputText(value, QString::fromLatin1(kind)); }

// A tab: a frameless, resizing scroll area around a widget named "appRoot" whose layout holds
// the tab's cards.
QVBoxLayout* addTab(QTabWidget* tabs, const QString& title)
{
    // Filled in by makeScrollPage; it has to be set on return because the next lines dereference
    // it.
    QVBoxLayout* layout = nullptr;
    QWidget* scroll = makeScrollPage(layout);
    // The page layout already supplies the outer margin, so the tab adds none. The spacing of 12
    // separates stacked cards, which shows on the tab that holds two of them.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // QTabWidget takes ownership of the scroll area here, so the returned layout lives as long as
    // the tab and callers must not delete it.
    tabs->addTab(scroll, title);
    return layout;
}

// Needs no owner argument, unlike the other builders, because this tab has no choice rows and so
// creates no button group.
void buildFeedTab(QTabWidget* tabs, LiquidDefinitionPages& p, const ProjectData& project)
{
    QVBoxLayout* tab = addTab(tabs, QStringLiteral("Feed"));
    QVBoxLayout* body = nullptr;
    // uiCard hands back the card's inner layout through body, and the form and the stretch are
    // then added to it. The card itself goes into the tab's layout.
    tab->addWidget(uiCard(QStringLiteral("Feed system"),
                          QStringLiteral("Pressure budget, line losses, valve losses, and tank margin assumptions."),
                          body));
    QFormLayout* form = uiAddForm(body);
    // The label is also how the engine page's injectorGeometryFields describes this field, as the
    // first of its nine entries, so this row matters beyond its own tab.
    p.feedTankPressureEdit = uiFormField(
        form, QStringLiteral("Feed tank pressure"), unitText(project.feedTankPressurePa, "pressure"),
        QStringLiteral("pressure"),
        {QStringLiteral("Propellant tank operating pressure (MEOP)."),
         QStringLiteral("Must be high enough to push flow through all downstream losses to the injector.")});
    p.injectorDpFractionEdit = uiFormField(
        form, QStringLiteral("Injector pressure drop fraction"), g6(project.injectorPressureDropFraction), QString(),
        {QStringLiteral("Fraction of tank pressure dropped across the injector orifices."),
         QStringLiteral("Typical: 0.15\u20130.25. Higher drop improves stability but costs feed pressure.")});
    // Line and valve losses are entered relative to chamber pressure, while the injector drop
    // above is described relative to tank pressure, so the fractions cannot simply be added. By
    // the tooltip's formula, 0.05 at a chamber pressure of 2 MPa means a 0.1 MPa line loss.
    p.lineLossEdit = uiFormField(
        form, QStringLiteral("Line loss fraction"), g6(project.lineLossFraction), QString(),
        {QStringLiteral("Pressure loss in feed lines and manifolds, expressed as a fraction of chamber pressure Pc."),
         QStringLiteral("Computed as: \u0394P_line = factor \u00d7 Pc. These are lumped scalar inputs, not "
                        "geometry-derived."),
         QStringLiteral("Typical: 0.05\u20130.10 (5\u201310% of Pc). Use pipe sizing / Darcy-Weisbach for "
                        "geometry-based estimates.")});
    p.valveLossEdit = uiFormField(
        form, QStringLiteral("Valve loss fraction"), g6(project.valveLossFraction), QString(),
        {QStringLiteral("Pressure loss through valves and fittings, expressed as a fraction of chamber pressure Pc."),
         QStringLiteral("Computed as: \u0394P_valve = factor \u00d7 Pc. These are lumped scalar inputs, not "
                        "geometry-derived."),
         QStringLiteral("Typical: 0.02\u20130.05 (2\u20135% of Pc).")});
    p.tankMarginEdit = uiFormField(
        form, QStringLiteral("Tank margin fraction"), g6(project.tankMarginFraction), QString(),
        {QStringLiteral("Additional pressure margin above the minimum required tank pressure."),
         QStringLiteral("Typical: 0.05 (5%). Accommodates regulator tolerance and off-nominal conditions.")});
    // The stretch inside the card keeps the rows together at its top, and the one in the tab takes
    // up spare height below the card.
    body->addStretch(1);
    tab->addStretch(1);
}

void buildInjectorTab(QTabWidget* tabs, LiquidDefinitionPages& p, const ProjectData& project, QObject* owner)
{
    QVBoxLayout* tab = addTab(tabs, QStringLiteral("Injector"));
    QVBoxLayout* body = nullptr;
    tab->addWidget(uiCard(
        QStringLiteral("Injector inputs"),
        QStringLiteral("Layout, hole sizing, pattern, and jet geometry for a first-pass injector design."), body));
    // The second string of each choice is the key for the "patternKey" property, separate from the
    // visible label, so a label can be reworded without changing the key. The project is not
    // passed to this call, and buildHardwarePage checks a button only in the film row, so the
    // stored pattern has to be selected by a later step.
    p.injectorPatternButtons = addChoiceRow(
        body, p.injectorPatternGroup, owner, "patternKey",
        {{QStringLiteral("Unlike doublet"), QStringLiteral("unlike_doublet"),
          QStringLiteral("One oxidizer jet impinges on one fuel jet. Simple, well-characterised. Most common for small "
                         "engines.")},
         {QStringLiteral("O-F-O triplet"), QStringLiteral("ox_fuel_ox_triplet"),
          QStringLiteral("One fuel orifice flanked by two oxidizer orifices. Ox-rich core, fuel-rich periphery. Better "
                         "mixing uniformity.")},
         {QStringLiteral("F-O-F triplet"), QStringLiteral("fuel_ox_fuel_triplet"),
          QStringLiteral(
              "One oxidizer orifice flanked by two fuel orifices. Fuel-rich core helps wall compatibility with "
              "some propellants.")},
         {QStringLiteral("Showerhead"), QStringLiteral("showerhead"),
          QStringLiteral("Parallel axial jets with no impingement. Low heat release rate; used for hypergolic, "
                         "pressure-fed applications.")}},
        QStringLiteral("patternRow"));
    // The form is created after the pattern row because widgets appear in the card in the order
    // they are added to body.
    QFormLayout* form = uiAddForm(body);
    p.oxidizerCdEdit = uiFormField(form, QStringLiteral("Ox Cd (discharge coeff.)"),
                                   g6(project.oxidizerDischargeCoefficient), QString(),
                                   {QStringLiteral("Oxidizer orifice discharge coefficient."),
                                    QStringLiteral("Ratio of actual to ideal flow through the orifice."),
                                    QStringLiteral("Typical: 0.70\u20130.80 for sharp-edged drill holes."),
                                    QStringLiteral("Higher (0.82\u20130.90) for chamfered or radius-inleted orifices."),
                                    QStringLiteral("Lower Cd increases required hole area for a given flow.")});
    p.fuelCdEdit =
        uiFormField(form, QStringLiteral("Fuel Cd (discharge coeff.)"), g6(project.fuelDischargeCoefficient), QString(),
                    {QStringLiteral("Fuel orifice discharge coefficient."),
                     QStringLiteral("Can differ from the oxidizer Cd if different inlet geometries are used."),
                     QStringLiteral("A difference > 0.05 between streams will trigger a design warning.")});
    // From this row to "Injector L/D", the fields together with the feed tank pressure make up the
    // nine that the engine page's injectorGeometryFields returns. The two discharge coefficients
    // above and the face diameter below are not among them, so a field added in this range does
    // not join that set by itself.
    p.oxidizerHoleCountEdit =
        uiFormField(form, QStringLiteral("Ox hole count"), QString::number(project.oxidizerOrificeCount), QString(),
                    {QStringLiteral("Number of oxidizer injection orifices."),
                     QStringLiteral("More elements improve atomisation and mixing uniformity.")});
    p.fuelHoleCountEdit =
        uiFormField(form, QStringLiteral("Fuel hole count"), QString::number(project.fuelOrificeCount), QString(),
                    {QStringLiteral("Number of fuel injection orifices."),
                     QStringLiteral("For unlike doublets, ox and fuel counts are typically equal.")});
    // Stored in metres and converted to text by unitText. The same "length" kind is given to the
    // field so that it treats the number as that quantity.
    p.oxidizerHoleDiameterEdit = uiFormField(
        form, QStringLiteral("Desired ox hole diameter"), unitText(project.oxidizerOrificeDiameterM, "length"),
        QStringLiteral("length"),
        {QStringLiteral("Target oxidizer orifice diameter. The solver will verify the pressure drop matches the feed "
                        "budget.")});
    p.fuelHoleDiameterEdit = uiFormField(
        form, QStringLiteral("Desired fuel hole diameter"), unitText(project.fuelOrificeDiameterM, "length"),
        QStringLiteral("length"),
        {QStringLiteral("Target fuel orifice diameter. The solver will verify the pressure drop matches the feed "
                        "budget.")});
    p.oxidizerJetAngleEdit = uiFormField(
        form, QStringLiteral("Ox jet angle to axis (deg)"), g6(project.oxidizerJetAngleDeg), QString(),
        {QStringLiteral("Half-angle of the oxidizer jet measured from the injector axis."),
         QStringLiteral("For unlike doublets, 20\u00b0\u201335\u00b0 is typical to achieve good impingement.")});
    p.fuelJetAngleEdit =
        uiFormField(form, QStringLiteral("Fuel jet angle to axis (deg)"), g6(project.fuelJetAngleDeg), QString(),
                    {QStringLiteral("Half-angle of the fuel jet measured from the injector axis.")});
    p.impingementDistanceEdit = uiFormField(
        form, QStringLiteral("Impingement distance"), unitText(project.impingementDistanceM, "length"),
        QStringLiteral("length"),
        {QStringLiteral("Axial distance from the injector face to the propellant jet impingement point."),
         QStringLiteral("Typical: 5\u201315 mm. Shorter promotes rapid atomisation; longer reduces face heat load.")});
    p.injectorLdEdit =
        uiFormField(form, QStringLiteral("Injector L/D"), g6(project.injectorLengthToDiameter), QString(),
                    {QStringLiteral("Orifice length-to-diameter ratio. Affects discharge coefficient and jet "
                                    "quality."),
                     QStringLiteral("Typical: 3\u20136 for well-developed flow.")});
    // Zero is a real setting here, meaning that the diameter is derived from the chamber. It is
    // written as a plain "0" without going through unitText; a negative or NaN value fails the
    // comparison and shows as "0" too. By the tooltip's rule, a 100 mm chamber then gives a 90 mm
    // face.
    p.injectorFaceDiameterEdit = uiFormField(
        form, QStringLiteral("Injector face diameter"),
        project.injectorFaceDiameterM > 0.0 ? unitText(project.injectorFaceDiameterM, "length") : QStringLiteral("0"),
        QStringLiteral("length"),
        {QStringLiteral("Outer diameter of the injector face."),
         QStringLiteral("0 = derive automatically from chamber diameter \u00d7 0.90."),
         QStringLiteral("Used for packing fraction and element pitch."),
         QStringLiteral("Typical: 80\u201395 % of chamber diameter (SP-89).")});
    body->addStretch(1);
    tab->addStretch(1);
}

// Takes the tab's layout rather than the tab widget because this card shares its tab with the
// thermal card. It adds no stretch to the tab, since a stretch here would open a gap between the
// two cards.
void buildNozzleCard(QVBoxLayout* tab, LiquidDefinitionPages& p, const ProjectData& project, QObject* owner)
{
    QVBoxLayout* body = nullptr;
    tab->addWidget(
        uiCard(QStringLiteral("Nozzle and chamber assumptions"),
               QStringLiteral("Characteristic length, contraction ratio, contour type, and first-pass geometric "
                              "angles."),
               body));
    // The keys are strings, while applyNozzleContourEnabling takes a NozzleContourType, so a
    // selected key has to be translated before that function can be called. A new contour needs a
    // button here and a decision there on which angle fields it uses.
    p.nozzleContourButtons = addChoiceRow(
        body, p.nozzleContourGroup, owner, "contourKey",
        {{QStringLiteral("Bell (Rao)"), QStringLiteral("bell"),
          QStringLiteral("Parabolic (Rao bell) nozzle contour. Shorter than conical for the same performance. Industry "
                         "standard for most engines.")},
         {QStringLiteral("Conical"), QStringLiteral("conical"),
          QStringLiteral(
              "Straight-wall conical diverging section. Simple to manufacture; longer and heavier than a bell "
              "for the same \u03b5.")},
         {QStringLiteral("TIC"), QStringLiteral("tic"),
          QStringLiteral(
              "Truncated Ideal Contour (TIC): MOC-derived minimum-divergence profile. Slightly longer than a "
              "Rao bell but lower divergence loss for high expansion ratios.")}},
        QStringLiteral("buttonRow"));
    QFormLayout* form = uiAddForm(body);
    // L* has the unit of a length because it divides a volume by an area: with L* of 1.0 m and a
    // throat area of 0.001 m², the chamber volume is 0.001 m³.
    p.characteristicLengthEdit = uiFormField(
        form, QStringLiteral("Characteristic length"), unitText(project.characteristicLengthM, "length"),
        QStringLiteral("length"),
        {QStringLiteral("L* = V_chamber / A_throat. Sets combustion chamber volume for adequate residence time."),
         QStringLiteral("Typical: 0.8\u20131.5 m for storable bipropellants; 0.6\u20130.9 m for cryogenics.")});
    // This is an area ratio, not a diameter ratio. For a round chamber and throat, a value of 4
    // makes the chamber twice the throat diameter.
    p.contractionRatioEdit = uiFormField(
        form, QStringLiteral("Contraction ratio"), g6(project.contractionRatio), QString(),
        {QStringLiteral("Chamber cross-section area divided by throat area (Ac / At)."),
         QStringLiteral("Typical: 2.5\u20134 for most liquid engines. Higher values increase chamber diameter.")});
    // Acts as a lower bound and not a target. By the tooltip's rule, a 0.1 m chamber with a
    // minimum of 1.2 is at least 0.12 m long, so a 0.09 m result from L* would be extended and one
    // of 0.15 m kept.
    p.minChamberLdEdit = uiFormField(
        form, QStringLiteral("Min chamber L/D"), g6(project.chamberLengthToDiameter), QString(),
        {QStringLiteral("Minimum chamber length-to-diameter ratio."),
         QStringLiteral("If the L* calculation produces a shorter chamber, the length is extended to meet this L/D "
                        "minimum."),
         QStringLiteral("Typical: 1.0\u20131.5. Set to 0 to disable.")});
    p.convergingAngleEdit = uiFormField(
        form, QStringLiteral("Converging angle \u03b8 (deg)"), g6(project.convergingAngleDeg), QString(),
        {QStringLiteral("Half-angle of the convergent section of the nozzle."),
         QStringLiteral("Typical: 30\u00b0\u201345\u00b0. Steeper angles shorten length but increase flow turning "
                        "losses.")});
    // One field serves two meanings, the cone's half-angle and the bell's starting angle, which is
    // why it stays enabled for both contours and is switched off for TIC.
    p.nozzleHalfAngleEdit = uiFormField(
        form, QStringLiteral("Conical / start half-angle \u03b1 (deg)"), g6(project.nozzleHalfAngleDeg), QString(),
        {QStringLiteral("Diverging half-angle for conical nozzles, or the initial wall angle for bell contours."),
         QStringLiteral("Conical typical: 12\u00b0\u201318\u00b0. Bell initial angle: 20\u00b0\u201335\u00b0.")});
    // This and the bell length fraction below apply to the bell contour, and
    // applyNozzleContourEnabling disables both for the others.
    p.bellExitAngleEdit = uiFormField(
        form, QStringLiteral("Bell exit half-angle \u03b1\u2091 (deg)"), g6(project.bellExitAngleDeg), QString(),
        {QStringLiteral("Exit wall angle of a bell (parabolic) nozzle. Lower exit angle improves divergence "
                        "efficiency."),
         QStringLiteral("Typical: 6\u00b0\u201312\u00b0. Minimum length nozzle: ~8\u00b0.")});
    // The reference is a 15° cone with the same throat and expansion ratio. Ignoring throat
    // rounding, a 10 mm throat radius and an area ratio of 4 give a cone of 10 × (2 − 1) / tan
    // 15°, about 37.3 mm, so 0.80 means a bell of about 29.9 mm.
    p.bellLengthFractionEdit = uiFormField(
        form, QStringLiteral("Bell length fraction"), g6(project.bellLengthFraction), QString(),
        {QStringLiteral("Nozzle length as a fraction of the equivalent 15\u00b0 half-angle conical length."),
         QStringLiteral("0.80 = 80% bell (common for most engines). Range: 0.70\u20130.90.")});
    p.combustionEfficiencyEdit = uiFormField(
        form, QStringLiteral("Combustion efficiency"), g6(project.combustionEfficiency), QString(),
        {QStringLiteral("C* efficiency (\u03b7_c*). Accounts for incomplete combustion, heat loss, and mixing losses."),
         QStringLiteral("Typical measured values: 0.93\u20130.99. Use 0.95\u20130.97 for preliminary design.")});
    p.nozzleEfficiencyEdit = uiFormField(
        form, QStringLiteral("Nozzle efficiency"), g6(project.nozzleEfficiency), QString(),
        {QStringLiteral("Nozzle efficiency (\u03b7_n). Accounts for divergence angle and boundary-layer losses."),
         QStringLiteral("Typical: 0.96\u20130.99. Bell nozzles outperform conical nozzles of the same length.")});
    body->addStretch(1);
}

// The card reads from top to bottom as three choice rows, the regenerative cooling form, and a
// film cooling section with its own row and form. The order of the calls sets that layout. The two
// cooling sections are enabled independently of each other.
void buildThermalCard(QVBoxLayout* tab, LiquidDefinitionPages& p, const ProjectData& project, QObject* owner)
{
    QVBoxLayout* body = nullptr;
    tab->addWidget(uiCard(QStringLiteral("Thermal and regenerative cooling"),
                          QStringLiteral("First-pass thrust-chamber thermal sizing. Gas-side heat transfer uses a "
                                         "Bartz-style correlation; coolant-side heat transfer uses Dittus-Boelter with "
                                         "Darcy-Weisbach pressure drop."),
                          body));
    // The contour row uses this name as well, so the name identifies a kind of row and cannot be
    // used to find one particular row.
    const QString buttonRowName = QStringLiteral("buttonRow");
    // The keys are the words "enabled" and "disabled", not booleans as in the film row, so code
    // that reads "regenKey" must compare strings. This row is not touched by
    // applyRegenCoolingEnabling, which lets the user switch regen back on.
    p.regenCoolingButtons = addChoiceRow(
        body, p.regenCoolingGroup, owner, "regenKey",
        {{QStringLiteral("Regen on"), QStringLiteral("enabled"),
          QStringLiteral("Enable regenerative cooling. Propellant flows through channels in the chamber wall before "
                         "injection, absorbing heat.")},
         {QStringLiteral("Regen off"), QStringLiteral("disabled"),
          QStringLiteral("Disable regenerative cooling. Thermal output is still estimated but no channel geometry is "
                         "applied.")}},
        buttonRowName);
    p.coolantSourceButtons = addChoiceRow(
        body, p.coolantSourceGroup, owner, "coolantKey",
        {{QStringLiteral("Fuel coolant"), QStringLiteral("fuel"),
          QStringLiteral(
              "Use fuel as the regenerative coolant. Most common \u2014 fuel is typically the lower-density, "
              "higher heat-capacity propellant.")},
         {QStringLiteral("Ox coolant"), QStringLiteral("oxidizer"),
          QStringLiteral(
              "Use oxidizer as the regenerative coolant. Less common; requires material compatibility with the "
              "oxidizer at elevated temperature.")}},
        buttonRowName);
    // The keys differ from the labels by more than case: "Inconel 625" has the key "Inconel625"
    // and "316 SS" has "316SS". Matching a stored material against the label text would miss both.
    p.wallMaterialButtons = addChoiceRow(
        body, p.wallMaterialGroup, owner, "wallMaterialKey",
        {{QStringLiteral("Inconel 625"), QStringLiteral("Inconel625"),
          QStringLiteral(
              "Nickel superalloy. Good high-temp strength and corrosion resistance. k \u2248 10 W/m\u00b7K.")},
         {QStringLiteral("316 SS"), QStringLiteral("316SS"),
          QStringLiteral("Austenitic stainless steel. Lower cost, adequate for moderate heat loads. k \u2248 16 "
                         "W/m\u00b7K.")},
         {QStringLiteral("CuCrZr"), QStringLiteral("CuCrZr"),
          QStringLiteral("Copper-chromium-zirconium alloy. Very high thermal conductivity for high-heat-flux chambers. "
                         "k \u2248 320 W/m\u00b7K.")}},
        buttonRowName);
    // The seven fields put in this form are the ones applyRegenCoolingEnabling lists by name. A
    // new regen field has to be added to that list too, or it would stay editable with regen off.
    QFormLayout* form = uiAddForm(body);
    p.hotWallThicknessEdit = uiFormField(
        form, QStringLiteral("Hot-wall thickness"), unitText(project.hotWallThicknessM, "length"),
        QStringLiteral("length"),
        {QStringLiteral("Structural wall thickness on the hot-gas side of the cooling channels."),
         QStringLiteral("Typical: 0.8\u20132.5 mm. Thinner improves heat transfer but reduces structural margin.")});
    p.channelCountEdit =
        uiFormField(form, QStringLiteral("Channel count"), QString::number(project.channelCount), QString(),
                    {QStringLiteral("Number of parallel cooling channels around the chamber circumference."),
                     QStringLiteral("More channels reduce individual channel flow and improve coverage uniformity.")});
    p.channelWidthEdit = uiFormField(
        form, QStringLiteral("Channel width"), unitText(project.channelWidthM, "length"), QStringLiteral("length"),
        {QStringLiteral("Width of each individual cooling channel (circumferential dimension)."),
         QStringLiteral("Typical: 1.5\u20134 mm. Wider increases flow area but reduces the number of channels.")});
    p.channelDepthEdit = uiFormField(
        form, QStringLiteral("Channel depth"), unitText(project.channelDepthM, "length"), QStringLiteral("length"),
        {QStringLiteral("Depth of each cooling channel (radial dimension, into the wall)."),
         QStringLiteral("Typical: 2\u20135 mm. Deeper increases hydraulic diameter and coolant velocity.")});
    // Channel width, land width and channel count are tied together by the circumference: 40
    // channels of 2 mm with 1 mm lands take up 40 × 3 = 120 mm, which is a circle of about 38 mm
    // diameter. Changing one of them therefore affects what the others can be.
    p.landWidthEdit = uiFormField(
        form, QStringLiteral("Land width"), unitText(project.landWidthM, "length"), QStringLiteral("length"),
        {QStringLiteral("Width of the rib between adjacent channels."),
         QStringLiteral("Typical: 0.5\u20132 mm. Narrower lands allow more channels but reduce structural "
                        "integrity.")});
    p.jacketThicknessEdit =
        uiFormField(form, QStringLiteral("Outer jacket thickness"), unitText(project.jacketThicknessM, "length"),
                    QStringLiteral("length"),
                    {QStringLiteral("Structural outer jacket wall thickness (closes the cooling channels)."),
                     QStringLiteral("Typical: 1\u20133 mm. Must carry circumferential pressure loads.")});
    p.coolantInletTempEdit =
        uiFormField(form, QStringLiteral("Coolant inlet temperature"),
                    unitText(project.coolantInletTempK, "temperature"), QStringLiteral("temperature"),
                    {QStringLiteral("Bulk propellant temperature at the cooling jacket inlet."),
                     QStringLiteral("Lower inlet temperature increases the available heat sink capacity.")});
    // Created without a parent; adding it to body below gives it to the card, which then deletes
    // it.
    auto* section = new QLabel(QStringLiteral("Film Cooling"));
    section->setObjectName(QStringLiteral("sectionLabel"));
    section->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: 600; color: #6e6e73; margin-top: 8px; background: transparent;"));
    body->addWidget(section);
    // The choice values are booleans, so checkChoice in buildHardwarePage passes the project's
    // flag directly. The empty strings leave the buttons without an explanatory text.
    p.filmCoolingButtons = addChoiceRow(
        body, p.filmCoolingGroup, owner, "filmEnabled",
        {{QStringLiteral("Off"), false, QString()}, {QStringLiteral("On"), true, QString()}}, buttonRowName);
    // A second form is needed so that the film fields sit under the film row; adding them to the
    // regen form would place them above the heading.
    QFormLayout* film = uiAddForm(body);
    // Written with the fewest digits that still read back as the same double, instead of g6's six
    // digits: 0.0512345678 stays as it is here, whereas g6 would show 0.0512346.
    p.filmFractionEdit = uiFormField(
        film, QStringLiteral("Fuel fraction for film"),
        QString::number(project.filmCoolingFuelFraction, 'g', QLocale::FloatingPointShortest), QString(),
        {QStringLiteral("Fraction of total fuel mass flow diverted as film coolant injected along the chamber wall."),
         QStringLiteral("Typical: 0.03\u20130.10. Reduces wall temperature but slightly lowers delivered Isp.")});
    p.filmInletTempEdit =
        uiFormField(film, QStringLiteral("Film inlet temperature"),
                    unitText(project.filmCoolingInletTempK, "temperature"), QStringLiteral("temperature"),
                    {QStringLiteral("Temperature of the fuel injected as film coolant."),
                     QStringLiteral("Usually the propellant storage temperature or coolant outlet temperature.")});
    body->addStretch(1);
}

} // namespace

// The page has no parent on return, so the caller has to place it in a parent or delete it. The
// owner is passed on to the choice rows and is separate from the page.
QWidget* buildHardwarePage(LiquidDefinitionPages& p, const ProjectData& project, QObject* owner)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);
    // Has to be set before the tab builders run, since they add their tabs to it. It has no parent
    // until it is put into the page's layout further down. The order of the calls below is also
    // the order of the tabs.
    p.hardwareTabs = new QTabWidget;
    buildFeedTab(p.hardwareTabs, p, project);
    buildInjectorTab(p.hardwareTabs, p, project, owner);
    // This tab is created here and not inside a card builder because two cards go into it. The
    // stretch follows the second card so that spare height collects at the bottom.
    QVBoxLayout* chamber = addTab(p.hardwareTabs, QStringLiteral("Chamber and Nozzle"));
    buildNozzleCard(chamber, p, project, owner);
    buildThermalCard(chamber, p, project, owner);
    chamber->addStretch(1);
    layout->addWidget(p.hardwareTabs, 1);
    // Must follow buildThermalCard, which fills the film button list and fields. The enabling is
    // then applied by a direct call, so the first state does not depend on a button signal being
    // connected.
    checkChoice(p.filmCoolingButtons, "filmEnabled", project.filmCoolingEnabled);
    applyFilmCoolingEnabling(p, project.filmCoolingEnabled);
    return page;
}

// Not called while the page is built, so whoever builds it has to call this once with the
// project's setting and again on each change. Disabling a field leaves its text in place, so the
// values are still there when regen is switched back on.
void applyRegenCoolingEnabling(LiquidDefinitionPages& p, bool regenOn)
{
    // Null entries are skipped, so a field that has not been built does no harm.
    for (QLineEdit* edit : {p.hotWallThicknessEdit, p.channelCountEdit, p.channelWidthEdit, p.channelDepthEdit,
                            p.landWidthEdit, p.jacketThicknessEdit, p.coolantInletTempEdit})
        if (edit)
            edit->setEnabled(regenOn);
    // The lists are visited through pointers to avoid copying them. A list that has not been
    // filled is simply empty and its loop does nothing.
    for (const QList<QPushButton*>* buttons : {&p.coolantSourceButtons, &p.wallMaterialButtons})
        for (QPushButton* button : *buttons)
            button->setEnabled(regenOn);
}

// Affects the two film fields and leaves the Off and On buttons enabled, so film cooling can be
// turned on again. It does not depend on the regen setting.
void applyFilmCoolingEnabling(LiquidDefinitionPages& p, bool filmOn)
{
    for (QLineEdit* edit : {p.filmFractionEdit, p.filmInletTempEdit})
        if (edit)
            edit->setEnabled(filmOn);
}

void applyNozzleContourEnabling(LiquidDefinitionPages& p, NozzleContourType contour)
{
    // One null check stands for the whole card: buildNozzleCard sets this field together with the
    // two used below, so once it exists they do as well. Building one of them separately would
    // break that rule.
    if (!p.bellExitAngleEdit)
        return;
    // Bell enables all three fields, TIC disables all three, and a contour that is neither, such
    // as the conical choice, leaves just the half-angle editable.
    const bool bell = contour == NozzleContourType::Bell;
    p.bellExitAngleEdit->setEnabled(bell);
    p.bellLengthFractionEdit->setEnabled(bell);
    p.nozzleHalfAngleEdit->setEnabled(contour != NozzleContourType::Tic);
}

} // namespace thlm
