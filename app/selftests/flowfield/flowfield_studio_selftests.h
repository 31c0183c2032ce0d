#pragma once

#include "app/modekit/cli_context.h"

#include <QString>
#include <QStringList>

namespace thlm {

// --flowfield-presets-selftest: the six solver presets are complete, runnable, honest about what
// their results can be relied on for, and claim no turbulence model the program lacks. Exit 0 when
// every check passed, else 1.
int runFlowfieldPresetsSelftestMode(const CliContext& context);

// --flowfield-ui-smoke-selftest: a real main window's Flowfield page, found by its object and
// accessible names: run strip, Mesh & Preflight in the accordion, mnemonic-safe texts, the Run
// button, the preset and capture-preset combos and the wheel guard. Exit 0 when every check
// passed, else 1.
int runFlowfieldUiSmokeSelftestMode(const CliContext& context);

// --flowfield-playback-selftest: the playback pace and frame selection of transient playback.
// Exit 0 when every check passed, else 1.
int runFlowfieldPlaybackSelftestMode(const CliContext& context);

// Appends `kind: "text"` to `offenders` when the text still holds " & " once every "&&" is removed.
void collectBareAmpersandLabels(QStringList& offenders, const QString& text, const QString& kind);

}  // namespace thlm
