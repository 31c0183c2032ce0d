/*
 * Turns a motor's burn history into one JSON object, with the scalar totals at the top level and
 * the curve's columns as parallel arrays in a nested object.
 */
#include "project/burn_history.h"

#include <QJsonArray>

#include <cmath>

namespace thlm {

QJsonArray curveArray(const std::vector<double>& column)
{
    QJsonArray array;
    // A column of 1.5, NaN, 2.0 becomes [1.5, null, 2.0], so an index still names the same point
    // in every column.
    for (double value : column)
        array.append(std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null));
    return array;
}

QJsonObject burnHistoryToJson(const BurnHistory& h)
{
    // The point count is the length of the time column and speaks for the other columns only while
    // they are equally long. It is cast because QJsonValue takes a signed 64-bit integer, not a
    // size_t.
    QJsonObject object{
        {QStringLiteral("burn_time_s"), h.burnTimeS},
        {QStringLiteral("total_impulse_vac_n_s"), h.totalImpulseVacNS},
        {QStringLiteral("total_impulse_ambient_n_s"), h.totalImpulseAmbientNS},
        {QStringLiteral("average_thrust_vac_n"), h.averageThrustVacN},
        {QStringLiteral("average_thrust_ambient_n"), h.averageThrustAmbientN},
        {QStringLiteral("delivered_isp_vac_s"), h.deliveredIspVacS},
        {QStringLiteral("delivered_isp_ambient_s"), h.deliveredIspAmbientS},
        {QStringLiteral("propellant_mass_kg"), h.propellantMassKg},
        {QStringLiteral("peak_chamber_pressure_pa"), h.peakChamberPressurePa},
        {QStringLiteral("peak_chamber_pressure_time_s"), h.peakChamberPressureTimeS},
        {QStringLiteral("point_count"), static_cast<qint64>(h.curve.timeS.size())},
    };
    // The class alone decides for both keys: without one, a designation is left out too.
    if (!h.motorClass.isEmpty()) {
        object.insert(QStringLiteral("motor_class"), h.motorClass);
        object.insert(QStringLiteral("motor_designation"), h.motorDesignation);
    }
    object.insert(QStringLiteral("curve"), QJsonObject{
        {QStringLiteral("time_s"), curveArray(h.curve.timeS)},
        {QStringLiteral("chamber_pressure_pa"), curveArray(h.curve.chamberPressurePa)},
        {QStringLiteral("thrust_vac_n"), curveArray(h.curve.thrustVacN)},
        {QStringLiteral("thrust_ambient_n"), curveArray(h.curve.thrustAmbientN)},
        {QStringLiteral("mass_flow_kg_s"), curveArray(h.curve.massFlowKgS)},
        {QStringLiteral("propellant_mass_kg"), curveArray(h.curve.propellantMassKg)},
    });
    return object;
}

} // namespace thlm
