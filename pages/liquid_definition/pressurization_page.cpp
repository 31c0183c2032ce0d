/*
 * Lays out the pressurization view and fills its result cards. The three feed systems each have a
 * page in one stack, in the order blowdown, regulated, pump-fed, and the order of the build calls
 * fixes those indices. While the pages are built, each result card is recorded in
 * p.pressurizationCards with the quantity it shows; showPressurizationResult then walks that list
 * and needs no knowledge of the layout. The page therefore has to be built before a result is
 * shown, and a new card needs only an entry in its page's list.
 */
#include "pages/liquid_definition/pressurization_page.h"

#include "ui/choice_buttons.h"
#include "ui/page_building.h"
#include "project/liquid_result_blocks.h"
#include "project/units.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>

namespace thlm {

namespace {

using Q = PressurizationQuantity;

QString descriptionStyle() { return QStringLiteral("color: #6e6e73; font-size: 12px; background: transparent;"); }

// Creates an empty page without margins for the stack and hands its layout back through the
// reference. The page has no parent until the caller passes it to the stack, which takes
// ownership.
QWidget* stackPage(QVBoxLayout*& layout)
{
    auto* page = new QWidget;
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    return page;
}

// What a result card needs before its label exists: the title and the quantity whose text it will
// show. The title is read as UTF-8.
struct CardSpec {
    const char* title;
    Q quantity;
};

// A grid of metric cards, three to a row, recorded in the page's card list.
void addResultsCard(QVBoxLayout* page, LiquidDefinitionPages& p, int stackPage, const QString& title,
                    const QString& subtitle, std::initializer_list<CardSpec> cards)
{
    QVBoxLayout* body = nullptr;
    page->addWidget(uiCard(title, subtitle, body));
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    int index = 0;
    for (const CardSpec& spec : cards) {
        // The label pointer starts as null and is filled in by uiMetricCard. The card is appended
        // to the list only after that, because the list holds a copy and would otherwise keep the
        // null pointer. Here `stackPage` is the index parameter, which hides the function of the
        // same name.
        PressurizationCard card{stackPage, spec.title, spec.quantity, nullptr};
        // Three cards to a row: the seventh card, index 6, starts row 2 at column 0.
        grid->addWidget(uiMetricCard(QString::fromUtf8(spec.title), card.value), index / 3, index % 3);
        card.value->setTextFormat(Qt::PlainText);
        p.pressurizationCards.append(card);
        ++index;
    }
    body->addLayout(grid);
}

// Both feed systems offer the same two gases under the same keys; only the order differs, so the
// gas checked at the start stands first on each page.
QList<ChoiceOption> gasOptions(bool heliumFirst)
{
    const ChoiceOption nitrogen{QStringLiteral("GN\u2082"), QStringLiteral("GN2"), QString()};
    const ChoiceOption helium{QStringLiteral("He"), QStringLiteral("He"), QString()};
    return heliumFirst ? QList<ChoiceOption>{helium, nitrogen} : QList<ChoiceOption>{nitrogen, helium};
}

// Builds one card per feed system, each with its own button and a visible description. The buttons
// are appended in the same order as the stack pages, so button i belongs to page i.
void buildArchitectureCard(QVBoxLayout* page, LiquidDefinitionPages& p, QObject* owner)
{
    QVBoxLayout* body = nullptr;
    page->addWidget(uiCard(QStringLiteral("Feed System Architecture"),
                           QStringLiteral("Select the pressurization approach first. Each architecture changes what "
                                          "parameters appear below."),
                           body));
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("buttonRow"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    // The group is created here and not by a row helper, because the buttons are added one at a
    // time in separate cards and still have to form a single choice.
    p.feedTypeGroup = new QButtonGroup(owner);
    // The third entry is a tooltip in other choice lists; here the loop below takes it as the
    // description under the button.
    const QList<ChoiceOption> options = {
        {QStringLiteral("Blowdown"), QStringLiteral("blowdown"),
         QStringLiteral("Tank pressure decays over burn \u2014 no regulator, no separate bottle")},
        {QStringLiteral("Regulated"), QStringLiteral("regulated"),
         QStringLiteral("Separate high-pressure pressurant bottle + regulator, constant Pc")},
        {QStringLiteral("Pump-Fed"), QStringLiteral("pump_fed"),
         QStringLiteral("Turbopumps pressurize propellant from low-pressure tanks")}};
    for (const ChoiceOption& option : options) {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("typeOptionCard"));
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(16, 12, 16, 12);
        cardLayout->setSpacing(4);
        // The description is the card's text, not the button's tooltip.
        QPushButton* button =
            addChoiceButtons(p.feedTypeGroup, nullptr, "feedKey", {{option.label, option.key, QString()}}).front();
        // The button fills the width of its card but keeps its own height, so a longer description
        // does not stretch it.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        cardLayout->addWidget(button);
        auto* description = new QLabel(option.toolTip);
        description->setWordWrap(true);
        description->setStyleSheet(descriptionStyle());
        cardLayout->addWidget(description);
        // Equal stretch factors give the three cards equal widths whatever the length of their
        // descriptions.
        rowLayout->addWidget(card, 1);
        p.feedTypeButtons.append(button);
    }
    body->addWidget(row);
}

// Adds page 0 of the stack, so it has to run before the other two page builders. The index 0 given
// to addResultsCard has to match that position.
void buildBlowdownPage(LiquidDefinitionPages& p, QObject* owner)
{
    QVBoxLayout* page = nullptr;
    p.pressurizationStack->addWidget(stackPage(page));
    QVBoxLayout* body = nullptr;
    page->addWidget(uiCard(QStringLiteral("Blowdown Inputs"),
                           QStringLiteral("Polytropic index n: 1.0 = isothermal (conservative), 1.2 = typical, 1.4 = "
                                          "adiabatic (He/N\u2082)."),
                           body));
    QFormLayout* form = uiAddForm(body);
    p.blowdownUllageEdit =
        uiFormField(form, QStringLiteral("Initial ullage fraction"), QStringLiteral("0.20"), QString(),
                    {QStringLiteral("Ratio of initial gas ullage volume to total tank volume at start of burn."),
                     QStringLiteral("Typical: 0.15\u20130.25. Larger ullage raises the required initial pressure.")});
    p.blowdownPolytropicEdit = uiFormField(
        form, QStringLiteral("Polytropic index n"), QStringLiteral("1.2"), QString(),
        {QStringLiteral("Gas compression exponent for polytropic expansion: PV\u1d47 = const."),
         QStringLiteral("1.0 = isothermal (conservative), 1.2 = typical, 1.4 = adiabatic (He or GN\u2082).")});
    p.blowdownUllageTempEdit = uiFormField(
        form, QStringLiteral("Ullage temperature"), QStringLiteral("293.15"), QStringLiteral("temperature"),
        {QStringLiteral("Initial ullage gas temperature at start of burn."),
         QStringLiteral("Usually ambient storage temperature (~293 K). Higher temperature raises initial pressure.")});
    // Nitrogen comes first here. The property name "gasKey" is also used on the regulated page,
    // but each page has its own group and button list, so the two gas choices are independent.
    p.blowdownGasButtons = addChoiceRow(body, p.blowdownGasGroup, owner, "gasKey", gasOptions(false));
    // Spare height goes below the inputs, which keeps the fields and gas buttons together at the
    // top of the card.
    body->addStretch(1);
    // The propellant masses and the oxidizer tank volume also have cards on the other two pages.
    // Each copy is a separate label, and they agree because each takes its text from the same
    // quantity.
    addResultsCard(page, p, 0, QStringLiteral("Blowdown Results"),
                   QStringLiteral("Computed from polytropic gas law. P_i = P_f / (f_u)\u207f."),
                   {{"Initial Tank Pressure (BOB)", Q::InitialTankPressure},
                    {"Final Tank Pressure (EOB)", Q::FinalTankPressure},
                    {"Blowdown Ratio", Q::BlowdownRatio},
                    {"Pressurant Mass (total)", Q::BlowdownPressurantMass},
                    {"Thrust at BOB", Q::ThrustAtStart},
                    {"Avg Chamber Pressure", Q::AverageChamberPressure},
                    {"Ox Propellant Mass", Q::OxidizerMass},
                    {"Fuel Propellant Mass", Q::FuelMass},
                    {"Ox Tank Volume", Q::OxidizerTankVolume}});
}

// Adds page 1 of the stack, the one shown at the start. It has no cards for starting thrust or
// blowdown ratio, since the regulator holds the tank pressure; the bottle's volume and gas masses
// take their place.
void buildRegulatedPage(LiquidDefinitionPages& p, QObject* owner)
{
    QVBoxLayout* page = nullptr;
    p.pressurizationStack->addWidget(stackPage(page));
    QVBoxLayout* body = nullptr;
    page->addWidget(uiCard(QStringLiteral("Regulated Pressurization Inputs"),
                           QStringLiteral("Pressurant bottle pressure should be 10\u201350\u00d7 the regulated tank "
                                          "pressure. He is preferred for minimum pressurant mass."),
                           body));
    QFormLayout* form = uiAddForm(body);
    p.bottlePressureEdit = uiFormField(
        form, QStringLiteral("Pressurant bottle pressure"), QStringLiteral("30000000"), QStringLiteral("pressure"),
        {QStringLiteral("Initial high-pressure pressurant bottle MEOP."),
         QStringLiteral("Typically 10\u201350\u00d7 the regulated tank pressure. Higher pressure reduces bottle "
                        "volume.")});
    p.bottleTempEdit = uiFormField(
        form, QStringLiteral("Pressurant temperature"), QStringLiteral("293.15"), QStringLiteral("temperature"),
        {QStringLiteral("Pressurant gas temperature in the bottle."),
         QStringLiteral("Usually ambient storage temperature. He behaves nearly ideally at room temperature.")});
    p.regulatedUllageEdit = uiFormField(
        form, QStringLiteral("Ullage fraction (thermal)"), QStringLiteral("0.03"), QString(),
        {QStringLiteral("Ullage volume fraction added to each propellant tank for thermal expansion."),
         QStringLiteral("Typical: 0.02\u20130.05 (2\u20135%). Accounts for propellant heating between fill and "
                        "firing.")});
    // Helium comes first, in line with the card's advice that it needs the least pressurant mass.
    p.regulatedGasButtons = addChoiceRow(body, p.regulatedGasGroup, owner, "gasKey", gasOptions(true));
    body->addStretch(1);
    addResultsCard(page, p, 1, QStringLiteral("Regulated Results"),
                   QStringLiteral("Pressurant mass from Sutton ideal-gas model (K=1). Bottle volume from isothermal "
                                  "discharge to regulated pressure."),
                   {{"Pressurant Mass Needed", Q::PressurantNeeded},
                    {"Pressurant Bottle Volume", Q::BottleVolume},
                    {"Total Pressurant Loaded", Q::PressurantLoaded},
                    {"Ox Propellant Mass", Q::OxidizerMass},
                    {"Fuel Propellant Mass", Q::FuelMass},
                    {"Ox Tank Volume", Q::OxidizerTankVolume}});
}

// Adds page 2 of the stack. Unlike the other two it has a card of explanation before its inputs,
// and it offers a choice of cycle in place of a gas.
void buildPumpFedPage(LiquidDefinitionPages& p, QObject* owner)
{
    QVBoxLayout* page = nullptr;
    p.pressurizationStack->addWidget(stackPage(page));
    QVBoxLayout* body = nullptr;
    page->addWidget(
        uiCard(QStringLiteral("Pump-Fed System \u2014 Preliminary Estimate"),
               QStringLiteral("Full turbomachinery design (turbopump sizing, cycle analysis, cooling, shaft "
                              "dynamics) is beyond the scope of this preliminary sizing tool. The power "
                              "estimate below gives minimum pump shaft power \u2014 useful for cycle "
                              "selection and electric pump-fed feasibility."),
               body));
    body->addStretch(1);
    QVBoxLayout* inputs = nullptr;
    page->addWidget(uiCard(QStringLiteral("Pump-Fed Inputs"), QString(), inputs));
    QList<ChoiceOption> cycles;
    // Each pair is a label and its stored key. The explanation is looked up by that key, so a key
    // missing from the table in pumpCycleDescription gives a button with an empty explanation, not
    // an error.
    for (const auto& [label, key] :
         {std::pair{"Gas Generator", "GasGenerator"}, std::pair{"Expander", "Expander"},
          std::pair{"Staged Combustion", "StagedCombustion"}, std::pair{"Electric", "Electric"}})
        cycles.append(
            {QString::fromLatin1(label), QString::fromLatin1(key), pumpCycleDescription(QString::fromLatin1(key))});
    p.pumpCycleButtons = addChoiceRow(inputs, p.pumpCycleGroup, owner, "cycleKey", cycles);
    QFormLayout* form = uiAddForm(inputs);
    p.pumpInletPressureEdit = uiFormField(
        form, QStringLiteral("Pump inlet / tank pressure"), QStringLiteral("300000"), QStringLiteral("pressure"),
        {QStringLiteral("Propellant tank pressure at the pump inlet (NPSP reference point)."),
         QStringLiteral("Typically 1\u20135 bar for pump-fed systems. Sets the tank structural requirement.")});
    p.turbopumpEfficiencyEdit =
        uiFormField(form, QStringLiteral("Turbopump overall efficiency"), QStringLiteral("0.65"), QString(),
                    {QStringLiteral("Combined pump mechanical and volumetric efficiency (\u03b7_pump)."),
                     QStringLiteral("Typical range: 0.55\u20130.75. Higher efficiency reduces required shaft power.")});
    inputs->addStretch(1);
    // This is the only page with a fuel tank volume card; on the other two the value is not shown
    // even when it has been computed.
    addResultsCard(page, p, 2, QStringLiteral("Pump-Fed Results"), QString(),
                   {{"Min Pump Shaft Power", Q::PumpPower},
                    {"Ox Propellant Mass", Q::OxidizerMass},
                    {"Fuel Propellant Mass", Q::FuelMass},
                    {"Ox Tank Volume", Q::OxidizerTankVolume},
                    {"Fuel Tank Volume", Q::FuelTankVolume}});
}

// The unit is appended as given, including any leading space: " kg" gives "1.500 kg", while ":1"
// follows the number directly.
QString fixed(double value, int decimals, const char* unit)
{
    return QString::number(value, 'f', decimals) + QString::fromUtf8(unit);
}

} // namespace

// Builds the page from top to bottom in the order it is read: feed system, burn duration, the page
// of the chosen system, then the warning. The burn duration stands outside the stack because it
// applies to each feed system.
QWidget* buildPressurizationPage(LiquidDefinitionPages& p, QObject* owner)
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    page->setObjectName(QStringLiteral("appRoot"));

