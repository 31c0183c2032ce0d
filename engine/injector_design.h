#pragma once

// The injector of a liquid engine at one operating point: per stream the orifice area, hole size,
// jet velocity and Reynolds number; for the element pattern the element count, momentum ratio and
// spray angles; for the face its diameter, pitch, ligaments and packing. The result is screened
// against fixed design rules, one warning sentence for each rule that fails.

#include "project/custom_propellant.h"
#include "project/liquid_result_blocks.h"

#include <array>
#include <vector>

namespace thlm {

struct ProjectData;
struct SolveSummary;

struct InjectorDesignInputs {
    double oxidizerMassFlowKgS = 0.0;
    double fuelMassFlowKgS = 0.0;
    double chamberPressurePa = 0.0;
    double chamberDiameterM = 0.0;
    double oxidizerInletPressurePa = 0.0;
    double fuelInletPressurePa = 0.0;
    double oxidizerDpPa = 0.0;
    double fuelDpPa = 0.0;
    double oxidizerOrificeAreaM2 = 0.0;  // 0 or less: sized from the flow
    double fuelOrificeAreaM2 = 0.0;      // 0 or less: sized from the flow
};

// Phrases that identify the warnings designInjector writes, so that a later run replaces them.
inline constexpr std::array<const char*, 7> kInjectorWarningMarkers = {
    "Re < 2000",
    "Injector momentum ratio",
    "Injector orifice L/D",
    "orifice ligament is less than",
    "Face packing fraction (",
    "Oxidizer and fuel Cd values differ",
    "Injector ΔP/Pc =",
};

// Designs the injector and writes the four property citations and its warnings into the summary,
// first removing the injector warnings an earlier run left there. Throws std::runtime_error
// "Injector inlet pressure must exceed chamber pressure." when either pressure drop is not above
// 0, before the summary is touched. The custom propellants may be null.
InjectorResult designInjector(const ProjectData& project, const InjectorDesignInputs& inputs,
                              SolveSummary& summary,
                              const std::vector<CustomPropellant>* customPropellants);

// The refusal of an injector whose orifices need more area than its whole face: no injector can be
// built so, so a result with it is no result. Empty when the face holds the orifices.
QString injectorFaceOverfilledSentence(const InjectorResult& injector);

}  // namespace thlm
