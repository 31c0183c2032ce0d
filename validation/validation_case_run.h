#pragma once

// Everything one validation case builds while it runs: the project after its actions, the solve
// result, and the kept result of every action, which the metric families read. Rebuilt from its
// defaults for every case and dropped with it.

#include "engine/apogee_design.h"
#include "flight/flight_sensitivity.h"
#include "motors/files/openmotor_import.h"
#include "motors/hybrid/hybrid_sizing.h"
#include "motors/solid/solid_sizing.h"
#include "project/material_record.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/vehicle_loads.h"
#include "validation/aero3d_case.h"
#include "validation/flow_case_actions.h"
#include "validation/validation_case.h"
#include "vehicle/fin_sizing.h"
#include "vehicle/vehicle_layout.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace thlm {

struct ValidationLibraryFile {
    bool ok = false;
    std::vector<MaterialRecord> records;
    QList<QString> problems;
    bool roundTrip = false;
};

struct ValidationFreeBody {
    bool requested = false;
    bool valid = false;
    VehicleLoads loads;
};

struct ValidationCaseRun {
    const ValidationCase* source = nullptr;  // the case as read; never null while a case runs
    // Names only: the metrics are resolved but nothing is solved, flown or read, so that a case
    // that cannot run here, and the linter, still find unknown names.
    bool namesOnly = false;
    ProjectData project;
    EngineSolveResult result;
    OpenMotorImport openMotor;
    std::vector<ValidationLibraryFile> libraryFiles;
    SolidSizingResult solidSizing;
    HybridSizingResult hybridSizing;
    ApogeeDesignResult apogeeDesign;
    VehicleLayoutResult layout;
    FinSizingResult finSizing;
    VehicleInputs vehicleBeforeFinSizing;
    ValidationPortFlow portFlow;
    ValidationBodyFlow bodyFlow;
    Aero3dCaseResult aero3d;
    ValidationFreeBody freeBody;
    // Computed by the first check of their family, at most once per case.
    std::optional<FlightSensitivityResult> sensitivity;
    std::optional<FlightDispersionResult> dispersion;
};

}  // namespace thlm
