#pragma once

// Propellant masses, tank volumes and the pressurization of a solved liquid engine over its burn:
// blowdown ullage and tank-pressure decay, regulated pressurant and bottle size, or pump shaft
// power. A closed-form screening model; its note states the assumptions.

#include "project/liquid_result_blocks.h"

namespace thlm {

struct ProjectData;
struct PerformanceResult;

// Never throws. Refuses (computed false, warningText set, every number 0) without a solved flow,
// without a burn duration, or without a usable density on either side.
PressurizationResult computePressurizationResult(const ProjectData& project,
                                                 const PerformanceResult& performance,
                                                 const FeedSystemResult& feed);

}  // namespace thlm
