#pragma once

// The thermo backend: the thermochemistry of a liquid engine's operating point from one of three
// sources, chosen by the project's thermoModelSelection: the built-in chemical equilibrium, the
// embedded equilibrium tables with a constant-gamma ideal nozzle, or a screening correlation.
// It never fails: it falls back and says so in the state's source text and warnings.

#include "chem/thermo_state.h"

#include <QString>

namespace thlm {

struct ProjectData;

class ThermoBackend {
public:
    virtual ~ThermoBackend() = default;
    virtual ThermoState evaluate(const ProjectData& project) const = 0;
};

// The one implementation; it holds no state and reads only process-wide read-only data.
class EmbeddedCeaThermoBackend final : public ThermoBackend {
public:
    EmbeddedCeaThermoBackend() = default;
    ~EmbeddedCeaThermoBackend() override {}
    ThermoState evaluate(const ProjectData& project) const override;
};

// The built-in chemical equilibrium path alone. On success fills state (appending to its
// warnings) and returns true; on failure returns false with the reason in error and leaves state
// as it was.
bool evaluateEquilibriumBackend(const ProjectData& project, ThermoState& state, QString& error);

// "tabulated_cea", "chemical_equilibrium", or "fallback_correlation" for any other value.
QString thermoBackendModeToString(ThermoBackendMode mode);

}  // namespace thlm
