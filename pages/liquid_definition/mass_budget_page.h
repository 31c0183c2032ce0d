#pragma once

// The Mass Budget page: six summary metrics, the mass model assumptions, the twelve-row
// breakdown and the bar chart of the component masses.

#include "project/mass_budget_result.h"
#include "project/project_keys.h"

#include <QList>
#include <QString>

#include <array>

class QObject;
class QWidget;

namespace thlm {

struct LiquidDefinitionPages;

inline constexpr int kMassBreakdownRows = 12;

// The component names of the breakdown rows, in order.
const std::array<const char*, kMassBreakdownRows>& massBreakdownNames();

// The mass and share texts of one breakdown row.
struct MassBreakdownCells {
    QString mass;
    QString share;
};
// The rows of a valid budget; the bottle row is filled for a regulated feed only.
std::array<MassBreakdownCells, kMassBreakdownRows> massBreakdownCells(const MassBudgetResult& budget,
                                                                      FeedSystemType feedSystem);
// The six summary texts: wet, dry with margin, propellant, propellant fraction, mass ratio,
// pressurant.
std::array<QString, 6> massSummaryTexts(const MassBudgetResult& budget);

// The chart's bars: the components above 0.001 kg, in row order.
struct MassBudgetBars {
    QList<QString> labels;
    QList<double> values;
};
MassBudgetBars massBudgetBars(const MassBudgetResult& budget);

// Builds the page into `pages` (button groups owned by `owner`) and returns it as a frameless
// scroll area; "Al 2219" and "Sphere" are checked.
QWidget* buildMassBudgetPage(LiquidDefinitionPages& pages, QObject* owner);

// Shows the budget: with no solve "Solve engine first" in every value, with an invalid budget
// "--" and the sentence of `problem` when there is one, else the values, rows and bars.
void showMassBudget(LiquidDefinitionPages& pages, bool hasSolve, const MassBudgetResult& budget,
                    FeedSystemType feedSystem, const QString& problem);

} // namespace thlm
