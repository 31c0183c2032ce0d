/*
 * Lays out the mass budget view and turns a computed budget into its texts, table rows and bars.
 * buildMassBudgetPage creates the widgets and leaves their pointers in LiquidDefinitionPages;
 * showMassBudget later writes through those pointers, so the page has to be built before a budget
 * is shown. The formatting sits in functions that touch no widget: massSummaryTexts,
 * massBreakdownCells and massBudgetBars take a budget and return plain values. The breakdown rows
 * are tied together by index alone, so a new or moved row has to be changed in the names, the
 * values, the bottle row test and the bold totals together.
 */
#include "pages/liquid_definition/mass_budget_page.h"

#include "ui/choice_buttons.h"
#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "pages/liquid_definition/liquid_definition_pages.h"

#include <QButtonGroup>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

namespace thlm {

namespace {

// Fixed notation with two decimals, so a small mass does not switch to an exponent: 0.004 gives
// "0.00 kg" and 1234.5 gives "1234.50 kg".
QString kg(double value) { return QString::number(value, 'f', 2) + QStringLiteral(" kg"); }

// A frame named "card" with its title and word-wrapped subtitle, its layout spaced `spacing`.
QFrame* titledCard(const QString& title, const QString& subtitle, int spacing, QVBoxLayout*& layout)
{
    // The card is created without a parent and gets one when the caller adds it to a layout. The
    // two labels become its children through the layout installed on it.
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("card"));
    // Handed back through the reference so the caller can add its own content below the subtitle.
    layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(spacing);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    layout->addWidget(titleLabel);
    auto* subtitleLabel = new QLabel(subtitle);
    subtitleLabel->setObjectName(QStringLiteral("cardSubtitle"));
    subtitleLabel->setWordWrap(true);
    layout->addWidget(subtitleLabel);
    return card;
}

// The values of rows 0 to 11 in order.
std::array<double, kMassBreakdownRows> rowValues(const MassBudgetResult& b)
{
    // The order has to match massBreakdownNames, because a name and its value meet only through
    // the row index. A list with one value too few would still compile and leave a zero in the
    // last row, so a dropped entry would show up only as wrong figures.
    return {b.oxidizer_mass_kg,        b.fuel_mass_kg,          b.pressurant_mass_kg,
            b.oxidizer_tank_mass_kg,   b.fuel_tank_mass_kg,     b.bottle_mass_kg,
            b.engine_mass_kg,          b.feed_hardware_mass_kg, b.margin_mass_kg,
            b.dry_mass_excl_margin_kg, b.dry_mass_kg,           b.wet_mass_kg};
}

// Builds the six metric cards and the problem line below them. The value labels go into
// p.massSummaryValues, where showMassBudget finds them by index.
QWidget* buildSummaryCard(LiquidDefinitionPages& p)
{
    QVBoxLayout* layout = nullptr;
    QFrame* card = titledCard(QStringLiteral("System Mass Summary"),
                              QStringLiteral("Rolled up from propulsion sizing and pressurization results. Requires a "
                                             "completed engine solve. Adjust assumptions in the left panel to refine "
                                             "the estimate."),
                              12, layout);
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    // Same order as massSummaryTexts: text i is written to the label created for title i, so the
    // two lists have to be changed together.
    const char* titles[] = {"Wet Mass",
                            "Dry Mass (with margin)",
                            "Propellant Mass",
                            "Propellant Mass Fraction",
                            "Mass Ratio (wet/dry)",
                            "Total Pressurant"};
    // Three cards to a row: index 4, the mass ratio, lands in row 4 / 3 = 1 and column 4 % 3 = 1.
    for (int i = 0; i < 6; ++i)
        grid->addWidget(uiMetricCard(QString::fromLatin1(titles[i]), p.massSummaryValues[size_t(i)]), i / 3, i % 3);
    layout->addLayout(grid);
    p.massBudgetProblemLabel = new QLabel;
    p.massBudgetProblemLabel->setWordWrap(true);
    // The sentence is shown literally; with automatic detection, text that looks like markup could
    // be rendered as rich text.
    p.massBudgetProblemLabel->setTextFormat(Qt::PlainText);
    p.massBudgetProblemLabel->setStyleSheet(
        QStringLiteral("color: #bf4800; font-size: 12px; padding: 4px 0; background: transparent;"));
    // Hidden until showMassBudget has both a solve and a problem to report.
    p.massBudgetProblemLabel->hide();
    layout->addWidget(p.massBudgetProblemLabel);
    return card;
}

// Adds a choice row and narrows its buttons. `property` names the value each button carries;
// buildMassBudgetPage passes the same name to checkChoice for the initial choice, so the two
// spellings have to agree.
QList<QPushButton*> buttonRow(QVBoxLayout* body, QButtonGroup*& group, QObject* owner, const char* property,
                              const QList<ChoiceOption>& options)
{
    QList<QPushButton*> buttons = addChoiceRow(body, group, owner, property, options);
    // Four materials beside the breakdown table: narrower than the usual segmented button.
    for (QPushButton* button : buttons)
        button->setStyleSheet(QStringLiteral("min-width: 64px;"));
    return buttons;
}

// Creates the inputs of the mass model and keeps their pointers in `p`. No input is read or
// checked here, and the explanatory texts take no part in the calculation.
QWidget* buildAssumptionsCard(LiquidDefinitionPages& p, QObject* owner)
{
    QVBoxLayout* body = nullptr;
    QWidget* card = uiCard(QStringLiteral("Mass Model Assumptions"),
                           QStringLiteral("Structural sizing: thin-wall hoop stress. Engine mass: empirical regression "
                                          "calibrated to LMAE (440\u00a0N, 5\u00a0kg) and Apollo SPS (20.5\u00a0kN, "
                                          "110\u00a0kg)."),
                           body);
    body->addWidget(new QLabel(QStringLiteral("Tank material")));
    // The second entry of each option is the stored key and has to match a tankMaterial key
    // exactly, since any other key is sized as "Al2219" without a message. The densities and
    // strengths in the texts are for reading only; sizing takes its numbers from tankMaterial, so
    // a changed material has to be updated in both places.
    p.tankMaterialButtons = buttonRow(
        body, p.tankMaterialGroup, owner, "matKey",
        {{QStringLiteral("Al\u00a02219"), QStringLiteral("Al2219"),
          QStringLiteral(
              "Al\u00a02219-T87.  \u03c1 = 2840\u00a0kg/m\u00b3, \u03c3_UTS = 455\u00a0MPa.  Common for small "
              "spacecraft propellant tanks \u2014 good specific strength, weldable, flight heritage.")},
         {QStringLiteral("Ti-6Al-4V"), QStringLiteral("Ti6Al4V"),
          QStringLiteral(
              "Ti-6Al-4V.  \u03c1 = 4430\u00a0kg/m\u00b3, \u03c3_UTS = 950\u00a0MPa.  Best specific strength of "
              "the metals; preferred for high-pressure vessels.")},
         {QStringLiteral("316L SS"), QStringLiteral("SS316L"),
          QStringLiteral(
              "316L stainless steel.  \u03c1 = 7900\u00a0kg/m\u00b3, \u03c3_UTS = 558\u00a0MPa.  Lowest cost, "
              "excellent corrosion resistance. Heavier than Al or Ti.")},
         {QStringLiteral("CFRP"), QStringLiteral("CFRP"),
          QStringLiteral(
              "CFRP (filament wound).  \u03c1 = 1600\u00a0kg/m\u00b3, \u03c3_UTS_eff = 1200\u00a0MPa.  Lightest "
              "option. Requires liner for propellant compatibility.")}});
    body->addWidget(new QLabel(QStringLiteral("Tank shape")));
    // The value behind these buttons is a bool, not a text key: true for the sphere, false for the
    // cylinder. The empty third entry leaves the option without an explanatory text.
    p.tankShapeButtons =
        buttonRow(body, p.tankShapeGroup, owner, "spherical",
                  {{QStringLiteral("Sphere"), true, QString()}, {QStringLiteral("Cylinder L/D=2"), false, QString()}});
    QFormLayout* form = uiAddForm(body, 4);
    p.safetyFactorEdit = uiFormField(
        form, QStringLiteral("Safety factor (SF)"), QStringLiteral("1.50"), QString(),
        {QStringLiteral("Structural safety factor applied to tank allowable stress (SF = \u03c3_UTS / \u03c3_allow)."),
         QStringLiteral("Typical: 1.25 (mature system) to 2.0 (development hardware). Standard: 1.5.")});
    p.fittingFactorEdit = uiFormField(
        form, QStringLiteral("Fitting factor (j)"), QStringLiteral("1.20"), QString(),
        {QStringLiteral("Weld joint efficiency + manufacturing scatter factor applied to tank wall mass."),
         QStringLiteral("Accounts for weld defects, forming losses, and geometry complexity. Typical: 1.1\u20131.4.")});
    p.engineMassMultiplierEdit = uiFormField(
        form, QStringLiteral("Engine mass multiplier"), QStringLiteral("1.00"), QString(),
        {QStringLiteral("Scale factor applied to the empirical engine mass regression."),
         QStringLiteral("Use < 1.0 for a lightweight or heritage design, > 1.0 for a qualification build.")});
    p.feedHardwareFractionEdit =
        uiFormField(form, QStringLiteral("Feed hardware fraction"), QStringLiteral("0.25"), QString(),
                    {QStringLiteral("Feed lines, valves, and fitting mass as a fraction of engine dry mass."),
                     QStringLiteral("Typical: 0.15\u20130.40. Small engines tend toward the high end.")});
    // This field is labelled in percent, with "10.0" for ten percent, while the feed hardware
    // field above takes a fraction, with "0.25" for a quarter. The two texts are on different
    // scales.
    p.massMarginEdit =
        uiFormField(form, QStringLiteral("Mass margin (%)"), QStringLiteral("10.0"), QString(),
                    {QStringLiteral("System-level mass margin applied to total dry mass (excl. propellant)."),
                     QStringLiteral("Typical: 5\u201310% (mature design) to 20\u201330% (early concept).")});
    // Takes up the spare height, so the inputs stay together at the top when the breakdown card
    // beside them is taller.
    body->addStretch(1);
    return card;
}

// Builds the table once with its names and placeholder values. Later updates change only the texts
// of columns 1 and 2, so alignment, fonts and backgrounds set here stay in place.
QWidget* buildBreakdownCard(LiquidDefinitionPages& p)
{
    QVBoxLayout* layout = nullptr;
    QFrame* card = titledCard(QStringLiteral("Mass Breakdown"),
                              QStringLiteral("Component-level estimates. Rows 10\u201312 are summary totals (bold). "
                                             "Pressurant bottle row is only populated for regulated systems."),
                              10, layout);
    auto* table = new QTableWidget(kMassBreakdownRows, 3);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Component"), QStringLiteral("Mass (kg)"), QStringLiteral("% of Wet")});
    // The component names take the width left over, while the two number columns shrink to their
    // contents.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    table->verticalHeader()->setVisible(false);
    // The table is for display only: its cells can be neither selected nor edited.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setMinimumHeight(380);
    // Every cell gets an item here. QTableWidget::item returns null for a cell without one, and
    // showMassBudget calls setText on the items without a check, so a row or column left out here
    // would crash there.
    for (int r = 0; r < kMassBreakdownRows; ++r) {
        auto* name = new QTableWidgetItem(QString::fromUtf8(massBreakdownNames()[size_t(r)]));
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(r, 0, name);
        for (int c = 1; c < 3; ++c) {
            auto* value = new QTableWidgetItem(QStringLiteral("--"));
            value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, value);
        }
        // Rows 9 to 11 counted from zero are the totals, which the subtitle calls rows 10 to 12.
        // This has to come after the items of the row are set, because the loop reads them back
        // with table->item.
        if (r >= 9) {
            for (int c = 0; c < 3; ++c) {
                QTableWidgetItem* item = table->item(r, c);
                // font() returns a copy, so the changed font has to be set on the item again.
                QFont font = item->font();
                font.setWeight(QFont::Bold);
                item->setFont(font);
                item->setBackground(QColor(240, 242, 245));
            }
        }
    }
    p.massBreakdownTable = table;
    layout->addWidget(table);
    return card;
}

} // namespace

