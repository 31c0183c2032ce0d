// The mesh-quality table: where the shown mesh comes from, its size, plume domain, cell statistics,
// plume bands and verdict; or why there is no mesh.
#include "pages/flowfield_status/diagnostics_workspace.h"

#include "pages/flowfield_status/status_card_html.h"

#include <cmath>

namespace thlm {
namespace {

// NaN and infinity become "--", so a statistic that was never computed does not appear as a
// number.
QString generalOrMissing(double value, int digits)
{
    return std::isfinite(value) ? generalText(value, digits) : QStringLiteral("--");
}

// Condenses one band into a single cell of the table; the two ratios are the worst values in the
// band, not averages.
QString bandText(const FlowfieldMeshBandStats& band)
{
    return QStringLiteral("%1 cells, aspect %2, growth %3")
        .arg(QString::number(band.cellCount), fixedText(band.maxAspectRatio, 1), fixedText(band.maxGrowthRatio, 2));
}

}  // namespace

// Builds label and value pairs in display order. An invalid mesh ends the table after two rows, so
// everything below the early return may rely on a valid mesh.
QList<QStringList> flowfieldMeshQualityRows(const FlowfieldMesh& m)
{
    QList<QStringList> rows;
    const auto add = [&rows](const char* label, const QString& value) { rows.append(QStringList{QString::fromUtf8(label), value}); };
    if (!m.valid) {
        add("Source", QStringLiteral("Unavailable"));
        // The mesh's own status text, when it has one, is the reason shown for the missing mesh.
        add("Status", m.statusText.isEmpty() ? QStringLiteral("No mesh generated") : m.statusText);
        return rows;
    }
    add("Source", m.description.isEmpty() ? QStringLiteral("Structured axisymmetric mesh") : m.description);
    add("Cells", QStringLiteral("%1 x %2 (%3 total)")
                     .arg(QString::number(m.axialCells), QString::number(m.radialCells), QString::number(m.cells.size())));
    add("Nodes", QString::number(m.nodes.size()));
    add("Boundary edges", QString::number(m.boundaryEdges.size()));
    add("Domain preset", m.domainPreset.isEmpty() ? QStringLiteral("Custom") : m.domainPreset);
    // The second placeholder is filled with an empty string when the offset was not extended,
    // which leaves just the length in exit diameters.
    add("Upstream boundary offset", QStringLiteral("%1 De%2").arg(fixedText(m.upstreamAmbientOffsetExitDiam, 2),
                                                                  m.upstreamOffsetApplied ? QStringLiteral(" (extended)") : QString()));
    // An empty shape name drops all three farfield rows together, not only the name.
    if (!m.farfieldShapeName.isEmpty()) {
        add("Farfield shape", m.farfieldShapeName);
        add("Farfield clearance", formatNumberWithUnit(m.farfieldClearanceExitDiam, 4, QStringLiteral("De")));
        add("Farfield forcing risk", m.farfieldForcingRisk.isEmpty() ? QStringLiteral("--") : m.farfieldForcingRisk);
    }
    // Areas are held in square metres; the factor 1e6 turns them into square millimetres, so
    // 2.5e-6 m^2 is shown as 2.5 mm^2.
    add("Minimum cell area", formatNumberWithUnit(m.minAreaM2 * 1e6, 4, QStringLiteral("mm^2")));
    add("Maximum cell area", formatNumberWithUnit(m.maxAreaM2 * 1e6, 4, QStringLiteral("mm^2")));
    add("Maximum aspect ratio", generalOrMissing(m.maxAspectRatio, 4));
    // Availability is tested before the value: a multiblock mesh gets a sentence, while an
    // available but non-finite ratio still gets "--".
    add("Maximum growth ratio",
        m.growthRatioAvailable ? generalOrMissing(m.maxGrowthRatio, 4) : QStringLiteral("Unavailable for multiblock topology"));
    // Zero, a negative value and NaN all fail this test, so the row appears only when an anchor
    // was really set.
    if (m.plumeSeamFlareTangent > 0.0)
        add("Plume seam-flare anchor",
            QStringLiteral("%1 (downstream mesh-refinement placement)").arg(fixedText(m.plumeSeamFlareTangent, 3)));
    // The enum value is the array index, so plumeBands must stay in the order of
    // FlowfieldMeshBand. Without band diagnostics the four rows are left out.
    if (m.bandDiagnosticsAvailable) {
        add("Core band (jet core)", bandText(m.plumeBands[static_cast<std::size_t>(FlowfieldMeshBand::Core)]));
        add("Shear band (lip / shear layer)", bandText(m.plumeBands[static_cast<std::size_t>(FlowfieldMeshBand::Shear)]));
        add("Transition band", bandText(m.plumeBands[static_cast<std::size_t>(FlowfieldMeshBand::Transition)]));
        add("Farfield band (quiet)", bandText(m.plumeBands[static_cast<std::size_t>(FlowfieldMeshBand::Farfield)]));
    }
    add("Inverted cells", QString::number(m.invertedCells));
    add("Quality status", m.qualityOk ? QStringLiteral("OK") : QStringLiteral("Warning / blocking issue"));
    return rows;
}

}  // namespace thlm
