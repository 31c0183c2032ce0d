/*
 * Builds and caches the burnback table of a port that is not circular: burning perimeter and port
 * area against web, the depth burned from the initial edge. buildTable picks the webs, has the
 * front lengths traced on a distance grid, thins the nodes and scales the perimeters until they
 * account for the propellant area known in closed form. The table's readers treat the perimeter as
 * linear between nodes and integrate that line exactly, so area and perimeter agree. Finished
 * tables sit in one map behind a mutex. solidPortFronts uses the same grid to return front pieces
 * of the whole section.
 */
#include "motors/solid/port_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <utility>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxNodes = 400;
// Both the number of intervals up to the web at which the front first touches the case and the
// index of that node; buildTable and thinNodes must agree on it.
constexpr int kContactNode = 1000;
constexpr int kMinCells = 1;
constexpr int kMaxCells = 4000;  // a custom port's grid then holds 16 million distances

QString cellsProblem(int cells)
{
    if (cells >= kMinCells && cells <= kMaxCells)
        return {};
    return QStringLiteral("the burnback grid needs %1 to %2 cells across the outer radius (got %3)")
        .arg(kMinCells).arg(kMaxCells).arg(cells);
}

// Distance from the centre to the farthest point of the port. The outer radius minus this is the
// web at first contact with the case. For a slot cut through, the corner distance exceeds the
// outer radius, and buildTable clamps the contact web to 0.
double portReach(const PortShape& shape, const SolidGrainSegment& segment)
{
    switch (shape.kind) {
    case SolidPortKind::Star:
        return shape.tipPoint.x;
    case SolidPortKind::Finocyl:
        return std::max(shape.coreRadiusM, std::hypot(shape.finReachM, 0.5 * segment.finWidthM));
    case SolidPortKind::Moon:
        return shape.boreOffsetM + shape.coreRadiusM;
    case SolidPortKind::Custom: {
        double reach = 0.0;
        for (const PortPoint& p : shape.polygon)
            reach = std::max(reach, std::hypot(p.x, p.y));
        return reach;
    }
    case SolidPortKind::Circular:
        break;
    }
    return shape.coreRadiusM;
}

// The largest distance from the port to the case circle: sampled, then refined by a
// golden-section search around the best sample.
double endWeb(const PortShape& shape)
{
    const double R = shape.outerRadiusM;
    const double s = shape.sectorRad;
    auto distanceAt = [&](double angle) {
        const PortPoint p = foldIntoSector(s, R * std::cos(angle), R * std::sin(angle));
        return portDistance(shape, p.x, p.y);
    };
    constexpr int kSamples = 4000;
    int bestK = 0;
    double best = -std::numeric_limits<double>::infinity();
    for (int k = 0; k <= kSamples; ++k) {
        // Sampling one sector is enough, as the others are mirror images of it.
        const double value = distanceAt(s * k / kSamples);
        if (value > best) {
            best = value;
            bestK = k;
        }
    }
    // The bracket spans the two neighbours of the best sample, clamped because that sample can be
    // an end of the sector.
    double a = s * std::max(bestK - 1, 0) / kSamples;
    double b = s * std::min(bestK + 1, kSamples) / kSamples;
    // With this ratio one inner point of the old bracket is an inner point of the new one, so each
    // step costs a single distance query. Eighty steps shrink the bracket by a factor of about
    // 2e-17.
    constexpr double kRatio = 0.6180339887498949;
    double c = b - kRatio * (b - a);
    double d = a + kRatio * (b - a);
    double fc = distanceAt(c);
    double fd = distanceAt(d);
    for (int step = 0; step < 80; ++step) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - kRatio * (b - a);
            fc = distanceAt(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + kRatio * (b - a);
            fd = distanceAt(d);
        }
    }
    // Including best keeps the result from falling below the samples if the bracket holds more
    // than one peak.
    return std::max({best, fc, fd});
}