const std::array<const char*, kMassBreakdownRows>& massBreakdownNames()
{
    // Static storage keeps the returned reference valid after the call. Entries 0 to 8 are
    // components, with the bottle at index 5, and 9 to 11 are totals; massBreakdownCells and the
    // bold rows of the table rely on these positions.
    static constexpr std::array<const char*, kMassBreakdownRows> names = {
        "Oxidizer propellant", "Fuel propellant",         "Pressurant gas",           "Oxidizer tank structure",
        "Fuel tank structure", "Pressurant bottle",       "Engine (dry, regression)", "Feed hardware",
        "Mass margin",         "Dry mass (excl. margin)", "Total dry mass",           "Wet mass"};
    return names;
}

// Formats each row's mass and its share of the wet mass: a 12 kg tank in a 240 kg wet mass gives
// "12.00 kg" and 12 / 240 * 100 = "5.0%". The shares do not add up to 100%, since the last three
// rows are totals that contain the components above them.
std::array<MassBreakdownCells, kMassBreakdownRows> massBreakdownCells(const MassBudgetResult& budget,
                                                                      FeedSystemType feedSystem)
{
    std::array<MassBreakdownCells, kMassBreakdownRows> cells;
    const std::array<double, kMassBreakdownRows> values = rowValues(budget);
    const QString dash = QStringLiteral("\u2014");
    for (int r = 0; r < kMassBreakdownRows; ++r) {
        MassBreakdownCells& cell = cells[size_t(r)];
        // Row 5 is the pressurant bottle. Blowdown and pump-fed systems get a dash in both columns
        // whatever the budget holds there, which sets "does not apply" apart from a computed zero.
        if (r == 5 && feedSystem != FeedSystemType::Regulated) {
            cell = {dash, dash};
            continue;
        }
        const double x = values[size_t(r)];
        // The comparison is false for zero, negative values and NaN alike, so these read "0.00
        // kg".
        cell.mass = x > 0.0 ? kg(x) : QStringLiteral("0.00 kg");
        // Written as a negation so that NaN also takes the dash; `x <= 0.0` would be false for NaN
        // and let it reach the division. The 1e-9 kg limit keeps a positive part from being
        // divided by a wet mass of about zero and shows "--" instead.
        if (!(x > 0.0))
            cell.share = dash;
        else if (budget.wet_mass_kg > 1e-9)
            cell.share = QString::number(x / budget.wet_mass_kg * 100.0, 'f', 1) + QStringLiteral("%");
        else
            cell.share = QStringLiteral("--");
    }
    return cells;
}

