/*
 * Collects hot-fire measurements from free-text fields, converts them to SI and shows what the
 * reduction made of them. buildCalibrationPage must run first: it creates the fields, the unit
 * labels and the results panel that the other functions use. measuredTestDataFromPage then reads
 * the fields into a MeasuredTestData, where a blank or unreadable entry counts as not measured,
 * and showCalibrationResults replaces the panel's contents with cards for a CalibrationResult.
 * Labels, input conversion and output all follow the application-wide unit system, which is read
 * at the time of the call, so relabelCalibrationInputs has to run after it changes.
 */
#include "pages/liquid_review/calibration_page.h"

#include "ui/page_building.h"
#include "pages/liquid_definition/propellant_decks.h"
#include "pages/liquid_review/liquid_review_pages.h"
#include "project/units.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace thlm {

namespace {

// Reads the global setting anew at each call, so nothing on this page remembers which unit system
// its labels were written in.
bool si() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }

// The kinds and the units here must mirror those of toSi below: this function names the unit that
// toSi assumes. A kind it does not know gives an empty word.
QString unitWord(const QString& kind)
{
    if (kind == QLatin1String("pressure"))
        return si() ? QStringLiteral("MPa") : QStringLiteral("psi");
    if (kind == QLatin1String("force"))
        return si() ? QStringLiteral("N") : QStringLiteral("lbf");
    if (kind == QLatin1String("mass_flow"))
        return si() ? QStringLiteral("kg/s") : QStringLiteral("lb/s");
    if (kind == QLatin1String("length"))
        return si() ? QStringLiteral("mm") : QStringLiteral("in");
    return QString();
}

// The display value of a kind to SI, by the unit system at the moment of the call.
double toSi(const QString& kind, double v)
{
    // The factors are exact or full-precision definitions, so 300 psi becomes about 2068427 Pa and
    // 2 in becomes 0.0508 m.
    if (kind == QLatin1String("pressure"))
        return si() ? v * 1.0e6 : v * 6894.757293168;
    if (kind == QLatin1String("force"))
        return si() ? v : v * 4.4482216152605;
    if (kind == QLatin1String("mass_flow"))
        return si() ? v : v * 0.45359237;
    if (kind == QLatin1String("length"))
        return si() ? v / 1000.0 : v * 0.0254;
    // An unknown kind passes through unchanged, so a misspelled kind would hand a display value on
    // as if it were SI, without any error.
    return v;
}

// Stores the new edit in the caller's member and also returns it, so that it can go straight into
// a form row. It has no validator; the text is judged when it is read.
QLineEdit* measuredValueEdit(QLineEdit*& member, const QString& tip)
{
    member = new QLineEdit;
    member->setPlaceholderText(QStringLiteral("not measured"));
    member->setMinimumWidth(150);
    member->setToolTip(tip);
    // Free text: blank and words mean "not measured", not an input error.
    member->setProperty("freeText", true);
    return member;
}

// Adds an empty form to an input card. The form is placed in the card's layout before it gets
// rows, so the widgets added later find their parent through it.
QFormLayout* cardForm(QVBoxLayout* body)
{
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(10);
    body->addLayout(form);
    return form;
}

// Adds one measured row. The text is a pattern: "Thrust (%1)" shows as "Thrust (N)" or "Thrust
// (lbf)". The unfilled pattern is kept with the label, because once %1 is replaced there is no
// place left for another unit. A row with an empty kind has no placeholder, is used as it stands
// and is not registered for relabelling.
void addMeasured(LiquidReviewPages& p, QFormLayout* form, const QString& text, const QString& kind, QLineEdit*& member,
                 const QString& tip)
{
    auto* label = new QLabel(kind.isEmpty() ? text : text.arg(unitWord(kind)));
    label->setWordWrap(true);
    if (!kind.isEmpty())
        p.calibrationUnitLabels.append({label, text, kind});
    form->addRow(label, measuredValueEdit(member, tip));
}

