#pragma once

// The O/F of peak vacuum specific impulse for a project's propellants, chamber pressure and
// expansion ratio, from the embedded equilibrium tables.

#include <QString>

namespace thlm {

struct ProjectData;

struct OptimalMixtureRatioResult {
    bool ok = false;
    double mixtureRatio = 0.0;     // O/F of the peak
    double peakIspVacS = 0.0;      // vacuum Isp at the peak, s
    double currentIspVacS = 0.0;   // vacuum Isp at the project's O/F, s
    double gainS = 0.0;            // peak minus current; negative when the project scores higher
    QString note;                  // how the peak was found, or why not
};

OptimalMixtureRatioResult findOptimalMixtureRatio(const ProjectData& project);

}  // namespace thlm