// The propellant fraction is stored as 0 to 1 and shown in percent, so 0.85 becomes "85.0%"; the
// mass ratio has no unit and gets three decimals. There is no placeholder for an invalid budget
// here, which is why showMassBudget checks `valid` before calling.
std::array<QString, 6> massSummaryTexts(const MassBudgetResult& budget)
{
    return {kg(budget.wet_mass_kg),
            kg(budget.dry_mass_kg),
            kg(budget.propellant_mass_kg),
            QString::number(budget.propellant_mass_fraction * 100.0, 'f', 1) + QStringLiteral("%"),
            QString::number(budget.mass_ratio, 'f', 3),
            kg(budget.pressurant_mass_kg)};
}

// Collects the nine components and leaves out the three totals, whose bars would count the same
// mass again and dwarf the parts.
MassBudgetBars massBudgetBars(const MassBudgetResult& b)
{
    // These short labels are separate from massBreakdownNames, so renaming a component in the
    // table does not rename its bar.
    const std::pair<const char*, double> bars[] = {
        {"Ox Prop", b.oxidizer_mass_kg},      {"Fuel Prop", b.fuel_mass_kg},
        {"Pressurant", b.pressurant_mass_kg}, {"Ox Tank", b.oxidizer_tank_mass_kg},
        {"Fuel Tank", b.fuel_tank_mass_kg},   {"Press Bottle", b.bottle_mass_kg},
        {"Engine", b.engine_mass_kg},         {"Feed HW", b.feed_hardware_mass_kg},
        {"Margin", b.margin_mass_kg}};
    MassBudgetBars out;
    for (const auto& [label, value] : bars) {
        // A mass of exactly 0.001 kg is left out, and so is NaN. The feed system is not consulted:
        // the bottle's bar depends on its mass alone. Label and value are appended together, so
        // both lists keep the same length and matching positions.
        if (value > 0.001) {
            out.labels.append(QString::fromLatin1(label));
            out.values.append(value);
        }
    }
    return out;
}

