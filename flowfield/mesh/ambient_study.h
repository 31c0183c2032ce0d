#pragma once

// Off-design performance of a marched nozzle from its vacuum-basis exit-plane integrals, without
// solving again: for each ambient pressure the expansion regime, thrust, thrust coefficient and
// equivalent specific impulse, with a fixed-ratio screen for flow separation; and the wall-pressure
// separation screen that a steady solve runs on its marched wall.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace thlm {

enum class ExpansionRegime : qint32 { Unknown = 0, Underexpanded = 1, NearOptimal = 2, Overexpanded = 3 };

// "unknown", "underexpanded", "near-optimal", "overexpanded"; out of range is "unknown".
const char* expansionRegimeLabel(ExpansionRegime regime);

struct AmbientStudyInputs {
    double vacuumThrustN = 0.0;
    double exitAreaM2 = 0.0;
    double massFlowKgS = 0.0;
    double exitStaticPressurePa = 0.0;  // mass-averaged over the plane
    double chamberPressurePa = 0.0;
    double throatAreaM2 = 0.0;
    double minDownstreamWallPressurePa = 0.0;  // lowest wall pressure at or behind the throat
    bool isNozzleExit = false;
    bool valid = false;  // filled from an available result; the study runs only then
};

struct AmbientStudyRow {
    double ambientPa = 0.0;  // 0 for vacuum
    double altitudeM = 0.0;  // NaN when not known
    bool altitudeKnown = false;
    double peOverPa = 0.0;  // +inf in vacuum, NaN without an exit pressure
    ExpansionRegime regime = ExpansionRegime::Unknown;
    double ambientThrustN = 0.0;
    double cfAmbient = 0.0;
    bool cfAvailable = false;
    double equivalentIspS = 0.0;
    bool ispAvailable = false;
    bool separationScreenAvailable = false;
    bool separationFlagged = false;
    bool fullFlowingThrustValid = false;
};

struct FlowfieldWallSample {
    double xM = 0.0;
    double wallPressurePa = 0.0;
};

struct WallSeparationScreenResult {
    bool available = false;
    bool flagged = false;  // some divergent-wall sample lies below the threshold
    double onsetXM = 0.0;
    double onsetXOverL = 0.0;  // of the sampled wall length
    double onsetWallPressurePa = 0.0;
    double wallExitStaticPressurePa = 0.0;  // the most downstream sample
    double summerfieldPSepPa = 0.0;         // 0.583 p_a, the screening threshold
    double starkPSepPa = 0.0;               // 0.667 p_a, reported alongside
};

// 0, 1000, 2000, 5000, 10000, 20000, 30000 and 50000 m.
std::vector<double> defaultAltitudeLadderM();

// Why the full-flowing thrust F_vac - p_a A_e at an ambient pressure is not to be quoted, as a
// clause ending in "there."; empty where it is. The estimate assumes the nozzle flows full, so it
// does not apply where the wall flow is screened as separating, and a thrust that is not positive
// is none.
QString fullFlowingThrustWithheldReason(bool separationFlagged, double ambientThrustN);

// The ambient pressure above which the lowest wall pressure falls below the separation threshold;
// 0 without a usable wall pressure.
double separationOnsetAmbientPressurePa(const AmbientStudyInputs& inputs);

// One row per ambient pressure that is positive finite or exactly 0; none unless the inputs are
// valid with a finite vacuum thrust and a positive exit area. The altitudes are used only when
// there is one per pressure.
std::vector<AmbientStudyRow> nozzleAmbientStudy(const AmbientStudyInputs& inputs,
                                                const std::vector<double>& ambientPressuresPa,
                                                const std::vector<double>& altitudesM);

// The first sample at or behind the divergent start whose pressure is below 0.583 p_a.
WallSeparationScreenResult flowfieldWallSeparationScreen(std::vector<FlowfieldWallSample> samples,
                                                         double divergentStartXM, double ambientPa);

}  // namespace thlm
