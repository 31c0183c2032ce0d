/*
 * Decides which rows the port form shows and turns the form's contents back into a segment. The
 * row flags and the points label are read from the segment alone. segmentWithPortForm copies the
 * old segment, writes the form over the copy and, when the kind changed, works out starting sizes
 * for the new kind. No state is kept between calls, and the old segment is never altered.
 */
#include "pages/solid/port_editor_rules.h"

#include "motors/solid/port_shape.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kOutlineStepRad = kPi / 90.0;  // 2 degrees

bool strictlyBetween(double v, double low, double high) { return v > low && v < high; }

} // namespace

PortEditorRows portEditorRows(const SolidGrainSegment& s)
{
    PortEditorRows rows;
    const bool star = s.port == SolidPortKind::Star;
    const bool finocyl = s.port == SolidPortKind::Finocyl;
    rows.points = star || finocyl;
    rows.tipDiameter = star || (finocyl && !solidPortSlotsThrough(s));
    rows.slotsThrough = finocyl;
    rows.finWidth = finocyl;
    rows.boreOffset = s.port == SolidPortKind::Moon;
    rows.importOutline = s.port == SolidPortKind::Custom;
    return rows;
}

QString portPointsLabel(const SolidGrainSegment& s)
{
    if (s.port == SolidPortKind::Finocyl)
        return solidPortSlotsThrough(s) ? QStringLiteral("Slots") : QStringLiteral("Fins");
    return QStringLiteral("Points");
}

SolidGrainSegment segmentWithPortForm(const SolidGrainSegment& old, const PortForm& form)
{
    SolidGrainSegment seg = old;
    seg.port = form.kind;
    seg.portPoints = form.points;
    seg.portTipDiameterM = form.tipDiameterM;
    seg.finWidthM = form.finWidthM;
    seg.coreOffsetM = form.boreOffsetM;
    seg.slotsThrough = form.kind == SolidPortKind::Finocyl && form.slotsThrough;

    // Once slots no longer run through, the tip diameter counts again, so one outside core and
    // outer is replaced: core 0.02 and outer 0.05 give 0.038.
    if (solidPortSlotsThrough(old) && !solidPortSlotsThrough(seg) &&
        !strictlyBetween(seg.portTipDiameterM, seg.coreDiameterM, seg.outerDiameterM))
        seg.portTipDiameterM = seg.coreDiameterM + 0.6 * (seg.outerDiameterM - seg.coreDiameterM);

    if (seg.port == old.port)
        return seg;
    // The points row belongs to the old kind (hidden for a circular port, showing 1 for no points):
    // the new kind's count starts from the segment's own.
    seg.portPoints = old.portPoints;
    // d stands in for a missing outer diameter in the sums below only; seg.outerDiameterM keeps
    // its value.
    const double d = seg.outerDiameterM > 0.0 ? seg.outerDiameterM : 0.05;
    if (!strictlyBetween(seg.coreDiameterM, 0.0, d))
        seg.coreDiameterM = 0.3 * d;
    const double core = seg.coreDiameterM;
    switch (seg.port) {
    case SolidPortKind::Star:
        if (seg.portPoints <= 2)
            seg.portPoints = 6;
        // More than 2 points keeps the cosine above 0. With 6 points, d 0.05 and core 0.02 the
        // mean is about 0.0365, under the cap of 0.04.
        seg.portTipDiameterM = std::min(0.8 * d, (d + core / std::cos(kPi / seg.portPoints)) / 2.0);
        break;
    case SolidPortKind::Finocyl: {
        if (seg.portPoints < 1 || seg.portPoints > 12)
            seg.portPoints = 4;
        seg.portTipDiameterM = core + 0.6 * (d - core);
        // sin(pi) would make a single fin's width 0, hence the 1.0. For core 0.02, 4 fins get
        // 0.005 and 12 fins about 0.00466.
        const double s = seg.portPoints == 1 ? 1.0 : std::sin(kPi / seg.portPoints);
        seg.finWidthM = std::min(0.9 * core * s, 0.25 * core);
        break;
    }
    case SolidPortKind::Custom: {
        // Traced from the old segment because seg.port is already Custom; under 3 points enclose
        // no area, so a 180-point circle of the core diameter takes over.
        PortOutline outline = solidPortOutline(old.coreDiameterM > 0.0 ? old : seg, kOutlineStepRad);
        if (outline.size() < 3) {
            outline.clear();
            const double r = core / 2.0;
            for (int i = 0; i < 180; ++i) {
                const double a = i * kOutlineStepRad;
                outline.append(QPointF(r * std::cos(a), r * std::sin(a)));
            }
        }
        seg.portPolygonM = outline;
        // The core becomes the diameter of the circle with the port's area, so the polygon has to
        // be stored first.
        seg.coreDiameterM = 2.0 * std::sqrt(solidPortInitialAreaM2(seg) / kPi);
        break;
    }
    case SolidPortKind::Moon:
        seg.coreOffsetM = (d - core) / 4.0;
        break;
    case SolidPortKind::Circular:
        break;
    }
    return seg;
}

} // namespace thlm
