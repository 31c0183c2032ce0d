/*
 * Finds which solved azimuthal cell layer each half of a slice through the vehicle's axis shows,
 * and words the answer for display. sampleSlice folds the requested angle into one half turn, maps
 * the second half back onto the solved side by mirroring, and has sampleHalf match each half to a
 * node plane or to the layer between two planes. The text methods only read that filled result, so
 * they depend on its ok flag. Separately, meshFinPresets turns the mesh's fin azimuths into
 * ready-made slice angles, using the same folding, and sliceEdgePoint cuts a segment with the
 * slice plane.
 */
#include "aero3d/slice_sampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace thlm::aero3d {

namespace {

// Absorbs the rounding of the degree to radian conversion, so that a slice asked for exactly at a
// node plane or fin is recognised as lying on it.
constexpr double kPlaneTolerance = 1e-9;  // rad

double degrees(double rad) { return rad * 180.0 / std::numbers::pi; }

// The node planes the half's solved azimuth lies on, or between, and the layer it shows.
bool sampleHalf(const Mesh& mesh, SliceSampling::Half& half)
{
    const int n = mesh.azimuthalCells;
    const std::vector<double>& angle = mesh.azimuths;
    const double phi = half.solvedAzimuthDeg * std::numbers::pi / 180.0;
    half.nodePlane = -1;
    for (int f = 0; f <= n; ++f)
        if (std::abs(angle[static_cast<size_t>(f)] - phi) <= kPlaneTolerance)
            half.nodePlane = f;
    // Strict comparisons are enough between planes, because an azimuth within the tolerance of a
    // plane has already been matched above.
    if (half.nodePlane < 0) {
        half.layer = -1;
        for (int k = 0; k < n; ++k)
            if (angle[static_cast<size_t>(k)] < phi && phi < angle[static_cast<size_t>(k) + 1])
                half.layer = k;
        if (half.layer < 0)
            return false;
    } else {
        const int f = half.nodePlane;
        half.onSymmetryPlane = f == 0 || f == n;
        half.interiorPlane = !half.onSymmetryPlane;
        // Layer k lies between planes k and k + 1, so plane f borders layer f on the increasing
        // side and f - 1 on the decreasing side. The clamp matters at the end planes, which have
        // one neighbour: with 12 layers, plane 0 always gives layer 0 and plane 12 always gives
        // layer 11.
        half.layer = std::clamp(half.side == ViewOptions::Increasing ? f : f - 1, 0, n - 1);
        for (size_t p = 0; p < mesh.finAzimuths.size(); ++p)
            if (std::abs(mesh.finAzimuths[p] - angle[static_cast<size_t>(f)]) <= kPlaneTolerance) {
                half.onFinPlane = true;
                half.finSet = p < mesh.finSets.size() ? mesh.finSets[p] : 0;
                break;
            }
        // Moves the sheet 2% of the layer's width away from the fin plate, towards the layer being
        // shown: a 15° layer gives +0.3° when the layer starts at the plane and -0.3° when it ends
        // there. On a symmetry plane the offset stays 0.
        if (half.onFinPlane && half.interiorPlane) {
            const double width = degrees(angle[static_cast<size_t>(half.layer) + 1] - angle[static_cast<size_t>(half.layer)]);
            half.offsetDeg = (half.layer == f ? 0.02 : -0.02) * width;
        }
    }
    half.layerFromDeg = degrees(angle[static_cast<size_t>(half.layer)]);
    half.layerToDeg = degrees(angle[static_cast<size_t>(half.layer) + 1]);
    return true;
}

QString halfText(const SliceSampling::Half& h)
{
    QString text = QStringLiteral("Half at %1: ").arg(sliceDegreesText(h.azimuthDeg));
    text += (h.mirrored ? QStringLiteral("the mirror image of the solved cells at %1") : QStringLiteral("the solved cells at %1"))
                .arg(sliceDegreesText(h.solvedAzimuthDeg));
    // Layers are stored from 0 but shown from 1.
    text += QStringLiteral(" (layer %1 of %2, %3 to %4)")
                .arg(h.layer + 1)
                .arg(h.layerCount)
                .arg(sliceDegreesText(h.layerFromDeg), sliceDegreesText(h.layerToDeg));
    if (h.nodePlane >= 0) {
        if (h.onSymmetryPlane) {
            text += h.onFinPlane ? QStringLiteral(", on the plane of symmetry and fin set %1's plane").arg(h.finSet + 1)
                                 : QStringLiteral(", on the plane of symmetry");
        } else {
            text += h.onFinPlane ? QStringLiteral(", on fin set %1's plane").arg(h.finSet + 1) : QStringLiteral(", on a plane of nodes");
            // Mirroring reverses the direction of azimuth.
            const bool increasing = (h.side == ViewOptions::Increasing) != h.mirrored;
            text += QStringLiteral(", the side facing %1 azimuth").arg(increasing ? QStringLiteral("increasing") : QStringLiteral("decreasing"));
        }
        // The sign is dropped because "into that layer" already tells the direction.
        if (h.offsetDeg != 0.0)
            text += QStringLiteral(", drawn %1° into that layer").arg(std::abs(h.offsetDeg), 0, 'f', 2);
    }
    return text + QStringLiteral(".");
}

QString halfShortText(const SliceSampling::Half& h)
{
    return QStringLiteral("%1 half: %2 %3 (layer %4/%5)")
        .arg(sliceDegreesText(h.azimuthDeg), h.mirrored ? QStringLiteral("mirror of solved") : QStringLiteral("solved"),
             sliceDegreesText(h.solvedAzimuthDeg))
        .arg(h.layer + 1)
        .arg(h.layerCount);
}

}  // namespace

