#pragma once

// A dispersion run under a modal progress dialog: the run on a one-shot worker thread, progress
// posted into the GUI thread (posts that reach a closed dialog are dropped), Cancel through an
// atomic flag, and a local event loop so the window repaints while the flights are flown.

#include "flight/flight_dispersion.h"

#include <functional>

class QWidget;

namespace thlm {

// How the worker flies the run; the default is flightDispersion. Tests pass their own.
using DispersionRunner =
    std::function<FlightDispersionResult(const ProjectData&, const EngineSolveResult&, const DispersionProgress&)>;

// Blocks (in a local event loop) until the worker has finished and joined. Neither the project
// nor the result is changed; they are copied for the worker.
FlightDispersionResult runDispersionWithProgress(QWidget* parent, const ProjectData& project,
                                                 const EngineSolveResult& baseline, const DispersionRunner& runner = {});

}  // namespace thlm