// Keeps the nodes a straight line between kept neighbours cannot stand for; the tolerance
// doubles until at most kMaxNodes remain.
std::vector<int> thinNodes(const std::vector<double>& web, const std::vector<double>& perimeter)
{
    // Splits each interval at the node farthest from the straight line between its ends for as
    // long as that deviation exceeds the tolerance, with a stack instead of recursion. A largest
    // perimeter of 0.3 m starts at a tolerance of 1.5e-5 m.
    const int n = static_cast<int>(web.size());
    const int contact = std::min(kContactNode, n - 1);
    double largest = 0.0;
    for (double p : perimeter)
        largest = std::max(largest, p);
    double tolerance = 5e-5 * largest;
    std::vector<char> kept(n, 0);
    for (;;) {
        std::fill(kept.begin(), kept.end(), 0);
        // The two ends and the contact node are kept whatever the tolerance, so the change of
        // course at first contact is not smoothed over.
        kept[0] = kept[contact] = kept[n - 1] = 1;
        std::vector<std::pair<int, int>> stack = {{contact, n - 1}, {0, contact}};
        while (!stack.empty()) {
            const auto [a, b] = stack.back();
            stack.pop_back();
            if (b <= a + 1)
                continue;
            // When the contact web is 0, all nodes up to contact share web 0. Only the first and
            // the contact node survive there, which records a jump in perimeter at the start.
            const double width = web[b] - web[a];
            if (!(width > 0.0))
                continue;  // an interval of zero width yields no node
            int farthest = -1;
            double deviation = -1.0;
            for (int j = a + 1; j < b; ++j) {
                const double line = perimeter[a] + (perimeter[b] - perimeter[a]) * (web[j] - web[a]) / width;
                // Measured along the perimeter axis, not at right angles to the line, because the
                // readers interpolate the perimeter at a given web.
                const double off = std::fabs(perimeter[j] - line);
                if (off > deviation) {
                    deviation = off;
                    farthest = j;
                }
            }
            if (farthest >= 0 && deviation > tolerance) {
                kept[farthest] = 1;
                stack.push_back({farthest, b});
                stack.push_back({a, farthest});
            }
        }
        const int count = static_cast<int>(std::count(kept.begin(), kept.end(), 1));
        // A tolerance of 0 cannot grow by doubling, so the loop must end there whatever the count.
        if (count <= kMaxNodes || !(tolerance > 0.0))
            break;
        tolerance *= 2.0;
    }
    std::vector<int> nodes;
    for (int k = 0; k < n; ++k)
        if (kept[k])
            nodes.push_back(k);
    return nodes;
}

