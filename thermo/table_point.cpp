/*
 * Reads one chamber point for a project: it looks up the oxidizer enthalpy levels of the table's
 * family and interpolates between them at the feed's enthalpy, or reads the table itself when
 * there is just one level.
 */
#include "thermo/table_point.h"

#include "chem/n2o_properties.h"
#include "chem/table_interpolation.h"

#include <cmath>

namespace thlm {

double nitrousOxideFeedOffsetJKg(double temperatureK)
{
    return n2o::nitrousOxideFeedOffsetJKg(temperatureK);
}

CeaPoint projectTablePoint(const CeaTable& table, double mixtureRatio, double chamberPressurePa,
                           double oxidizerInletTempK)
{
    const CeaOxidizerLevels levels = oxidizerEnthalpyLevels(&table);
    if (levels.count > 1) {
        // The inlet temperature matters only in this branch.
        const double offset = nitrousOxideFeedOffsetJKg(oxidizerInletTempK);
        return interpolateCeaAtOxidizerEnthalpy(levels, mixtureRatio, chamberPressurePa,
                                                std::isfinite(offset) ? offset : 0.0);
    }
    return interpolateCea(table, mixtureRatio, chamberPressurePa);
}

}  // namespace thlm
