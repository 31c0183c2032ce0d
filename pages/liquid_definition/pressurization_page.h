#pragma once

// The Pressurization page: the feed architecture, the burn duration and the inputs of each
// architecture, and the pressurization sizing of the last solve on twenty metric cards.

#include "pages/liquid_definition/liquid_definition_pages.h"

#include <QString>

class QObject;
class QWidget;

namespace thlm {

struct PressurizationResult;

// Builds the page into `pages` (button groups owned by `owner`) and returns it as a frameless
// scroll area. Regulated, GN2, He and Gas Generator are checked, the stack shows page 1.
QWidget* buildPressurizationPage(LiquidDefinitionPages& pages, QObject* owner);

// The text of a quantity of a valid result: kg, litres and kW in both unit systems, pressures
// and thrust in the current one.
QString pressurizationValueText(PressurizationQuantity quantity, const PressurizationResult& result);

// Shows a result on the cards and the warning line: the values of a valid result, else
// "Solve engine first" without a solve and "--" with one.
void showPressurizationResult(LiquidDefinitionPages& pages, bool hasSolve, const PressurizationResult& result);

// The tooltip of a pump cycle by its key; empty for a key without one.
QString pumpCycleDescription(const QString& key);

} // namespace thlm
