#pragma once

// The liquid Hardware page: feed pressure budget, injector, chamber and nozzle, and regenerative
// and film cooling, on three tabs.

#include "project/project_keys.h"

class QObject;
class QWidget;

namespace thlm {

struct LiquidDefinitionPages;
struct ProjectData;

// Builds the page's widgets into `pages` (button groups owned by `owner`) and returns the page.
// Fields start with the project's values and the film button of its state is checked.
QWidget* buildHardwarePage(LiquidDefinitionPages& pages, const ProjectData& project, QObject* owner);

// The enabling rules: the seven channel and coolant fields and every coolant and wall button
// follow regenerative cooling; the two film fields follow film cooling; the bell fields follow a
// bell contour and the start half-angle any contour but TIC.
void applyRegenCoolingEnabling(LiquidDefinitionPages& pages, bool regenOn);
void applyFilmCoolingEnabling(LiquidDefinitionPages& pages, bool filmOn);
void applyNozzleContourEnabling(LiquidDefinitionPages& pages, NozzleContourType contour);

} // namespace thlm
