#pragma once

// A motor's burn: the curve against time and the totals drawn from it. Built by the solid and
// hybrid solves and from imported thrust-curve files; read by everything that needs a motor's
// thrust against time.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace thlm {

// Six columns of equal length, one entry per point, in ascending time.
struct BurnCurve {
    std::vector<double> timeS;
    std::vector<double> chamberPressurePa;
    std::vector<double> thrustVacN;
    std::vector<double> thrustAmbientN;
    std::vector<double> massFlowKgS;       // propellant mass flow leaving the motor
    std::vector<double> propellantMassKg;  // propellant still in the motor
};

struct BurnHistory {
    bool valid = false;  // false stands for no burn at all
    BurnCurve curve;
    double burnTimeS = 0.0;
    double totalImpulseVacNS = 0.0;
    double totalImpulseAmbientNS = 0.0;
    double averageThrustVacN = 0.0;
    double averageThrustAmbientN = 0.0;
    double deliveredIspVacS = 0.0;
    double deliveredIspAmbientS = 0.0;
    double propellantMassKg = 0.0;
    double peakChamberPressurePa = 0.0;
    double peakChamberPressureTimeS = 0.0;  // the first point at which the peak occurs
    QString motorClass;                     // impulse class letter; empty when none was assigned
    QString motorDesignation;
};

// A curve column as a JSON array: null in place of a value that is not finite, so parallel arrays
// keep equal lengths.
QJsonArray curveArray(const std::vector<double>& column);

// The history as one JSON object; totals as they are, curve elements null where not finite.
QJsonObject burnHistoryToJson(const BurnHistory& history);

}  // namespace thlm
