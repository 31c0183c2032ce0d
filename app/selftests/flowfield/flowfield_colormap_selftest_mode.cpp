// --flowfield-colormap-selftest: the well-formedness of every palette of the flow pictures.
#include "app/selftests/flowfield/flowfield_view_selftests.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/mesh/flowfield_colormaps.h"

#include <cmath>
#include <vector>

namespace thlm {
namespace {

// Selects the extra luminance test: Sequential must rise or fall steadily, Diverging must peak in
// the middle, and Other gets only the checks common to all palettes.
enum class PaletteKind { Other, Sequential, Diverging };

struct Palette {
    FlowfieldColormap colormap;
    const char* tag;
    PaletteKind kind;
};

// Only palettes listed here are tested, so a new colormap needs a row, with the kind whose
// luminance rule it is meant to keep.
constexpr Palette kPalettes[] = {
    {FlowfieldColormap::Turbo, "Turbo", PaletteKind::Other},
    {FlowfieldColormap::Viridis, "Viridis", PaletteKind::Sequential},
    {FlowfieldColormap::Rainbow, "Rainbow", PaletteKind::Other},
    {FlowfieldColormap::BlueRed, "BlueRed", PaletteKind::Diverging},
    {FlowfieldColormap::Grayscale, "Grayscale", PaletteKind::Sequential},
    {FlowfieldColormap::Blues, "Blues", PaletteKind::Sequential},
    {FlowfieldColormap::PlumeFire, "PlumeFire", PaletteKind::Sequential},
    {FlowfieldColormap::ShockXRay, "ShockXRay", PaletteKind::Sequential},
    {FlowfieldColormap::AeroViridis, "AeroViridis", PaletteKind::Sequential},
    {FlowfieldColormap::BlueOrange, "BlueOrangeDiverging", PaletteKind::Diverging},
    {FlowfieldColormap::VorticityNeon, "VorticityNeon", PaletteKind::Sequential},
    {FlowfieldColormap::Rs25Plume, "RS25Plume", PaletteKind::Sequential},
};

// Weighs the three bytes of a 0xRRGGBB colour. The weights add up to 1, so the result runs from 0
// for black to 255 for white; pure green gives about 182.4.
double luminance(int rgb)
{
    return 0.2126 * ((rgb >> 16) & 0xff) + 0.7152 * ((rgb >> 8) & 0xff) + 0.0722 * (rgb & 0xff);
}

// Accepts either direction and lets a single step go the wrong way by up to 1.5. The series 0, 40,
// 39, 80 still counts as rising, since 39 is not below 38.5. The list must not be empty, because
// its first and last entries are read.
bool monotonicLuminance(const std::vector<double>& l)
{
    bool rising = true, falling = true;
    for (std::size_t k = 1; k < l.size(); ++k) {
        if (l[k] < l[k - 1] - 1.5)
            rising = false;
        if (l[k] > l[k - 1] + 1.5)
            falling = false;
    }
    // A nearly flat series can pass as both rising and falling, so the ends must also lie more
    // than 30 apart.
    return (rising || falling) && std::abs(l.back() - l.front()) > 30.0;
}

}  // namespace

int runFlowfieldColormapSelftestMode(const CliContext&)
{
    bool ok = true;
    printText(QStringLiteral("[flowfield-colormap-selftest] (palette well-formedness)\n"));
    // These flags gather the outcome over the whole table, so each property gets one report line
    // however many palettes break it.
    bool validRgb = true, distinctEnds = true, reverseSymmetric = true, sequentialOk = true, divergingOk = true;
    QString badSequential, badDiverging;
    for (const Palette& p : kPalettes) {
        std::vector<double> lum;
        // Steps of 0.05 give 21 samples, which puts index 10 exactly at t = 0.5; the diverging
        // test below relies on that index.
        for (int i = 0; i <= 20; ++i) {
            const int rgb = flowfieldColormapSampleRgb(p.colormap, i / 20.0, false);
            // Any bit above the low 24, such as an alpha byte or the sign of a negative value,
            // makes the colour invalid.
            validRgb = validRgb && (rgb & ~0xffffff) == 0;
            lum.push_back(luminance(rgb));
        }
        distinctEnds = distinctEnds &&
                       flowfieldColormapSampleRgb(p.colormap, 0.0, false) != flowfieldColormapSampleRgb(p.colormap, 1.0, false);
        // An off-centre position is needed: at 0.5 the reversed and the forward lookup would read
        // the same place, and the comparison would show nothing.
        const double t = 0.27;
        reverseSymmetric = reverseSymmetric &&
                           flowfieldColormapSampleRgb(p.colormap, t, true) == flowfieldColormapSampleRgb(p.colormap, 1.0 - t, false);
        if (p.kind == PaletteKind::Sequential && !monotonicLuminance(lum)) {
            sequentialOk = false;
            // Each later failure overwrites the name, so the message shows the last failing
            // palette of the table.
            badSequential = QString::fromUtf8(p.tag);
        }
        // The middle must be more than 20 brighter than each end. With ends of 60 and 90 it has to
        // exceed 110.
        if (p.kind == PaletteKind::Diverging && !(lum[10] > lum.front() + 20.0 && lum[10] > lum.back() + 20.0)) {
            divergingOk = false;
            badDiverging = QString::fromUtf8(p.tag);
        }
    }
    reportCheck(ok, QStringLiteral("all palettes: valid RGB across t in [0,1]"), validRgb);
    reportCheck(ok, QStringLiteral("all palettes: endpoints distinct"), distinctEnds);
    reportCheck(ok, QStringLiteral("all palettes: reverse symmetry (rev(t)==fwd(1-t))"), reverseSymmetric);
    reportCheck(ok, QStringLiteral("sequential palettes: monotonic luminance"), sequentialOk);
    if (!sequentialOk)
        printText(QStringLiteral("      non-monotonic sequential map: %1\n").arg(badSequential));
    reportCheck(ok, QStringLiteral("diverging palettes: light neutral center"), divergingOk);
    if (!divergingOk)
        printText(QStringLiteral("      non-centered diverging map: %1\n").arg(badDiverging));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
