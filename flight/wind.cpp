/*
 * Turns the surface wind and the layers aloft into an air velocity at a height. Each speed and
 * bearing becomes an east and north vector first, and one shared walk interpolates between those
 * vectors. The walk is fed either from the flight inputs directly or from a profile whose vectors
 * were worked out beforehand; both take the same arithmetic path.
 */
#include "flight/wind.h"

#include <cmath>
#include <numbers>

namespace thlm {

namespace {

// A wind of speed s from bearing b blows towards b + 180°. Quadrant bearings use exact sines so a
// wind from the west has no north component at all.
WindVector windOf(double speedMS, double bearingDeg)
{
    double sine = 0.0;
    double cosine = 0.0;
    const double quarters = bearingDeg / 90.0;
    if (std::isfinite(quarters) && quarters == std::floor(quarters)) {
        static constexpr double kSin[] = {0.0, 1.0, 0.0, -1.0};
        static constexpr double kCos[] = {1.0, 0.0, -1.0, 0.0};
        // The double fmod folds negative and large bearings into 0 to 3: -90° gives -1, then 3,
        // the same entry as 270°.
        const int q = int(std::fmod(std::fmod(quarters, 4.0) + 4.0, 4.0));
        sine = kSin[q];
        cosine = kCos[q];
    } else {
        const double radians = bearingDeg * std::numbers::pi / 180.0;
        sine = std::sin(radians);
        cosine = std::cos(radians);
    }
    return {-speedMS * sine, -speedMS * cosine};
}

WindVector layerVector(const FlightInputs& inputs, const WindAloftLayer& layer)
{
    // A layer without a finite direction takes the surface wind's bearing.
    const double bearing = std::isfinite(layer.directionDeg) ? layer.directionDeg : inputs.windDirectionDeg;
    return windOf(layer.speedMS, bearing);
}

// The walk up the layers, from the surface vector; `layer(i)` gives layer i's height and vector.
template <typename Layer>
WindVector interpolate(WindVector surface, size_t count, const Layer& layer, double heightM)
{
    if (!(heightM > 0.0))
        return surface;
    double h0 = 0.0;
    WindVector w0 = surface;
    for (size_t i = 0; i < count; ++i) {
        double h1 = 0.0;
        const WindVector w1 = layer(i, h1);
        if (heightM <= h1) {
            // The height is above h0 here, since the last step would have returned otherwise, so
            // h1 > h0 and the division cannot be by zero even with repeated layer heights. At 250
            // m between 0 and 1000 m, f is 0.25.
            const double f = (heightM - h0) / (h1 - h0);
            return {w0.eastMS + f * (w1.eastMS - w0.eastMS), w0.northMS + f * (w1.northMS - w0.northMS)};
        }
        h0 = h1;
        w0 = w1;
    }
    return w0;
}

}  // namespace

WindVector windVectorAt(const FlightInputs& inputs, double heightM)
{
    const auto layer = [&inputs](size_t i, double& heightOut) {
        const WindAloftLayer& l = inputs.windAloft.at(qsizetype(i));
        heightOut = l.altitudeM;
        return layerVector(inputs, l);
    };
    return interpolate(windOf(inputs.windSpeedMS, inputs.windDirectionDeg), size_t(inputs.windAloft.size()), layer,
                       heightM);
}

// heightsM and layers are filled in step and must keep equal lengths, because the walk reads both
// with one index.
WindProfile windProfileOf(const FlightInputs& inputs)
{
    WindProfile profile;
    profile.surface = windOf(inputs.windSpeedMS, inputs.windDirectionDeg);
    for (const WindAloftLayer& layer : inputs.windAloft) {
        profile.heightsM.push_back(layer.altitudeM);
        profile.layers.push_back(layerVector(inputs, layer));
    }
    return profile;
}

WindVector windVectorAt(const WindProfile& profile, double heightM)
{
    const auto layer = [&profile](size_t i, double& heightOut) {
        heightOut = profile.heightsM[i];
        return profile.layers[i];
    };
    return interpolate(profile.surface, profile.layers.size(), layer, heightM);
}

bool windGiven(const FlightInputs& inputs)
{
    if (inputs.windSpeedMS != 0.0)
        return true;
    for (const WindAloftLayer& layer : inputs.windAloft) {
        if (layer.speedMS != 0.0)
            return true;
    }
    return false;
}

}  // namespace thlm