    buildArchitectureCard(layout, p, owner);
    QVBoxLayout* mission = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Mission Parameters"),
                             QStringLiteral("Burn duration drives propellant mass and tank volume calculations."),
                             mission));
    p.burnDurationEdit =
        uiFormField(uiAddForm(mission), QStringLiteral("Burn duration (s)"), QStringLiteral("30.0"), QString(),
                    {QStringLiteral("Total engine burn time in seconds."),
                     QStringLiteral("Drives propellant mass (m = mdot \u00d7 t_burn) and tank volume calculations.")});
    // The stack has to exist before the three builders run, since each adds its page to it.
    // Swapping two of the calls would put a page under the wrong index.
    p.pressurizationStack = new QStackedWidget;
    buildBlowdownPage(p, owner);
    buildRegulatedPage(p, owner);
    buildPumpFedPage(p, owner);
    layout->addWidget(p.pressurizationStack, 1);
    p.pressurizationWarningLabel = new QLabel;
    p.pressurizationWarningLabel->setWordWrap(true);
    // The warning is shown literally, so characters that look like markup are not interpreted.
    p.pressurizationWarningLabel->setTextFormat(Qt::PlainText);
    p.pressurizationWarningLabel->setStyleSheet(
        QStringLiteral("color: #bf4800; font-size: 12px; padding: 8px 0; background: transparent;"));
    p.pressurizationWarningLabel->hide();
    layout->addWidget(p.pressurizationWarningLabel);

    // The initial choices are made after the builders have filled the button lists. The keys have
    // to match the option keys exactly.
    checkChoice(p.feedTypeButtons, "feedKey", QStringLiteral("regulated"));
    checkChoice(p.blowdownGasButtons, "gasKey", QStringLiteral("GN2"));
    checkChoice(p.regulatedGasButtons, "gasKey", QStringLiteral("He"));
    checkChoice(p.pumpCycleButtons, "cycleKey", QStringLiteral("GasGenerator"));
    // Page 1 is the regulated page, matching the "regulated" button checked above. The two lines
    // state the same choice and have to be changed together.
    p.pressurizationStack->setCurrentIndex(1);
    return page;
}

