#pragma once

// The liquid Propellants page: the oxidizer and fuel decks, the mixture ratio and inlet
// temperatures, the propellant reference text and the "Find optimal O/F" button.

#include "project/custom_propellant.h"

#include <QString>

#include <vector>

class QWidget;

namespace thlm {

struct LiquidDefinitionPages;
struct OptimalMixtureRatioResult;
struct ProjectData;

// Builds the page's widgets into `pages` and returns the page, not yet wrapped. Each deck is
// filled once from its built-in names, the project's propellant current.
QWidget* buildPropellantPage(LiquidDefinitionPages& pages, const ProjectData& project);

// "Oxidizer (%1): %2" and "Fuel (%1): %2" for the names that are not blank, with an empty line
// between them; the reference texts at the chamber pressure.
QString propellantReferenceText(const QString& oxidizer, const QString& fuel, double chamberPressurePa,
                                const std::vector<CustomPropellant>& customPropellants);

// The texts of the O/F optimizer's boxes: the plain text when no table covers the pair, and the
// question (rich text of numbers only) when the optimum was found.
QString mixtureRatioNoTableText(const QString& oxidizer, const QString& fuel);
QString mixtureRatioQuestionText(const OptimalMixtureRatioResult& found, double currentMixtureRatio);

} // namespace thlm
