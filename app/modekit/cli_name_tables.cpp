#include "app/modekit/cli_name_tables.h"

#include <utility>

namespace thlm {
namespace {

template <typename Value, std::size_t N>
bool lookUp(const std::pair<const char*, Value> (&table)[N], const QString& word, Value& value)
{
    for (const auto& [name, entry] : table)
        if (word == QLatin1String(name)) {
            value = entry;
            return true;
        }
    return false;
}

using Preset = FlowfieldPlumeDomainPreset;
const std::pair<const char*, Preset> kPresets[] = {
    {"compact", Preset::CompactPlume},       {"custom", Preset::CustomPlume},
    {"highfidelity", Preset::FineMeshPlume}, {"shockcell", Preset::ShockCellStudy},
    {"stability", Preset::NearOptimalStability}, {"extreme", Preset::ExtremePlumeDetail},
    {"flare", Preset::ShearLayerPlume},
};

const std::pair<const char*, FlowfieldField> kFields[] = {
    {"mach", FlowfieldField::Mach},
    {"pressure", FlowfieldField::StaticPressure},
    {"temperature", FlowfieldField::StaticTemperature},
    {"density", FlowfieldField::Density},
    {"velocity", FlowfieldField::Velocity},
    {"densitygradient", FlowfieldField::DensityGradient},
    {"vorticity", FlowfieldField::Vorticity},
    {"radialvelocity", FlowfieldField::RadialVelocity},
};

const std::pair<const char*, FlowfieldColormap> kColormaps[] = {
    {"turbo", FlowfieldColormap::Turbo},
    {"viridis", FlowfieldColormap::Viridis},
    {"rainbow", FlowfieldColormap::Rainbow},
    {"bluered", FlowfieldColormap::BlueRed},
    {"grayscale", FlowfieldColormap::Grayscale},
    {"blues", FlowfieldColormap::Blues},
    {"plumefire", FlowfieldColormap::PlumeFire},
    {"shockxray", FlowfieldColormap::ShockXRay},
    {"aeroviridis", FlowfieldColormap::AeroViridis},
    {"blueorange", FlowfieldColormap::BlueOrange},
    {"vorticityneon", FlowfieldColormap::VorticityNeon},
    {"rs25plume", FlowfieldColormap::Rs25Plume},
};

} // namespace

const QStringList& plumeDomainPresetWords()
{
    static const QStringList words = [] {
        QStringList list{QStringLiteral("standard")};
        for (const auto& entry : kPresets)
            list << QString::fromLatin1(entry.first);
        return list;
    }();
    return words;
}

FlowfieldPlumeDomainPreset plumeDomainPresetFromWord(const QString& word)
{
    Preset preset = Preset::StandardPlume;
    lookUp(kPresets, word, preset);
    return preset;
}

bool flowfieldFieldFromName(const QString& word, FlowfieldField& field)
{
    return lookUp(kFields, word, field);
}

bool flowfieldColormapFromName(const QString& word, FlowfieldColormap& colormap)
{
    return lookUp(kColormaps, word, colormap);
}

QString engineTypeText(EngineType type)
{
    switch (type) {
    case EngineType::Liquid:
        return QStringLiteral("liquid");
    case EngineType::Solid:
        return QStringLiteral("solid");
    case EngineType::Hybrid:
        return QStringLiteral("hybrid");
    default:
        return QStringLiteral("unrecognized");
    }
}

} // namespace thlm
