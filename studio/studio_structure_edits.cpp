// Structural edits of the studio vehicle: add, duplicate, remove and reorder list parts, and set or
// reset a fin outline. New parts take sizes from the vehicle around them so that it usually builds.
#include "studio/studio_document.h"

#include <algorithm>
#include <cmath>

namespace thlm::studio {

namespace {

PartId idOf(PartKind kind, int index)
{
    return {static_cast<qint32>(kind), index};
}

// Gives the diameter at the forward end of place index, by the same rule as the names in the tree:
// tubes pass the diameter on and only a positive aft diameter changes it. With a 0.10 m body and
// aft diameters 0 and 0.08, place 1 gives 0.10 and place 2, the aft end, gives 0.08.
double diameterAhead(const VehicleInputs& v, int index)
{
    double d = v.bodyDiameterM;
    for (int k = 0; k < index && k < v.body.size(); ++k)
        if (v.body[k].aftDiameterM > 0.0)
            d = v.body[k].aftDiameterM;
    return d;
}

// These kinds live in lists. The nose, motor and launch guides exist once each and cannot be
// added, copied, removed or moved.
bool isListKind(const PartId& id)
{
    const PartKind kind = static_cast<PartKind>(id.kind);
    return kind == PartKind::BodySection || kind == PartKind::FinSet || kind == PartKind::Mass;
}

// Fuzzy equality of two coordinates, as QPointF compares them.
bool sameCoordinate(double a, double b)
{
    // Next to zero a relative test would fail for every nonzero partner, as the smaller size is 0,
    // so a fixed tolerance is used.
    if (a == 0.0 || b == 0.0)
        return std::fabs(a - b) <= 1e-12;
    // The allowed difference scales with the smaller value. For 0.1, a difference of 1e-14 gives
    // 0.01, which is under 0.1 and counts as equal, while 1e-12 gives 1 and does not.
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

}  // namespace

bool Document::addBodySection(int index, bool transition, PartId* added, QString* error)
{
    VehicleInputs& v = vehicle();
    // An index equal to the size is valid and adds the section at the aft end.
    if (index < 0 || index > v.body.size())
        return refuse(error, QStringLiteral("There is no such place in the body."));
    const double d = diameterAhead(v, index);
    VehicleBodySection section;
    // On a 0.10 m body a transition is 0.10 m long and narrows to 0.08 m, and a tube is 0.20 m
    // long with an aft diameter of 0, which keeps the diameter ahead.
    section.lengthM = transition ? d : 2.0 * d;
    section.aftDiameterM = transition ? 0.8 * d : 0.0;
    v.body.insert(index, section);
    // sustainerBodySections counts the sections ahead of the stage joint. With a count of 2,
    // inserting at 1 makes it 3, so the joint stays between the same two sections. Inserting at 2
    // puts the new section behind the joint and leaves the count alone.
    Stage2Inputs& stage2 = project.flight.stage2;
    if (stage2.enabled && index < stage2.sustainerBodySections)
        ++stage2.sustainerBodySections;
    if (added)
        *added = idOf(PartKind::BodySection, index);
    commit(transition ? QStringLiteral("Transition added") : QStringLiteral("Tube added"), QString());
    return true;
}

bool Document::addFinSet(PartId* added, QString* error)
{
    VehicleInputs& v = vehicle();
    if (v.body.isEmpty())
        return refuse(error, QStringLiteral("Fins need a body section to sit on."));
    VehicleFinSet set;
    if (v.fins.isEmpty()) {
        const double d = v.bodyDiameterM;
        set.count = 3;
        set.rootChordM = 2.0 * d;
        set.tipChordM = d;
        set.spanM = d;
        set.sweepM = d;
        set.thicknessM = 0.003;
        set.edge = FinEdge::Rounded;
    } else {
        const VehicleFinSet& last = v.fins.back();
        set = last;
        // Lengths shrink to three quarters, so the planform area, and with it the mass at the same
        // thickness, shrinks to 0.75 * 0.75 = 0.5625. The outline is dropped because these
        // trapezoid fields are not used while a set has one.
        set.rootChordM *= 0.75;
        set.tipChordM *= 0.75;
        set.spanM *= 0.75;
        set.sweepM *= 0.75;
        set.massKg *= 0.5625;
        set.outline.clear();
        const double c = last.rootChordM;
        const double w = last.sweepM;
        const double a = last.aftOffsetM + c;
        const double c1 = set.rootChordM;
        const double t1 = set.tipChordM;
        const double w1 = set.sweepM;
        // Offsets run forward from the aft end to the root trailing edge, so a is where the last
        // set's root begins. With a chord of 0.20 and an offset of 0, a is 0.20 and the new offset
        // is 0.20 + 0.075 = 0.275, a gap of half the new chord.
        set.aftOffsetM = a + 0.5 * c1;
        if (build.ok) {
            // A wider gap is preferred, but only if the new root leading edge stays aft of the
            // nose. With chord 0.20, tip 0.10 and sweep 0.10 the candidate is 0.20 + 1.05 * (0.20
            // + 0.15) = 0.5675. A 1.5 m vehicle with a 0.3 m nose takes it, as 0.7825 is left. A
            // 1.0 m one has 0.2825 left and keeps 0.275.
            const double candidate = a + 1.05 * (std::max(c, 2.0 * w) + std::max(c1, 2.0 * std::fabs(w1 + t1 - c1)));
            if (build.geometry.lengthM - candidate - c1 > v.nose.lengthM)
                set.aftOffsetM = candidate;
        }
    }
    // Appending can move the list's storage, so it comes after the last use of the reference to
    // the previous set.
    v.fins.append(set);
    if (added)
        *added = idOf(PartKind::FinSet, static_cast<int>(v.fins.size()) - 1);
    commit(QStringLiteral("Fin set added"), QString());
    return true;
}

bool Document::addMass(PartId* added, QString* /*error*/)
{
    VehicleInputs& v = vehicle();
    VehicleMassItem item;
    item.name = QStringLiteral("Mass");
    // Without a successful build the total length is not known, so the mass goes to the base of
    // the nose instead of the middle of the vehicle.
    item.stationM = build.ok ? 0.5 * build.geometry.lengthM : v.nose.lengthM;
    v.masses.append(item);
    if (added)
        *added = idOf(PartKind::Mass, static_cast<int>(v.masses.size()) - 1);
    commit(QStringLiteral("Mass added"), QString());
    return true;
}

bool Document::duplicate(const PartId& id, PartId* added, QString* error)
{
    VehicleInputs& v = vehicle();
    if (!isListKind(id))
        return refuse(error, QStringLiteral("Only body sections, fin sets and masses can be duplicated."));
    if (!contains(id))
        return refuse(error, QStringLiteral("That part is no longer in the vehicle."));
    PartId result;
    switch (static_cast<PartKind>(id.kind)) {
    case PartKind::Mass:
        // The element is copied into a temporary first, so the argument does not refer into the
        // list that is growing.
        v.masses.append(VehicleMassItem(v.masses[id.index]));
        result = idOf(PartKind::Mass, static_cast<int>(v.masses.size()) - 1);
        break;
    case PartKind::FinSet:
        v.fins.append(VehicleFinSet(v.fins[id.index]));
        result = idOf(PartKind::FinSet, static_cast<int>(v.fins.size()) - 1);
        break;
    default: {
        const int k = id.index;
        // A copied section goes directly aft of its original, since order sets the shape of the
        // body, whereas masses and fin sets go to the end of their lists. The stage count follows
        // the rule of addBodySection for the new place k + 1.
        v.body.insert(k + 1, VehicleBodySection(v.body[k]));
        Stage2Inputs& stage2 = project.flight.stage2;
        if (stage2.enabled && k + 1 < stage2.sustainerBodySections)
            ++stage2.sustainerBodySections;
        result = idOf(PartKind::BodySection, k + 1);
        break;
    }
    }
    if (added)
        *added = result;
    commit(QStringLiteral("Duplicated"), QString());
    return true;
}

bool Document::canRemove(const PartId& id) const
{
    return isListKind(id) && contains(id);
}

bool Document::remove(const PartId& id, QString* error)
{
    VehicleInputs& v = vehicle();
    if (!isListKind(id))
        return refuse(error, QStringLiteral("The vehicle always has its nose, its motor and its launch guides entry; "
                                            "set the guides to None instead."));
    if (!contains(id))
        return refuse(error, QStringLiteral("That part is no longer in the vehicle."));
    // The name is taken before the removal, because afterwards the index belongs to the next part
    // or to none.
    QString name;
    switch (static_cast<PartKind>(id.kind)) {
    case PartKind::Mass:
        name = massItemName(v, id.index);
        v.masses.removeAt(id.index);
        break;
    case PartKind::FinSet:
        name = finSetName(id.index);
        v.fins.removeAt(id.index);
        break;
    default: {
        name = bodySectionName(v, id.index);
        v.body.removeAt(id.index);
        Stage2Inputs& stage2 = project.flight.stage2;
        // Removing a section ahead of the joint lowers the count by one, which keeps the joint in
        // front of the same section.
        if (stage2.enabled && id.index < stage2.sustainerBodySections)
            --stage2.sustainerBodySections;
        break;
    }
    }
    commit(name + QStringLiteral(" removed"), QString());
    return true;
}

bool Document::canMove(const PartId& id, int step) const
{
    if (!isListKind(id) || !contains(id) || (step != 1 && step != -1))
        return false;
    // The neighbour must exist too, so the first part cannot move forward and the last cannot move
    // aft.
    return contains({id.kind, id.index + step});
}

bool Document::move(const PartId& id, int step, PartId* moved, QString* error)
{
    if (!canMove(id, step))
        return refuse(error, QStringLiteral("That part cannot move further."));
    VehicleInputs& v = vehicle();
    const int to = id.index + step;
    QString text;
    switch (static_cast<PartKind>(id.kind)) {
    case PartKind::BodySection:
        // The text is made before the swap, because an unnamed section is named from the diameters
        // ahead of it and could read differently afterwards.
        text = bodySectionName(v, id.index) + (step >= 0 ? QStringLiteral(" moved aft") : QStringLiteral(" moved forward"));
        v.body.swapItemsAt(id.index, to);
        break;
    case PartKind::FinSet:
        text = finSetName(id.index) + QStringLiteral(" reordered");
        v.fins.swapItemsAt(id.index, to);
        break;
    default:
        text = massItemName(v, id.index) + QStringLiteral(" reordered");
        v.masses.swapItemsAt(id.index, to);
        break;
    }
    if (moved)
        *moved = {id.kind, to};
    commit(text, QString());
    return true;
}

// An empty list of points resets the set to its trapezoid. As in setProperty, false with a cleared
// error text means that nothing changed.
bool Document::setFinOutline(const PartId& id, const std::vector<QPointF>& points, QString* error)
{
    if (static_cast<PartKind>(id.kind) != PartKind::FinSet || !contains(id))
        return refuse(error, QStringLiteral("That part is not a fin set of the vehicle."));
    for (const QPointF& p : points)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return refuse(error, QStringLiteral("Every outline point needs two numbers."));
    VehicleFinSet& set = vehicle().fins[id.index];
    // Lists of different length always count as a change. Two empty ones count as the same, so
    // resetting a set that is already a trapezoid makes no commit.
    if (static_cast<size_t>(set.outline.size()) == points.size()) {
        bool same = true;
        for (size_t i = 0; i < points.size() && same; ++i)
            same = sameCoordinate(set.outline[static_cast<int>(i)].x(), points[i].x())
                   && sameCoordinate(set.outline[static_cast<int>(i)].y(), points[i].y());
        if (same) {
            if (error)
                error->clear();
            return false;
        }
    }
    // The last point's x is the root chord, and it must be read before the outline is replaced.
    // The stored offset runs to the root trailing edge, so it takes up the change in chord and the
    // leading edge stays put: from chord 0.20 to 0.25, an offset of 0.10 becomes 0.05, and both
    // add up to 0.30.
    const double r0 = set.outline.isEmpty() ? set.rootChordM : set.outline.back().x();
    const double r1 = points.empty() ? set.rootChordM : points.back().x();
    set.aftOffsetM += r0 - r1;
    set.outline = QList<QPointF>(points.begin(), points.end());
    QString text = points.empty() ? QStringLiteral("Fin set %1 reset to its trapezoid").arg(id.index + 1)
                                  : QStringLiteral("Fin set %1 outline edited (%2 points)")
                                        .arg(id.index + 1)
                                        .arg(points.size());
    if (r0 != r1) {
        // The station is read from the build before commit() runs, so it is the place the edit has
        // just preserved.
        if (build.ok && id.index < build.geometry.fins.size())
            text += QStringLiteral("; root leading edge kept at station %1")
                        .arg(formatValue(PropertyKind::Length, build.geometry.fins[id.index].rootLeadingEdgeM));
        else
            text += QStringLiteral("; root leading edge kept where it was");
    }
    commit(text, QString());
    return true;
}

}  // namespace thlm::studio
