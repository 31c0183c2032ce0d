#pragma once

// The liquid Engine page: solve method with the coupled controls and feed boundary, sizing basis
// with its known inputs, operating conditions and the thermochemistry and nozzle model.

#include <QList>
#include <QString>

class QLineEdit;
class QObject;
class QWidget;

namespace thlm {

struct LiquidDefinitionPages;
struct ProjectData;
struct ThemeTokens;

// Builds the page's widgets into `pages` (button groups owned by `owner`) and returns the page,
// not yet wrapped in a scroll area. Fields start with the project's SI values.
QWidget* buildEnginePage(LiquidDefinitionPages& pages, const ProjectData& project, QObject* owner);

// Note texts by the stored value.
QString solveModeNoteText(bool coupled);
QString solveMethodText(int solveMode);
QString thermoFidelityNoteText(int fidelity);
QString feedBoundaryNoteText(int mode);
QString sizingModeNoteText(int sizingMode);
// The base label of the chamber pressure row for the solve method.
QString chamberPressureBaseLabel(bool coupled);

// The note styles: plain grey, or boxed in the theme's warning colours.
QString plainNoteStyle();
QString boxedNoteStyle(const ThemeTokens& tokens);
// The style of a known-input field, emphasised while its sizing basis needs it.
QString sizingFieldStyle(bool emphasised, const ThemeTokens& tokens);

// The nine Hardware fields that only the injector-geometry and feed-pressure bases use, in the
// order "Feed tank pressure", the two hole counts and diameters, the two jet angles, the
// impingement distance and "Injector L/D"; null entries for fields not built.
QList<QLineEdit*> injectorGeometryFields(const LiquidDefinitionPages& pages);
// Whether a sizing basis sizes from the injector geometry (2) or the feed pressure (4).
bool sizingUsesInjectorGeometry(int sizingMode);

} // namespace thlm