// Turns one quantity of the result into its card text. Volumes are stored in cubic metres and
// shown in litres, so 0.0125 gives 0.0125 * 1000 = "12.50 L"; pump power is stored in watts and
// shown in kilowatts, so 8400 gives "8.4 kW".
QString pressurizationValueText(PressurizationQuantity quantity, const PressurizationResult& r)
{
    // The switch has no default, so a compiler that checks enum switches can point out a new
    // quantity without a text. A value outside the enum falls through to "--".
    switch (quantity) {
    case Q::OxidizerMass: return fixed(r.oxidizerMassKg, 3, " kg");
    case Q::FuelMass: return fixed(r.fuelMassKg, 3, " kg");
    case Q::OxidizerTankVolume: return fixed(r.oxidizerTankVolumeM3 * 1000.0, 2, " L");
    case Q::FuelTankVolume: return fixed(r.fuelTankVolumeM3 * 1000.0, 2, " L");
    case Q::InitialTankPressure: return formatPressure(r.startTankPressurePa);
    case Q::FinalTankPressure: return formatPressure(r.endTankPressurePa);
    // Shown as a ratio to one: 4 gives "4.00:1".
    case Q::BlowdownRatio: return fixed(r.blowdownRatio, 2, ":1");
    case Q::BlowdownPressurantMass: return fixed(r.blowdownPressurantMassKg, 3, " kg");
    case Q::ThrustAtStart: return formatForce(r.startThrustN);
    case Q::AverageChamberPressure: return formatPressure(r.averageChamberPressurePa);
    case Q::BottleVolume: return fixed(r.bottleVolumeM3 * 1000.0, 2, " L");
    case Q::PressurantNeeded: return fixed(r.pressurantDeliveredMassKg, 3, " kg");
    case Q::PressurantLoaded: return fixed(r.bottlePressurantMassKg, 3, " kg");
    case Q::PumpPower: return fixed(r.pumpPowerW / 1000.0, 1, " kW");
    }
    return QStringLiteral("--");
}

