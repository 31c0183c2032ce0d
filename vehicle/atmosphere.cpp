/*
 * Gives the standard atmosphere at a geometric altitude, along with gravity and two transport
 * properties of air. standardAtmosphere converts to geopotential height, picks a layer and applies
 * its pressure law; density, speed of sound and viscosity then follow from temperature and
 * pressure.
 */
#include "vehicle/atmosphere.h"

#include <cmath>
#include <iterator>

namespace thlm {
namespace {

constexpr double kEarthRadiusM = 6356766.0;
constexpr double kStandardGravity = 9.80665;
constexpr double kGasConstant = 287.05307204706463;
// Equals 1.4 times kGasConstant, so the two must change together.
constexpr double kGammaR = 401.87430086589046;
constexpr double kTopGeopotentialM = 84852.0;

struct Layer {
    double baseM;
    double lapseKPerM;
    double baseTemperatureK;
    double basePressurePa;
};

// Base pressures carried to full precision so that each layer starts where the one below ends.
constexpr Layer kLayers[] = {
    {0.0, -0.0065, 288.15, 101325.0},
    {11000.0, 0.0, 216.65, 22632.06397346291},
    {20000.0, 0.001, 216.65, 5474.8886696777745},
    {32000.0, 0.0028, 228.65, 868.0186847552279},
    {47000.0, 0.0, 270.65, 110.90630555496608},
    {51000.0, -0.0028, 270.65, 66.93887311868738},
    {71000.0, -0.002, 214.65, 3.956420428040732},
};

}  // namespace

// Sutherland's law; 288.15 K gives about 1.789e-5.
double airViscosityPaS(double temperatureK)
{
    return 1.458e-6 * temperatureK * std::sqrt(temperatureK) / (temperatureK + 110.4);
}

double airConductivityWmK(double temperatureK)
{
    return 0.00264638 * temperatureK * std::sqrt(temperatureK) /
           (temperatureK + 245.4 * std::pow(10.0, -12.0 / temperatureK));
}

double gravityAt(double altitudeM)
{
    // Inverse-square: at an altitude of one kEarthRadiusM the result is a quarter of
    // kStandardGravity.
    const double ratio = kEarthRadiusM / (kEarthRadiusM + altitudeM);
    return kStandardGravity * ratio * ratio;
}

AtmosphereState standardAtmosphere(double altitudeM)
{
    AtmosphereState s;
    // The layer bases are geopotential heights: 20000 m becomes about 19937 m, still in the layer
    // from 11000.
    const double h = altitudeM * kEarthRadiusM / (altitudeM + kEarthRadiusM);
    if (h > kTopGeopotentialM) {
        // The values the last layer reaches at the top, held constant above it: 214.65 - 0.002 *
        // 13852 = 186.946.
        s.temperatureK = 186.946;
        s.speedOfSoundMS = 274.09632075180207;
        s.viscosityPaS = 1.2533422766579376e-5;
        s.aboveModelTop = true;
        return s;
    }
    // Bases ascend, so the last match wins; heights below 0 stay in the first layer.
    int i = 0;
    for (int k = 1; k < int(std::size(kLayers)); ++k) {
        if (h >= kLayers[k].baseM)
            i = k;
    }
    const Layer& layer = kLayers[i];
    const double t = layer.baseTemperatureK + layer.lapseKPerM * (h - layer.baseM);
    double p;
    // The power law divides by the lapse rate, so layers of constant temperature need the
    // exponential form.
    if (layer.lapseKPerM != 0.0)
        p = layer.basePressurePa *
            std::pow(layer.baseTemperatureK / t, kStandardGravity / (layer.lapseKPerM * kGasConstant));
    else
        p = layer.basePressurePa *
            std::exp(-kStandardGravity * (h - layer.baseM) / (kGasConstant * layer.baseTemperatureK));
    s.temperatureK = t;
    s.pressurePa = p;
    s.densityKgM3 = p / (kGasConstant * t);
    s.speedOfSoundMS = std::sqrt(kGammaR * t);
    s.viscosityPaS = airViscosityPaS(t);
    return s;
}

}  // namespace thlm
