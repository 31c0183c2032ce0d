#pragma once

#include "app/modekit/cli_context.h"

#include <array>

namespace thlm {

struct ProjectData;

// The LOX/LH2 engine the nozzle-expansion checks start from: O/F 4.8 at 7 MPa, sized for 100 kN
// against sea-level ambient, with vacuum expansion ratios up to 500.
ProjectData nozzleExpansionBaseProject();

// The five solves of the test, A to E, once case A has given the matched expansion ratio
// `matchedEps`: A at sea level and expansion ratio 10 (where `matchedEps` comes from), B at the
// matched ratio, C under-expanded at max(0.35 eps, 1.2), D over-expanded at 2.5 eps, E in vacuum at 80.
struct NozzleExpansionCase {
    char name;
    double ambientPressurePa;
    double expansionRatio;
};
std::array<NozzleExpansionCase, 5> nozzleExpansionCases(double matchedEps);

// --nozzle-expansion-selftest: five solves of the base engine at chosen expansion ratios, checked
// for the matched expansion ratio and the under/over-expansion classes. Six unbracketed check lines
// after the header, no final line; exit 0 when all six pass, else 1.
int runNozzleExpansionSelftestMode(const CliContext& context);

} // namespace thlm