// Refusals come back as a message in a table without nodes. The circular port has to be refused
// here because checkSolidPortShape passes it untested.
SolidPortTable buildTable(const SolidGrainSegment& segment, int cells)
{
    SolidPortTable table;
    table.gridCells = cells;
    QList<QString> problems;
    checkSolidPortShape(segment, QStringLiteral("port"), problems);
    if (segment.port == SolidPortKind::Circular)
        problems.append(QStringLiteral("a circular port burns back in closed form, not by a table"));
    if (!std::isfinite(segment.outerDiameterM) || !(segment.outerDiameterM > 0.0))
        problems.append(QStringLiteral("the outer diameter must be above 0"));
    if (const QString cellText = cellsProblem(cells); !cellText.isEmpty())
        problems.append(cellText);
    if (!problems.isEmpty()) {
        table.message = problems.join(QStringLiteral("; "));
        return table;
    }

    const PortShape shape = buildPortShape(segment);
    const double R = shape.outerRadiusM;
    table.caseAreaM2 = kPi * R * R;
    table.contactWebM = std::max(0.0, R - portReach(shape, segment));
    table.endWebM = endWeb(shape);

    std::vector<double> web = {0.0};
    for (int i = 1; i <= kContactNode; ++i)
        web.push_back(table.contactWebM * i / kContactNode);
    const double beyond = table.endWebM - table.contactWebM;
    // Webs up to contact are evenly spaced. Beyond it the cosine crowds them at both ends, just
    // after contact and just before burnout: j = 1 lies about 2.5e-6 of the way along and j = 500
    // halfway. A remainder within rounding of 0 gets no nodes.
    if (beyond > 1e-9 * R) {
        for (int j = 1; j <= kContactNode; ++j)
            web.push_back(table.contactWebM + beyond * (1.0 - std::cos(j * kPi / kContactNode)) / 2.0);
    }
    // Puts the last node exactly on the end web, free of rounding, also when no nodes were added
    // beyond contact.
    web.back() = table.endWebM;
    const int n = static_cast<int>(web.size());

    // Web 0 is left out because its perimeter comes from the closed form, so traced[i - 1] belongs
    // to web[i].
    std::vector<double> levels(web.begin() + 1, web.end());
    // The last front is traced slightly before the end web, where it has not yet shrunk away.
    // Stepping back by at most half the last interval keeps the levels in ascending order.
    levels.back() = table.endWebM - std::min(0.5 * (web[n - 1] - web[n - 2]), 1e-7 * R);

    const PortDistanceGrid grid = fillPortDistanceGrid(shape, cells);
    const std::vector<double> traced = tracePortFrontLengths(grid, levels);

    std::vector<double> perimeter(n);
    perimeter[0] = solidPortInitialPerimeterM(segment);
    // The grid covers one sector, so its lengths are multiplied up to the whole section.
    for (int i = 1; i < n; ++i)
        perimeter[i] = shape.copies * traced[i - 1];

    for (int k : thinNodes(web, perimeter)) {
        table.webM.push_back(web[k]);
        table.perimeterM.push_back(perimeter[k]);
    }
    const double initialArea = solidPortInitialAreaM2(segment);
    const double propellantArea = table.caseAreaM2 - initialArea;
    double integral = 0.0;
    // The trapezoid rule is exact for a perimeter that is linear between nodes, which is how the
    // readers treat it. It runs over the kept nodes, so the scaling below also makes up for what
    // thinning changed.
    for (size_t k = 0; k + 1 < table.webM.size(); ++k)
        integral += 0.5 * (table.perimeterM[k] + table.perimeterM[k + 1]) * (table.webM[k + 1] - table.webM[k]);
    if (!(integral > 0.0) || !(propellantArea > 0.0) || !std::isfinite(integral)) {
        table.message = QStringLiteral("the burnback gave no burning perimeter");
        return table;
    }
    // Relative error of the traced burnback before scaling: an integral of 0.00501 against a
    // propellant area of 0.005 gives 0.002. After scaling, burning from web 0 to the end web
    // consumes exactly the propellant area, up to rounding.
    table.closure = integral / propellantArea - 1.0;
    const double scale = propellantArea / integral;
    for (double& p : table.perimeterM)
        p *= scale;
    table.portAreaM2.push_back(initialArea);
    for (size_t k = 0; k + 1 < table.webM.size(); ++k)
        table.portAreaM2.push_back(table.portAreaM2.back()
                                   + 0.5 * (table.perimeterM[k] + table.perimeterM[k + 1])
                                         * (table.webM[k + 1] - table.webM[k]));
    // Replaces the running sum, which carries rounding, with the exact case area.
    table.portAreaM2.back() = table.caseAreaM2;
    return table;
}

