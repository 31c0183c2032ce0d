#pragma once

// The combustion stability screen of a solved liquid engine: the chamber's sound speed, its first
// longitudinal, tangential and radial acoustic modes, and whether an injection frequency of the
// oxidizer or fuel orifices lies within 30 % of one of them. Frequencies only: amplitude and true
// instability are out of its reach, and its texts say so.

#include "project/liquid_result_blocks.h"

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

// Universal gas constant of the screen, J/(kmol·K).
inline constexpr double kStabilityGasConstant = 8314.46;

// Pure. A cleared record when the chamber geometry or temperature is missing; "Not assessed"
// (still not valid) when no usable γ in [1, 2] or molecular weight is found.
StabilityAssessment screenCombustionStability(const EngineSolveResult& result, const ProjectData& project);

// The verdict's text colour on the Review page: red for "Concern", amber for "Marginal", green for
// "No acoustic coupling flagged", near-black for anything else.
QString stabilityStatusColor(const QString& status);

// The "Analysis Notes" text of a screen; the missing-solve sentence when it is not valid.
QString stabilityNotesText(const StabilityAssessment& screen);

} // namespace thlm