QWidget* buildMassBudgetPage(LiquidDefinitionPages& p, QObject* owner)
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    page->setObjectName(QStringLiteral("appRoot"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildSummaryCard(p));
    auto* middle = new QHBoxLayout;
    middle->setSpacing(12);
    // The stretch factors 1 and 2 give the breakdown table about twice the width of the
    // assumptions.
    middle->addWidget(buildAssumptionsCard(p, owner), 1);
    middle->addWidget(buildBreakdownCard(p), 2);
    layout->addLayout(middle);
    QVBoxLayout* chartBody = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Mass Distribution Chart"),
                             QStringLiteral("Component masses after a completed solve. Propellant bars are typically "
                                            "dominant; tank and engine bars show structural efficiency."),
                             chartBody));
    p.massBudgetChart = new SimpleLineChart;
    p.massBudgetChart->setMinimumHeight(260);
    p.massBudgetChart->setEmptyText(QStringLiteral("Solve the engine to populate the mass distribution."));
    chartBody->addWidget(p.massBudgetChart);
    layout->addStretch(1);
    // The initial choices come last because the button lists are filled by buildAssumptionsCard.
    // The key and the bool have to equal the option values given there, in type as well as in
    // spelling.
    checkChoice(p.tankMaterialButtons, "matKey", QStringLiteral("Al2219"));
    checkChoice(p.tankShapeButtons, "spherical", true);
    return page;
}