// Numbers in the cache key are ordered totally (NaN after every number), so a stray NaN in a
// field the port kind does not use cannot break the map's ordering.
int compareNumbers(double a, double b)
{
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    if (nanA || nanB)
        return nanA == nanB ? 0 : (nanA ? 1 : -1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A port field that affects the table has to appear here, in the comparison and in portKey;
// otherwise two different ports would be given the same table.
struct SolidPortKey {
    int kind = 0;
    double outerDiameterM = 0.0;
    double coreDiameterM = 0.0;
    int portPoints = 0;
    double portTipDiameterM = 0.0;
    double finWidthM = 0.0;
    double coreOffsetM = 0.0;
    bool slotsThrough = false;
    std::vector<PortPoint> outline;

    bool operator<(const SolidPortKey& other) const
    {
        if (kind != other.kind)
            return kind < other.kind;
        if (int c = compareNumbers(outerDiameterM, other.outerDiameterM)) return c < 0;
        if (int c = compareNumbers(coreDiameterM, other.coreDiameterM)) return c < 0;
        if (portPoints != other.portPoints) return portPoints < other.portPoints;
        if (int c = compareNumbers(portTipDiameterM, other.portTipDiameterM)) return c < 0;
        if (int c = compareNumbers(finWidthM, other.finWidthM)) return c < 0;
        if (int c = compareNumbers(coreOffsetM, other.coreOffsetM)) return c < 0;
        if (slotsThrough != other.slotsThrough) return slotsThrough < other.slotsThrough;
        // Points decide first and length last, so an outline that is the beginning of a longer one
        // sorts before it.
        const size_t common = std::min(outline.size(), other.outline.size());
        for (size_t k = 0; k < common; ++k) {
            if (int c = compareNumbers(outline[k].x, other.outline[k].x)) return c < 0;
            if (int c = compareNumbers(outline[k].y, other.outline[k].y)) return c < 0;
        }
        return outline.size() < other.outline.size();
    }
};

SolidPortKey portKey(const SolidGrainSegment& segment)
{
    SolidPortKey key;
    key.kind = static_cast<int>(segment.port);
    key.outerDiameterM = segment.outerDiameterM;
    key.coreDiameterM = segment.coreDiameterM;
    key.portPoints = segment.portPoints;
    key.portTipDiameterM = segment.portTipDiameterM;
    key.finWidthM = segment.finWidthM;
    key.coreOffsetM = segment.coreOffsetM;
    key.slotsThrough = segment.slotsThrough;
    // Copied only for a custom port, so a polygon left in a segment of another kind does not cause
    // a second table.
    if (segment.port == SolidPortKind::Custom)
        key.outline = portPoints(segment.portPolygonM);
    return key;
}

} // namespace

// Index of the interval whose lower node is the last one at or below web, clamped to the first and
// last intervals. For nodes 0, 1, 3 a web of 1 gives 1, and a web of 3 also gives 1 through the
// clamp. Of two nodes at the same web the later one wins, so a jump at web 0 reads as its value
// after the jump.
int SolidPortTable::pieceAt(double web) const
{
    const int n = static_cast<int>(webM.size());
    if (n < 2)
        return 0;
    const int atOrBelow = static_cast<int>(std::upper_bound(webM.begin(), webM.end(), web) - webM.begin());
    return std::clamp(atOrBelow - 1, 0, n - 2);
}

double SolidPortTable::perimeterAt(double web) const
{
    const size_t n = std::min(webM.size(), perimeterM.size());
    // Past the last node the propellant is gone and nothing burns; at the last node itself the
    // stored value still counts.
    if (n < 2 || web > webM[n - 1])
        return 0.0;
    const int i = std::min(pieceAt(web), static_cast<int>(n) - 2);
    const double width = webM[i + 1] - webM[i];
    if (!(width > 0.0))
        return perimeterM[i];
    return perimeterM[i] + (perimeterM[i + 1] - perimeterM[i]) * (web - webM[i]) / width;
}

double SolidPortTable::portAreaAt(double web) const
{
    // A table that carries a message can have empty vectors or vectors of unequal length, so only
    // the common length is read.
    const size_t n = std::min({webM.size(), perimeterM.size(), portAreaM2.size()});
    if (n <= 1)
        return portAreaM2.empty() ? 0.0 : portAreaM2.front();
    if (web > webM[n - 1])
        return portAreaM2[n - 1];
    const int i = std::min(pieceAt(web), static_cast<int>(n) - 2);
    const double width = webM[i + 1] - webM[i];
    const double d = web - webM[i];
    const double slope = (width > 0.0) ? (perimeterM[i + 1] - perimeterM[i]) / width : 0.0;
    // Integral of the linear perimeter from the lower node. With 0.1 m rising to 0.2 m over 0.01
    // m, d = 0.005 has slope 10 and adds 0.005 * 0.125 = 0.000625 m2.
    return portAreaM2[i] + d * (perimeterM[i] + 0.5 * d * slope);
}

double SolidPortTable::sliverFraction() const
{
    const double propellant = caseAreaM2 - (portAreaM2.empty() ? 0.0 : portAreaM2.front());
    if (!(propellant > 0.0))
        return 0.0;
    // The share of the propellant still unburned when the front first touches the case.
    return (caseAreaM2 - portAreaAt(contactWebM)) / propellant;
}

// Memory that runs out and a grid worker that cannot start are thrown on to the caller, never
// made the port's message: they say nothing of the port, and nothing is cached for them.
SolidPortTable computeSolidPortTable(const SolidGrainSegment& segment, int cells)
{
    return buildTable(segment, cells);
}

// The lock is not held while a table is built, so other ports are not kept waiting. Two threads
// that miss the same key both build it and the later result replaces the earlier, equal one.
// Refused ports are cached with their message too.
std::shared_ptr<const SolidPortTable> solidPortTable(const SolidGrainSegment& segment)
{
    static std::mutex cacheMutex;
    static std::map<SolidPortKey, std::shared_ptr<const SolidPortTable>> cache;
    SolidPortKey key = portKey(segment);
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        const auto found = cache.find(key);
        if (found != cache.end())
            return found->second;
    }
    // The key holds no cell count, so only tables built with this fixed count may enter the cache.
    auto table = std::make_shared<const SolidPortTable>(buildTable(segment, kSolidPortTableCells));
    std::lock_guard<std::mutex> lock(cacheMutex);
    // Clears the whole map once it holds 65 tables. Callers keep theirs alive through the shared
    // pointer.
    if (cache.size() > 64)
        cache.clear();
    cache[std::move(key)] = table;
    return table;
}