QString sliceDegreesText(double deg) { return QString::number(deg, 'f', 1) + QStringLiteral("°"); }

double normalisedSliceAzimuthDeg(double deg)
{
    if (!std::isfinite(deg))
        return 0.0;
    // fmod keeps the sign of its argument, so -30 stays -30 and needs the added half turn to
    // become 150, while 270 gives 90 directly.
    double r = std::fmod(deg, 180.0);
    if (r < 0.0)
        r += 180.0;
    // A tiny negative remainder plus 180 can round to exactly 180, which would break the half-open
    // range.
    return r >= 180.0 ? 0.0 : r;
}

// sa and sb are the signed distances of the ends from the plane, and the crossing divides the
// segment in their ratio: distances 1 and -3 give t = 0.25. If both ends lie on the same side, the
// clamp returns the nearer end. A segment parallel to the plane returns a.
Vec3 sliceEdgePoint(const Vec3& a, const Vec3& b, double azimuthRad, double* fraction)
{
    const double c = std::cos(azimuthRad);
    const double s = std::sin(azimuthRad);
    const double sa = a.z * c - a.y * s;
    const double sb = b.z * c - b.y * s;
    double t = sa == sb ? 0.0 : sa / (sa - sb);
    // Written as a negated test so that NaN also becomes 0.
    if (!(t >= 0.0))
        t = 0.0;
    if (t > 1.0)
        t = 1.0;
    if (fraction)
        *fraction = t;
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

SliceSampling sampleSlice(const Mesh& mesh, const ViewOptions& options)
{
    SliceSampling s;
    const int n = mesh.azimuthalCells;
    // sampleHalf relies on this size check for its indexing. The early return leaves ok false.
    if (!mesh.ok || n < 1 || mesh.azimuths.size() != static_cast<size_t>(n) + 1)
        return s;
    const double a = normalisedSliceAzimuthDeg(options.sliceAzimuthDeg);
    s.azimuthDeg = a;
    s.first.azimuthDeg = a;
    s.first.solvedAzimuthDeg = a;
    s.second.azimuthDeg = a + 180.0;
    // The flow at azimuth 360° - x mirrors that at x, so the half at a + 180 takes its values from
    // 180 - a: a slice at 30° shows its 210° half from the cells at 150°.
    s.second.solvedAzimuthDeg = 180.0 - a;
    const int side = options.side == ViewOptions::Increasing ? ViewOptions::Increasing : ViewOptions::Decreasing;
    for (SliceSampling::Half* h : {&s.first, &s.second}) {
        h->layerCount = n;
        h->side = side;
        // Returns a fresh object so that a failure in the second half doesn't leave the first
        // half's data behind.
        if (!sampleHalf(mesh, *h))
            return SliceSampling{};
    }
    // At azimuth 0 the lower half of the pitch plane (180°) is itself solved.
    s.second.mirrored = s.second.nodePlane != n;
    s.ok = true;
    return s;
}

// One entry per half, the first led by the slice's own angle; empty without a solution. describe()
// joins the same entries into one paragraph.
QStringList SliceSampling::lines() const
{
    if (!ok)
        return {};
    return {QStringLiteral("Slice at %1. ").arg(sliceDegreesText(azimuthDeg)) + halfText(first), halfText(second)};
}

QString SliceSampling::describe() const
{
    if (!ok)
        return QStringLiteral("No solved mesh.");
    QString text = lines().join(QLatin1Char(' '));
    if (first.onSymmetryPlane || second.onSymmetryPlane)
        text += QStringLiteral(" On the plane of symmetry the other side is the mirror image and holds the same values.");
    if (first.offsetDeg != 0.0 || second.offsetDeg != 0.0)
        text += QStringLiteral(" A sheet on a fin's plane is drawn a little into the layer it shows, so the fin's own faces "
                               "stay visible; this offset is a drawing aid only.");
    text += QStringLiteral(" Each quad carries its cell's own value (Smooth: blended within the layer, never across a fin). "
                           "Between planes of nodes the corners are where the plane meets the cells' straight edges from one "
                           "node plane to the next.");
    return text;
}

QString SliceSampling::shortText() const
{
    if (!ok)
        return QStringLiteral("No solved mesh");
    return halfShortText(first) + QStringLiteral(";  ") + halfShortText(second);
}

std::vector<FinPreset> meshFinPresets(const Mesh& mesh)
{
    std::vector<FinPreset> presets;
    // Only planes with both an azimuth and a set number are used, since the two lists are read by
    // the same index.
    const size_t planes = std::min(mesh.finAzimuths.size(), mesh.finSets.size());
    // The ordered set visits each fin set once, in ascending number.
    const std::set<int> sets(mesh.finSets.begin(), mesh.finSets.begin() + static_cast<long>(planes));
    for (int set : sets) {
        std::vector<double> azimuths;
        for (size_t p = 0; p < planes; ++p) {
            if (mesh.finSets[p] != set)
                continue;
            const double phi = mesh.finAzimuths[p];
            azimuths.push_back(degrees(phi));
            // The same fin seen on the other half of the vehicle.
            if (phi > kPlaneTolerance && phi < std::numbers::pi - kPlaneTolerance)
                azimuths.push_back(360.0 - degrees(phi));
        }
        std::sort(azimuths.begin(), azimuths.end());
        for (size_t k = 0; k < azimuths.size(); ++k) {
            FinPreset p;
            p.finSet = set;
            p.fin = static_cast<int>(k) + 1;
            p.finCount = static_cast<int>(azimuths.size());
            p.azimuthDeg = azimuths[k];
            p.sliceAzimuthDeg = normalisedSliceAzimuthDeg(azimuths[k]);
            // A fin at 180° belongs here too: its slice angle folds to 0, and the second half of
            // that slice is the one at 180°.
            p.onOtherHalf = azimuths[k] >= 179.9999999;
            presets.push_back(p);
        }
    }
    // Needs the finished list, as the comparison runs across all sets. Fins at 45° and 225° both
    // fold to a slice at 45°, so both are marked.
    for (size_t i = 0; i < presets.size(); ++i)
        for (size_t j = 0; j < presets.size(); ++j)
            if (i != j && std::abs(presets[i].sliceAzimuthDeg - presets[j].sliceAzimuthDeg) <= 1e-7)
                presets[i].sharesPlane = true;
    return presets;
}

QString FinPreset::name() const
{
    return QStringLiteral("Fin set %1, fin %2 (%3)").arg(finSet + 1).arg(fin).arg(sliceDegreesText(azimuthDeg));
}

QString FinPreset::toolTip() const
{
    QString text = QStringLiteral("The slice at %1, in the plane of fin %2 of set %3 (at %4 on the whole vehicle). ")
                       .arg(sliceDegreesText(sliceAzimuthDeg))
                       .arg(fin)
                       .arg(finSet + 1)
                       .arg(sliceDegreesText(azimuthDeg));
    // For a fin at 225° the slice angle is 45°, so the text names the half at 225° and the solved
    // cells at 135°.
    if (onOtherHalf)
        text += QStringLiteral("The fin is on the slice's half at %1, drawn as the mirror image of the solved cells at %2. ")
                    .arg(sliceDegreesText(sliceAzimuthDeg + 180.0), sliceDegreesText(180.0 - sliceAzimuthDeg));
    else
        text += QStringLiteral("The fin is on the slice's half at %1, drawn from the solved cells there. ").arg(sliceDegreesText(sliceAzimuthDeg));
    if (sharesPlane)
        text += QStringLiteral("Another fin lies in the same plane, on the other half (with an even number of fins the "
                               "opposite fin lies in the same plane). ");
    return text + QStringLiteral("The side chooser picks which face of the fin plate is shown; the two faces are never averaged.");
}

}  // namespace thlm::aero3d