// Brings the summary, table, chart and problem line to one of three states: no solve, an invalid
// budget, or a valid one. Each path rewrites the value texts, so figures from an earlier budget do
// not linger.
void showMassBudget(LiquidDefinitionPages& p, bool hasSolve, const MassBudgetResult& budget, FeedSystemType feedSystem,
                    const QString& problem)
{
    QTableWidget* table = p.massBreakdownTable;
    // Puts one placeholder in the six summary labels and in both value columns, and empties the
    // chart. Column 0 is left alone because the component names hold in every state.
    const auto fillAll = [&](const QString& text) {
        for (QLabel* label : p.massSummaryValues)
            label->setText(text);
        for (int r = 0; r < kMassBreakdownRows; ++r) {
            table->item(r, 1)->setText(text);
            table->item(r, 2)->setText(text);
        }
        // The title names the wet mass of a budget the chart no longer shows.
        p.massBudgetChart->clearAll();
        p.massBudgetChart->setTitle(QString());
    };
    // Set before the early returns, so that the line is brought up to date in each state. Without
    // a solve it stays hidden even when the assumptions have a problem, since the first step is
    // then to solve.
    p.massBudgetProblemLabel->setVisible(hasSolve && !problem.isEmpty());
    p.massBudgetProblemLabel->setText(problem);
    // Tested before `valid`, so a missing solve asks for one instead of showing the bare "--" of
    // an invalid budget.
    if (!hasSolve) {
        fillAll(QStringLiteral("Solve engine first"));
        return;
    }
    if (!budget.valid) {
        fillAll(QStringLiteral("--"));
        return;
    }
    const std::array<QString, 6> summary = massSummaryTexts(budget);
    for (size_t i = 0; i < summary.size(); ++i)
        p.massSummaryValues[i]->setText(summary[i]);
    // The name column is not written again; only mass and share depend on the budget and the feed
    // system.
    const std::array<MassBreakdownCells, kMassBreakdownRows> cells = massBreakdownCells(budget, feedSystem);
    for (int r = 0; r < kMassBreakdownRows; ++r) {
        table->item(r, 1)->setText(cells[size_t(r)].mass);
        table->item(r, 2)->setText(cells[size_t(r)].share);
    }
    const MassBudgetBars bars = massBudgetBars(budget);
    // The number is formatted first and inserted as text, which gives the title the same two
    // decimals as the wet mass in the summary.
    p.massBudgetChart->setTitle(QStringLiteral("Wet Mass: %1 kg").arg(QString::number(budget.wet_mass_kg, 'f', 2)));
    p.massBudgetChart->setAxisTitles(QString(), QStringLiteral("Mass (kg)"));
    p.massBudgetChart->setBars(bars.labels, bars.values, QColor(70, 130, 180));
}

} // namespace thlm