// The result has one entry per web, in the caller's order; all entries stay empty when the port,
// the outer diameter or the cell count is refused.
std::vector<std::vector<FrontSegment>> solidPortFronts(const SolidGrainSegment& segment,
                                                       const std::vector<double>& webs, int cells)
{
    std::vector<std::vector<FrontSegment>> fronts(webs.size());
    QList<QString> problems;
    checkSolidPortShape(segment, QStringLiteral("port"), problems);
    if (!problems.isEmpty() || !(segment.outerDiameterM > 0.0) || !std::isfinite(segment.outerDiameterM)
        || webs.empty() || !cellsProblem(cells).isEmpty())
        return fronts;
    // Memory that runs out and a grid worker that cannot start go on to the caller, whose drawing
    // then ends as its memory does: empty fronts would draw as a refused port.
    const PortShape shape = buildPortShape(segment);
    // Webs are traced in ascending order, and order leads each result back to its place. Webs of
    // 3, 1 and 2 mm give the order 1, 2, 0, so traced[0] ends up in fronts[1].
    std::vector<size_t> order(webs.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return webs[a] < webs[b]; });
    std::vector<double> levels;
    for (size_t k : order)
        levels.push_back(webs[k]);
    const PortDistanceGrid grid = fillPortDistanceGrid(shape, cells);
    std::vector<std::vector<FrontSegment>> traced(levels.size());
    tracePortFronts(grid, levels, [&](int level, const FrontSegment& piece) { traced[level].push_back(piece); });
    for (size_t k = 0; k < order.size(); ++k) {
        std::vector<FrontSegment>& out = fronts[order[k]];
        if (shape.copies <= 1) {
            out = std::move(traced[k]);
            continue;
        }
        // Each turn covers two sectors, the traced one and its mirror image. A five-point star has
        // 10 copies and makes 5 turns of 72 degrees.
        for (int g = 0; g < shape.copies / 2; ++g) {
            const double angle = 2.0 * g * shape.sectorRad;
            const double c = std::cos(angle), s = std::sin(angle);
            auto rotate = [&](double x, double y, double& rx, double& ry) {
                rx = c * x - s * y;
                ry = s * x + c * y;
            };
            for (const FrontSegment& piece : traced[k]) {
                FrontSegment a, b;
                rotate(piece.x1, piece.y1, a.x1, a.y1);
                rotate(piece.x2, piece.y2, a.x2, a.y2);
                // Negating y before the rotation mirrors the piece across the sector's lower edge.
                rotate(piece.x1, -piece.y1, b.x1, b.y1);
                rotate(piece.x2, -piece.y2, b.x2, b.y2);
                out.push_back(a);
                out.push_back(b);
            }
        }
    }
    return fronts;
}

} // namespace thlm