QLabel* wrapped(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// QString::number does not follow the system locale, so the figures have a decimal point
// everywhere, matching what readMeasuredValue accepts.
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

QString joined(const std::vector<QString>& texts)
{
    QStringList list;
    for (const QString& t : texts)
        list << t;
    return list.join(QStringLiteral(", "));
}

} // namespace

QWidget* buildCalibrationPage(LiquidReviewPages& p)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);
    // One pointer serves for the whole function: each uiCard call redirects it to the body of the
    // new card, so a card's contents must be added before the next card is made.
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(
        QStringLiteral("Hot-Fire Calibration"),
        QStringLiteral("Back-calculate delivered performance and injector discharge factors from measured hot-fire data. "
                       "This calibration tool is separate from the forward-design solve: it computes only what your "
                       "measured inputs support, and states exactly which inputs are missing for anything it cannot "
                       "compute. Leave a field blank when you did not measure it \u2014 blank means \"not measured\", "
                       "never a design default. No feed-line (line / bend / valve) modeling is performed."),
        body));
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    auto* right = new QVBoxLayout;
    right->setSpacing(12);

    left->addWidget(uiCard(QStringLiteral("Propellants and reference model"),
                           QStringLiteral("Sets only the theoretical c* / Cf / Isp reference the measured values are "
                                          "compared against."),
                           body));
    QFormLayout* form = cardForm(body);
    p.calibrationOxidizerCombo = new QComboBox;
    // The combos hold bare names without stars or custom propellants, so their current text can be
    // used directly as the propellant name.
    for (const QString& name : builtInOxidizerNames())
        p.calibrationOxidizerCombo->addItem(name);
    p.calibrationFuelCombo = new QComboBox;
    for (const QString& name : builtInFuelNames())
        p.calibrationFuelCombo->addItem(name);
    // A combo makes its first item current, which for the fuels would be Ethanol. findText returns
    // -1 for a name that is not listed, and the guard then leaves that first item selected.
    if (const int i = p.calibrationOxidizerCombo->findText(QStringLiteral("LOX"), Qt::MatchExactly); i >= 0)
        p.calibrationOxidizerCombo->setCurrentIndex(i);
    if (const int i = p.calibrationFuelCombo->findText(QStringLiteral("LH2"), Qt::MatchExactly); i >= 0)
        p.calibrationFuelCombo->setCurrentIndex(i);
    p.calibrationReferenceCombo = new QComboBox;
    // The second argument is the key that measuredTestDataFromPage compares. The visible text may
    // be reworded freely, but a changed key would fall through to that function's default. The
    // first item is the starting choice.
    p.calibrationReferenceCombo->addItem(QStringLiteral("Embedded CEA table"), QStringLiteral("tabulated_cea"));
    p.calibrationReferenceCombo->addItem(QStringLiteral("Auto"), QStringLiteral("auto"));
    p.calibrationReferenceCombo->addItem(QStringLiteral("Chemical equilibrium"), QStringLiteral("chemical_equilibrium"));
    p.calibrationReferenceCombo->setToolTip(
        QStringLiteral("Thermochemistry source used only to compute the theoretical reference c*/Cf/Isp."));
    p.calibrationNozzleFlowCombo = new QComboBox;
    p.calibrationNozzleFlowCombo->addItem(QStringLiteral("Frozen"), QStringLiteral("frozen"));
    p.calibrationNozzleFlowCombo->addItem(QStringLiteral("Equilibrium estimate"), QStringLiteral("equilibrium_estimate"));
    form->addRow(QStringLiteral("Oxidizer"), p.calibrationOxidizerCombo);
    form->addRow(QStringLiteral("Fuel"), p.calibrationFuelCombo);
    form->addRow(QStringLiteral("Reference source"), p.calibrationReferenceCombo);
    form->addRow(QStringLiteral("Nozzle flow model"), p.calibrationNozzleFlowCombo);

    left->addWidget(uiCard(QStringLiteral("Measured operating point"),
                           QStringLiteral("All optional. Measured chamber pressure, thrust, propellant flows, and "
                                          "test-cell ambient pressure."),
                           body));
    form = cardForm(body);
    // The kind given to a row sets its label, while measuredTestDataFromPage names the kind again
    // for the conversion. The two must agree for each field, or a value would be converted from a
    // unit other than the one shown.
    const QString pressure = QStringLiteral("pressure"), force = QStringLiteral("force"),
                  flow = QStringLiteral("mass_flow"), length = QStringLiteral("length");
    addMeasured(p, form, QStringLiteral("Chamber pressure Pc (%1)"), pressure, p.measuredChamberPressureEdit,
                QStringLiteral("Measured chamber pressure. Enables c* and Cf reductions."));
    addMeasured(p, form, QStringLiteral("Thrust (%1)"), force, p.measuredThrustEdit,
                QStringLiteral("Measured thrust. Enables Cf, Isp, and impulse reductions."));
    addMeasured(p, form, QStringLiteral("Oxidizer mass flow (%1)"), flow, p.measuredOxidizerFlowEdit,
                QStringLiteral("Measured oxidizer mass flow."));
    addMeasured(p, form, QStringLiteral("Fuel mass flow (%1)"), flow, p.measuredFuelFlowEdit,
                QStringLiteral("Measured fuel mass flow. With oxidizer flow gives O/F and total \u1e41."));
    addMeasured(p, form, QStringLiteral("Ambient pressure (%1)"), pressure, p.measuredAmbientPressureEdit,
                QStringLiteral("Test-cell ambient pressure. If > 0, Cf/Isp use the ambient basis; if blank/0, the "
                               "vacuum basis."));
    // Seconds are the same in both systems, so the kind is empty and the value is later read with
    // the identity conversion.
    addMeasured(p, form, QStringLiteral("Burn duration (s)"), QString(), p.measuredBurnDurationEdit,
                QStringLiteral("Measured burn time. With thrust gives total impulse."));
    left->addStretch(1);

    right->addWidget(uiCard(QStringLiteral("Measured geometry"),
                            QStringLiteral("As-built throat and nozzle. Needed for c* (throat) and Cf/Isp (expansion "
                                           "ratio)."),
                            body));
    form = cardForm(body);
    addMeasured(p, form, QStringLiteral("Throat diameter (%1)"), length, p.measuredThroatDiameterEdit,
                QStringLiteral("As-built throat diameter; throat area is derived from it."));
    addMeasured(p, form, QStringLiteral("Expansion ratio \u03b5 (Ae/At)"), QString(), p.measuredExpansionRatioEdit,
                QStringLiteral("As-built nozzle area ratio. Needed for the Cf and Isp references."));
    right->addWidget(uiCard(QStringLiteral("Measured injector (effective Cd)"),
                            QStringLiteral("Manifold inlet pressures + orifice geometry give per-stream effective "
                                           "discharge coefficients from \u1e41 = Cd\u00b7A\u00b7\u221a(2\u03c1\u00b7\u0394P), "
                                           "\u0394P = inlet \u2212 Pc. Nominal Cd is optional, for comparison only."),
                            body));
    form = cardForm(body);
    addMeasured(p, form, QStringLiteral("Oxidizer injector inlet P (%1)"), pressure, p.measuredOxidizerInletPressureEdit,
                QStringLiteral("Measured oxidizer manifold inlet pressure."));
    // Counts are read by readMeasuredCount, which takes whole numbers: "12" is accepted and "12.0"
    // counts as not given.
    addMeasured(p, form, QStringLiteral("Oxidizer orifice count"), QString(), p.measuredOxidizerOrificeCountEdit,
                QStringLiteral("Number of oxidizer orifices."));
    addMeasured(p, form, QStringLiteral("Oxidizer orifice diameter (%1)"), length, p.measuredOxidizerOrificeDiameterEdit,
                QStringLiteral("Per-orifice oxidizer diameter."));
    addMeasured(p, form, QStringLiteral("Oxidizer nominal Cd (optional)"), QString(), p.measuredOxidizerNominalCdEdit,
                QStringLiteral("Design oxidizer Cd, for comparison with the back-calculated value."));
    addMeasured(p, form, QStringLiteral("Fuel injector inlet P (%1)"), pressure, p.measuredFuelInletPressureEdit,
                QStringLiteral("Measured fuel manifold inlet pressure."));
    addMeasured(p, form, QStringLiteral("Fuel orifice count"), QString(), p.measuredFuelOrificeCountEdit,
                QStringLiteral("Number of fuel orifices."));
    addMeasured(p, form, QStringLiteral("Fuel orifice diameter (%1)"), length, p.measuredFuelOrificeDiameterEdit,
                QStringLiteral("Per-orifice fuel diameter."));
    addMeasured(p, form, QStringLiteral("Fuel nominal Cd (optional)"), QString(), p.measuredFuelNominalCdEdit,
                QStringLiteral("Design fuel Cd, for comparison with the back-calculated value."));
    // The stretch takes up the spare height, so the cards of the shorter column stay at the top
    // instead of being spread out.
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    layout->addLayout(columns);

    auto* buttons = new QHBoxLayout;
    p.analyzeButton = new QPushButton(QStringLiteral("Analyze measurements"));
    p.analyzeButton->setObjectName(QStringLiteral("primaryButton"));
    p.analyzeButton->setToolTip(QStringLiteral("Analyze the measured inputs above."));
    buttons->addWidget(p.analyzeButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The panel begins with a hint that the first result replaces. Its layout must remain a
    // QVBoxLayout, because showCalibrationResults casts to that type without checking.
    p.calibrationResultsPanel = new QWidget;
    auto* panel = new QVBoxLayout(p.calibrationResultsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(12);
    auto* hint = new QLabel(QStringLiteral("Enter measured hot-fire data and click \"Analyze measurements\"."));
    hint->setObjectName(QStringLiteral("cardSubtitle"));
    panel->addWidget(hint);
    layout->addWidget(p.calibrationResultsPanel);
    layout->addStretch(1);
    return page;
}

void relabelCalibrationInputs(LiquidReviewPages& p)
{
    // Just the labels change. The numbers in the edits stay as they are, and a later read takes
    // them in the unit system that is current then.
    for (const LiquidReviewPages::UnitLabel& u : p.calibrationUnitLabels)
        if (u.label)
            u.label->setText(u.text.arg(unitWord(u.kind)));
}

// Reads an optional measurement. Every early return hands back the untouched MeasuredValue, and
// present is set once both the typed and the converted number have passed. Zero and negative
// numbers count as present here; whether they make sense is left to the user of the data.
MeasuredValue readMeasuredValue(const QLineEdit* edit, const std::function<double(double)>& convert)
{
    MeasuredValue m;
    if (!edit)
        return m;
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return m;
    bool ok = false;
    // The C locale fixes the decimal point, so "2.5" reads the same on any system.
    const double v = QLocale::c().toDouble(text, &ok);
    // The parser also accepts words such as "inf" and "nan", which would otherwise spread through
    // later arithmetic.
    if (!ok || !std::isfinite(v))
        return m;
    const double converted = convert(v);
    // The conversion can overflow although the typed number is finite: 1e305 MPa times 1e6 exceeds
    // the range of a double.
    if (!std::isfinite(converted))
        return m;
    m.present = true;
    m.value = converted;
    return m;
}

// Returns 0 for a count that is missing, not a whole number, zero or negative, so callers need no
// separate flag.
int readMeasuredCount(const QLineEdit* edit)
{
    if (!edit)
        return 0;
    bool ok = false;
    // Parsing in 64 bits lets a number such as 3000000000 be read and then refused by the range
    // test, where a direct cast to int could change its value.
    const qlonglong n = edit->text().trimmed().toLongLong(&ok, 10);
    if (!ok || n <= 0 || n > std::numeric_limits<qint32>::max())
        return 0;
    return int(n);
}

// Reads the whole page into SI values. The combos are used without a null test, so the page must
// have been built; a null edit merely reads as not measured.
MeasuredTestData measuredTestDataFromPage(const LiquidReviewPages& p)
{
    MeasuredTestData d;
    d.oxidizer = p.calibrationOxidizerCombo->currentText();
    d.fuel = p.calibrationFuelCombo->currentText();
    const QString reference = p.calibrationReferenceCombo->currentData().toString();
    // The keys become the numeric selections of MeasuredTestData: the embedded table gives 1,
    // chemical equilibrium 3, and "auto" or any other key 0.
    d.thermoModelSelection = reference == QLatin1String("tabulated_cea")          ? 1
                             : reference == QLatin1String("chemical_equilibrium") ? 3
                                                                                  : 0;
    d.nozzleFlowMode = p.calibrationNozzleFlowCombo->currentData().toString() == QLatin1String("equilibrium_estimate") ? 1 : 0;
    // Makes a converter for one kind. The key is captured by value as a QString, so the returned
    // function does not depend on the argument's lifetime, and the unit system is looked up when a
    // value is converted.
    const auto kind = [](const char* k) { return [key = QString::fromLatin1(k)](double v) { return toSi(key, v); }; };
    const auto identity = [](double v) { return v; };
    d.chamberPressurePa = readMeasuredValue(p.measuredChamberPressureEdit, kind("pressure"));
    d.thrustN = readMeasuredValue(p.measuredThrustEdit, kind("force"));
    d.oxidizerMassFlowKgS = readMeasuredValue(p.measuredOxidizerFlowEdit, kind("mass_flow"));
    d.fuelMassFlowKgS = readMeasuredValue(p.measuredFuelFlowEdit, kind("mass_flow"));
    d.ambientPressurePa = readMeasuredValue(p.measuredAmbientPressureEdit, kind("pressure"));
    d.burnDurationS = readMeasuredValue(p.measuredBurnDurationEdit, identity);
    d.throatDiameterM = readMeasuredValue(p.measuredThroatDiameterEdit, kind("length"));
    d.expansionRatio = readMeasuredValue(p.measuredExpansionRatioEdit, identity);
    d.oxidizerInjectorInletPressurePa = readMeasuredValue(p.measuredOxidizerInletPressureEdit, kind("pressure"));
    d.fuelInjectorInletPressurePa = readMeasuredValue(p.measuredFuelInletPressureEdit, kind("pressure"));
    const MeasuredValue oxDiameter = readMeasuredValue(p.measuredOxidizerOrificeDiameterEdit, kind("length"));
    const MeasuredValue fuelDiameter = readMeasuredValue(p.measuredFuelOrificeDiameterEdit, kind("length"));
    // The orifice fields are plain numbers without a present flag, so an absent diameter is stored
    // as 0, like an absent count.
    d.oxidizerOrificeDiameterM = oxDiameter.present ? oxDiameter.value : 0.0;
    d.fuelOrificeDiameterM = fuelDiameter.present ? fuelDiameter.value : 0.0;
    d.oxidizerOrificeCount = readMeasuredCount(p.measuredOxidizerOrificeCountEdit);
    d.fuelOrificeCount = readMeasuredCount(p.measuredFuelOrificeCountEdit);
    const MeasuredValue oxCd = readMeasuredValue(p.measuredOxidizerNominalCdEdit, identity);
    const MeasuredValue fuelCd = readMeasuredValue(p.measuredFuelNominalCdEdit, identity);
    // A nominal coefficient of zero or below is treated as not given. It serves for comparison,
    // and showCalibrationResults leaves the comparison out when the nominal value is not positive.
    d.oxidizerNominalCd = oxCd.present && oxCd.value > 0.0 ? oxCd.value : 0.0;
    d.fuelNominalCd = fuelCd.present && fuelCd.value > 0.0 ? fuelCd.value : 0.0;
    // The page has no field for the inlet temperatures, so both streams get 293.15 K, which is 20
    // degrees Celsius, whichever propellants are chosen.
    d.oxidizerInletTempK = 293.15;
    d.fuelInletTempK = 293.15;
    return d;
}

// Rebuilds the panel from scratch for each result. A refused result gets a single card; otherwise
// the cards for availability, derived values, the ideal reference and missing inputs follow in
// that order, with a warnings card at the end if there are warnings. The two pill arguments are
// style sheets, and the unavailable one also colours the refusal and the warnings.
void showCalibrationResults(QWidget* panel, const CalibrationResult& r, const QString& availablePill,
                            const QString& unavailablePill)
{
    if (!panel || !panel->layout())
        return;
    QLayout* layout = panel->layout();
    // takeAt passes ownership of the item to the caller, so it is deleted here, while its widget
    // is a child of the panel and needs its own removal. deleteLater postpones that to the event
    // loop, so a widget still handling an event is not destroyed under it. Taking index 0
    // repeatedly works because the remaining items move up.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    auto* vbox = static_cast<QVBoxLayout*>(layout);
    // A refused reduction has no figures to show; its sentence says why.
    if (!r.ok) {
        QVBoxLayout* refusedBody = nullptr;
        vbox->addWidget(uiCard(QStringLiteral("Not reduced"), QString(), refusedBody));
        // The error text is shown as plain text, so characters such as "<" appear literally.
        QLabel* label = wrapped(r.error);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(unavailablePill);
        refusedBody->addWidget(label);
        return;
    }
    // Read once, so the figures of one result share a unit system and match their labels.
    const bool siUnits = si();
    // One row of the table that drives both the availability grid and the missing-inputs card. The
    // grid name may carry a symbol that the other leaves out. The status pointer refers into r, so
    // the table must not outlive this call.
    struct Reduction {
        const char* gridName;
        const char* missingName;
        const ReductionStatus* status;
    };
    // A new reduction added here appears in the grid and in the missing list, but its value needs
    // a branch of its own in the derived card below. The names hold non-ASCII characters and are
    // therefore read with fromUtf8.
    const Reduction reductions[] = {
        {"Effective O/F + total \u1e41", "Effective O/F + total \u1e41", &r.flow},
        {"c* efficiency (\u03b7_c*)", "c* efficiency", &r.cstar},
        {"Cf efficiency (\u03b7_Cf)", "Cf efficiency", &r.cf},
        {"Delivered Isp efficiency (\u03b7_isp)", "Delivered Isp efficiency", &r.isp},
        {"Total impulse", "Total impulse", &r.impulse},
        {"Effective Cd \u2014 oxidizer", "Effective Cd \u2014 oxidizer", &r.cdOxidizer.status},
        {"Effective Cd \u2014 fuel", "Effective Cd \u2014 fuel", &r.cdFuel.status}};

    QVBoxLayout* body = nullptr;
    vbox->addWidget(uiCard(QStringLiteral("Available reductions"),
                           QStringLiteral("Which calibration outputs the measured inputs support."), body));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    int row = 0;
    // Both flags are folded over the table, starting from the neutral values of "or" and "and". If
    // just the flow reduction is available, any ends true and all false: the derived card shows
    // its form, and the last card lists the other six.
    bool any = false, all = true;
    for (const Reduction& red : reductions) {
        grid->addWidget(new QLabel(QString::fromUtf8(red.gridName)), row, 0);
        auto* pill = new QLabel(red.status->available ? QStringLiteral("available") : QStringLiteral("unavailable"));
        pill->setStyleSheet(red.status->available ? availablePill : unavailablePill);
        grid->addWidget(pill, row, 1, Qt::AlignLeft);
        any = any || red.status->available;
        all = all && red.status->available;
        ++row;
    }
    // The empty third column takes the spare width, which keeps the pills close to their names.
    grid->setColumnStretch(2, 1);
    body->addLayout(grid);

    vbox->addWidget(uiCard(QStringLiteral("Derived calibration outputs"),
                           QStringLiteral("Back-calculated from your measured data."), body));
    if (!any) {
        body->addWidget(wrapped(QStringLiteral("No calibration outputs available yet \u2014 supply more measured data.")));
    } else {
        auto* form = new QFormLayout;
        form->setHorizontalSpacing(18);
        form->setVerticalSpacing(8);
        const auto add = [form](const QString& label, const QString& value) {
            auto* v = new QLabel(value);
            v->setObjectName(QStringLiteral("metricValue"));
            form->addRow(label, v);
        };
        if (r.flow.available) {
            add(QStringLiteral("Effective O/F"), fixed(r.mixtureRatio, 4));
            // The factor is the inverse of the 0.45359237 used by toSi, so a flow typed in lb/s
            // comes back as the same figure. As an example, 10 kg/s prints as 22.0462 lb/s.
            add(QStringLiteral("Total mass flow (%1)").arg(siUnits ? QStringLiteral("kg/s") : QStringLiteral("lb/s")),
                fixed(siUnits ? r.totalMassFlowKgS : r.totalMassFlowKgS * 2.2046226218487757, 4));
        }
        if (r.cstar.available) {
            // 1800 m/s prints as 5905.51 ft/s; the ideal value further down uses the same factor,
            // so the two can be compared directly.
            add(QStringLiteral("Effective c* (%1)").arg(siUnits ? QStringLiteral("m/s") : QStringLiteral("ft/s")),
                fixed(siUnits ? r.cStarEffectiveMS : r.cStarEffectiveMS * 3.280839895013123, 2));
            // The efficiency is a fraction, while the residual is already in percent and is not
            // scaled: 0.95 and -5 print as "0.9500  (-5.00 % resid)".
            add(QStringLiteral("c* efficiency \u03b7_c*"), fixed(r.etaCstar, 4) + QStringLiteral("  (") +
                                                               fixed(r.cStarResidualPct, 2) + QStringLiteral(" %") +
                                                               QStringLiteral(" resid)"));
        }
        if (r.cf.available) {
            // The basis text comes with the result and is repeated beside the ideal value below,
            // so the reader can see which reference a coefficient belongs to.
            add(QStringLiteral("Effective Cf"), fixed(r.cfEffective, 4) + QStringLiteral("  (") + r.cfBasis + QStringLiteral(")"));
            add(QStringLiteral("Cf efficiency \u03b7_Cf"), fixed(r.etaCf, 4) + QStringLiteral("  (") +
                                                               fixed(r.cfResidualPct, 2) + QStringLiteral(" %") +
                                                               QStringLiteral(" resid)"));
        }
        if (r.isp.available) {
            add(QStringLiteral("Measured Isp (s)"),
                fixed(r.ispMeasuredS, 2) + QStringLiteral("  (") + r.ispBasis + QStringLiteral(")"));
            add(QStringLiteral("Delivered Isp efficiency \u03b7_isp"), fixed(r.etaIsp, 4));
            // The product arrives ready in the result. A value that is not positive means there is
            // nothing to compare, and the row is left out.
            if (r.etaCstarTimesCf > 0.0)
                add(QStringLiteral("Consistency \u03b7_c*\u00b7\u03b7_Cf"), fixed(r.etaCstarTimesCf, 4));
        }
        // Newton-seconds are shown in both unit systems, so no conversion is applied.
        if (r.impulse.available)
            add(QStringLiteral("Total impulse (N\u00b7s)"), fixed(r.totalImpulseNs, 1));
        // The two streams are judged separately, so one coefficient can be shown while the other
        // is still listed as missing.
        for (const auto& [name, cd] : {std::pair{"Effective Cd \u2014 oxidizer", &r.cdOxidizer},
                                       std::pair{"Effective Cd \u2014 fuel", &r.cdFuel}}) {
            if (!cd->status.available)
                continue;
            QString value = fixed(cd->cdEffective, 4);
            // Without a nominal value there is no ratio worth printing, and the measured
            // coefficient stands alone.
            if (cd->cdNominal > 0.0)
                value += QStringLiteral("  (nominal %1, ratio %2)").arg(fixed(cd->cdNominal, 3), fixed(cd->cdRatio, 3));
            add(QString::fromUtf8(name), value);
        }
        body->addLayout(form);
    }

    vbox->addWidget(uiCard(QStringLiteral("Theoretical reference (ideal)"),
                           QStringLiteral("Ideal values the measured data is compared against \u2014 not a design result."),
                           body));
    // The reference depends on its own flag and not on the reductions, so it can be shown even
    // when no output could be derived.
    if (r.thermoValid) {
        auto* form = new QFormLayout;
        form->setHorizontalSpacing(18);
        form->setVerticalSpacing(8);
        form->addRow(QStringLiteral("Ideal c* (%1)").arg(siUnits ? QStringLiteral("m/s") : QStringLiteral("ft/s")),
                     new QLabel(fixed(siUnits ? r.cStarIdealMS : r.cStarIdealMS * 3.280839895013123, 2)));
        // The ideal thrust coefficient and specific impulse have a flag of their own, so the ideal
        // c* can stand alone in this card.
        if (r.cfIdealAvailable) {
            form->addRow(QStringLiteral("Ideal Cf (%1)").arg(r.cfBasis), new QLabel(fixed(r.cfIdeal, 4)));
            form->addRow(QStringLiteral("Ideal Isp (s, %1)").arg(r.ispBasis), new QLabel(fixed(r.ispIdealS, 2)));
        }
        body->addLayout(form);
        QLabel* source = wrapped(r.thermoSource);
        source->setObjectName(QStringLiteral("cardSubtitle"));
        body->addWidget(source);
    } else {
        // The full stop is added here, so the reason is expected without one.
        body->addWidget(wrapped(r.unavailableReason.isEmpty()
                                    ? QStringLiteral("Theoretical reference unavailable.")
                                    : QStringLiteral("Theoretical reference unavailable \u2014 ") + r.unavailableReason +
                                          QStringLiteral(".")));
    }

    vbox->addWidget(uiCard(QStringLiteral("Unavailable outputs \u2014 missing inputs"),
                           QStringLiteral("Each output below needs the listed measured inputs. No design values are "
                                          "substituted."),
                           body));
    if (all) {
        body->addWidget(wrapped(QStringLiteral("All reductions available \u2014 nothing missing.")));
    } else {
        for (const Reduction& red : reductions) {
            if (red.status->available)
                continue;
            // The line is rich text for its bold name, so both inserted texts are escaped;
            // otherwise a "<" or "&" in an input's name would be read as markup. Both go into one
            // arg call, so a placeholder inside a name is not replaced.
            QLabel* line = wrapped(QStringLiteral("<b>%1</b> \u2014 needs: %2")
                                       .arg(QString::fromUtf8(red.missingName).toHtmlEscaped(),
                                            joined(red.status->missing).toHtmlEscaped()));
            line->setTextFormat(Qt::RichText);
            body->addWidget(line);
        }
    }

    // Warnings can accompany a successful result. Unlike the cards above, this one is left out
    // when it would be empty.
    if (!r.warnings.empty()) {
        vbox->addWidget(uiCard(QStringLiteral("Warnings"), QString(), body));
        for (const QString& w : r.warnings) {
            QLabel* label = wrapped(w);
            label->setTextFormat(Qt::PlainText);
            label->setStyleSheet(unavailablePill);
            body->addWidget(label);
        }
    }
}

} // namespace thlm