// Writes the warning and the text of each recorded card. `hasSolve` only selects the placeholder;
// whether real values appear depends on `computed`.
void showPressurizationResult(LiquidDefinitionPages& p, bool hasSolve, const PressurizationResult& result)
{
    // Handled before the return below, so that a result that was not computed can still show its
    // warning. An empty text hides the label and with it the warning of an earlier result.
    if (!result.warningText.isEmpty()) {
        p.pressurizationWarningLabel->setText(QStringLiteral("\u26a0  ") + result.warningText);
        p.pressurizationWarningLabel->show();
    } else {
        p.pressurizationWarningLabel->hide();
    }
    // A result that was not computed gives each card the same placeholder: the request to solve
    // when there is no solve, otherwise "--". This also replaces figures left from an earlier
    // result.
    if (!result.computed) {
        const QString placeholder = hasSolve ? QStringLiteral("--") : QStringLiteral("Solve engine first");
        for (const PressurizationCard& card : p.pressurizationCards)
            card.value->setText(placeholder);
        return;
    }
    // Each quantity is formatted once; its copies on other stack pages show the same text.
    std::array<QString, kPressurizationQuantityCount> texts;
    // The cast from the loop counter relies on the enum values running from 0 to
    // kPressurizationQuantityCount - 1 without gaps; the same numbers index `texts` below.
    for (int q = 0; q < kPressurizationQuantityCount; ++q)
        texts[size_t(q)] = pressurizationValueText(PressurizationQuantity(q), result);
    // Cards on hidden stack pages are filled too, so switching the feed system does not uncover
    // texts from an older result.
    for (const PressurizationCard& card : p.pressurizationCards)
        card.value->setText(texts[size_t(card.quantity)]);
}

// Finds the explanation for a cycle key by exact, case-sensitive comparison. An unknown or empty
// key gives an empty text, which callers have to accept.
QString pumpCycleDescription(const QString& key)
{
    // The keys here have to be spelled like those in buildPumpFedPage, which asks for one
    // description per button.
    static const std::pair<const char*, const char*> table[] = {
        {"GasGenerator",
         "Tap propellant to drive the turbine; exhaust dumped overboard. High thrust, modest Isp penalty."},
        {"Expander",
         "Turbine driven by heated coolant from the nozzle jacket. Only viable for cryogenic fuels (LH2, CH4)."},
        {"StagedCombustion", "All propellant passes through the turbine; highest Isp. Complex and expensive."},
        {"Electric",
         "Electric motor drives pumps directly. Simple cycle, limited to lower thrust due to battery/power mass."},
    };
    for (const auto& [k, description] : table)
        if (key == QLatin1String(k))
            return QString::fromUtf8(description);
    return QString();
}

} // namespace thlm
