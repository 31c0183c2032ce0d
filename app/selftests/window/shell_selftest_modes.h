#pragma once

#include "app/modekit/cli_context.h"

#include <QString>

#include <functional>

namespace thlm {

// The shell's self-test modes. Each prints its bracketed header, one line per check and, except
// the theme test, a RESULT line; exit 0 when every check passed, else 1.
int runThemeSelftestMode(const CliContext& context);
int runBuildIdentitySelftestMode(const CliContext& context);
int runUpdateCheckSelftestMode(const CliContext& context);
int runNewProjectSelftestMode(const CliContext& context);
int runProjectIoSelftestMode(const CliContext& context);
// Renders the line-chart widget as a line, a logarithmic, a bar and an empty chart off screen and
// checks the pictures by their pixels; 0 when every check passed, 1 otherwise.
int runSimpleChartSelftestMode(const CliContext& context);

// The offline checks of the update check's version comparison and file reader (24 checks).
bool runUpdateCheckSelfTest(const std::function<void(const QString&, bool)>& report);
// The project-file checks of --project-io-selftest (34 checks): round trips of every kind of
// project through the document JSON and the file on disk, the reader's refusals, and the naming and
// matching of custom propellants a project brings along. Reads no working-directory file.
bool runProjectIoSelfTest(const std::function<void(const QString&, bool)>& report);
// The New project command on a real window; returns the exit code.
int runNewProjectSelftest(const QString& outputDirectory);

} // namespace thlm
