#pragma once

// The words the command-line modes accept for the program's enumerations: plume-domain presets,
// flowfield fields and colormaps, and the word a message uses for an engine type. Words are
// compared exactly; callers trim and lower-case what the user typed first.

#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "flowfield/mesh/flowfield_colormap.h"
#include "project/project_keys.h"

#include <QString>
#include <QStringList>

namespace thlm {

// The preset words a mode offers: "standard" and the seven named presets.
const QStringList& plumeDomainPresetWords();
// The preset of a word; a word that names no preset is the standard plume.
FlowfieldPlumeDomainPreset plumeDomainPresetFromWord(const QString& word);

// On false `field` / `colormap` is left as it was.
bool flowfieldFieldFromName(const QString& word, FlowfieldField& field);
bool flowfieldColormapFromName(const QString& word, FlowfieldColormap& colormap);

// "liquid", "solid", "hybrid" or "unrecognized".
QString engineTypeText(EngineType type);

} // namespace thlm
