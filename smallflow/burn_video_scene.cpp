/*
 * Turns project and nozzle geometry into the outline to draw, and fits that outline and the plume
 * mesh into the video frame. The outline comes first, since the mapping takes its extents from it.
 * With a port flow, x starts at the grain's head end and the nozzle field is shifted to match;
 * without one, the nozzle contour's own coordinates are used.
 */
#include "smallflow/burn_video_parts.h"

#include "engine/engine_profile.h"
#include "project/project_data.h"

#include <algorithm>

namespace thlm {

MotorOutline burnVideoOutline(const ProjectData& project, const PortFlowInstant* port, const NozzleContourSpec& nozzle)
{
    MotorOutline o;
    if (port) {
        const PortGeometry& g = port->geometry;
        const NozzleContourSpec contour = portContour(g);
        o.hasGrain = true;
        o.headClosure = true;
        o.caseRadius = g.outerRadius;
        o.throatX = contour.chamberLengthM;
        o.exitX = contour.chamberLengthM + contour.nozzleLengthM;
        o.exitRadius = 0.5 * contour.exitDiameterM;
        o.nozzleWall.push_back({g.grainLength, o.caseRadius});
        // Points up to the grain's end are dropped, as the wall already starts there at the case
        // radius.
        for (const ContourPoint& p : sampleUpperContour(contour, 60))
            if (p.first > g.grainLength)
                o.nozzleWall.push_back({p.first, p.second});
        double x = 0.0;
        for (const SolidGrainSegment& s : project.solid.segments)
            for (qint32 c = 0; c < s.count; ++c) {
                o.segments.push_back({x, x + s.lengthM, s.forwardEndBurning, s.aftEndBurning});
                x += s.lengthM;
            }
        if (!project.solid.segments.isEmpty())
            o.portRadius0 = 0.5 * project.solid.segments.first().coreDiameterM;
    } else {
        o.caseRadius = 0.5 * nozzle.chamberDiameterM;
        o.throatX = nozzle.chamberLengthM;
        o.exitX = nozzle.chamberLengthM + nozzle.nozzleLengthM;
        o.exitRadius = 0.5 * nozzle.exitDiameterM;
        for (const ContourPoint& p : sampleUpperContour(nozzle, 60))
            if (p.second < 0.999 * o.caseRadius || p.first > o.throatX) {
                if (o.nozzleWall.empty())
                    o.nozzleWall.push_back({p.first, o.caseRadius});
                o.nozzleWall.push_back({p.first, p.second});
            }
    }
    // Wall and closure thickness are drawing proportions of the case radius, not project data.
    o.wallThickness = 0.1 * o.caseRadius;
    o.closureLength = port ? 0.3 * o.caseRadius : 0.0;
    return o;
}

BurnVideoMapping burnVideoMapping(const MotorOutline& o, const PortFlowInstant* port, const NozzleContourSpec& nozzle,
                                  const FlowfieldMesh* plumeMesh, int width, int height, bool plain)
{
    BurnVideoMapping m;
    double xmin = port ? -o.closureLength : 0.0;
    double xmax = o.exitX;
    double rmax = o.caseRadius + o.wallThickness;
    if (port) {
        // The two throats coincide; the plume begins at the nozzle field's own exit column.
        m.shift = portContour(port->geometry).chamberLengthM - nozzle.chamberLengthM;
        // Looked up in the plume mesh's own coordinates, so the shift is not applied.
        if (plumeMesh)
            m.exitColumn = flowPictureColumnAt(*plumeMesh, nozzle.chamberLengthM + nozzle.nozzleLengthM);
    }
    if (plumeMesh)
        for (const FlowfieldMeshNode& node : plumeMesh->nodes) {
            xmin = std::min(xmin, node.x + m.shift);
            xmax = std::max(xmax, node.x + m.shift);
            rmax = std::max(rmax, node.r);
        }
    const double s = height / 1080.0;
    const double left = plain ? 0.0 : 48.0 * s;
    const double top = plain ? 0.0 : 128.0 * s;
    const double areaWidth = plain ? width : width - 96.0 * s;
    const double areaHeight = plain ? height : height - 128.0 * s - 196.0 * s;
    const double span = xmax - xmin;
    // The tighter direction wins, and the radius counts twice because the picture is mirrored. At
    // 1920 by 1080 with margins the area is 1824 by 756, so a 2 m span with a 0.3 m radius gives
    // min(1260, 912) = 912 pixels per metre.
    m.frame.scale = span > 0.0 && rmax > 0.0 ? std::min(areaHeight / (2.0 * rmax), areaWidth / span) : 1.0;
    m.frame.x0 = xmin;
    m.frame.px0 = left + (areaWidth - span * m.frame.scale) / 2.0;
    m.frame.axisY = top + areaHeight / 2.0;
    return m;
}

}  // namespace thlm
