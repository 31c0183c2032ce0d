/*
 * Turns mesh data and metadata text into short forms that self-tests can print or compare. The
 * three functions share no state, and each has a plain answer for input it cannot use: a question
 * mark, zero counts or the text unchanged.
 */
#include "app/selftests/flowfield/report_pieces.h"

#include "flowfield/euler/euler_connectivity.h"

namespace thlm {

QString plumeProbeText(const std::vector<FlowfieldMeshCell>& cells, int cellIndex, double exitX, double exitDiameter,
                       double exitRadius)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one. The
    // negated comparison also catches a NaN radius.
    if (cellIndex < 0 || static_cast<std::size_t>(cellIndex) >= cells.size() || !(exitRadius > 0.0))
        return QStringLiteral("?");
    const FlowfieldMeshCell& c = cells[static_cast<std::size_t>(cellIndex)];
    return QStringLiteral("(x-xE)/De=%1 r/rE=%2")
        .arg((c.x - exitX) / exitDiameter, 0, 'f', 2)
        .arg(c.r / exitRadius, 0, 'f', 2);
}

BoundaryFaceCounts countBoundaryFaces(const FlowfieldMesh& mesh)
{
    BoundaryFaceCounts counts;
    const EulerConnectivity connectivity = buildEulerConnectivity(mesh);
    if (!connectivity.valid)
        return counts;
    for (const EulerFace& face : connectivity.faces) {
        // A neighbour index of zero or more marks an interior face.
        if (face.neighbor >= 0)
            continue;
        switch (face.label) {
        case FlowfieldBoundaryLabel::Inlet: ++counts.inlet; break;
        case FlowfieldBoundaryLabel::Outlet: ++counts.outlet; break;
        case FlowfieldBoundaryLabel::Wall: ++counts.wall; break;
        case FlowfieldBoundaryLabel::Axis: ++counts.axis; break;
        case FlowfieldBoundaryLabel::Farfield: ++counts.farfield; break;
        default: ++counts.other; break;
        }
    }
    return counts;
}

QString textAfterSeparator(const QString& text)
{
    // "a | b" gives " | b".
    const qsizetype at = text.indexOf(QLatin1String(" | "));
    return at < 0 ? text : text.mid(at);
}

}  // namespace thlm
