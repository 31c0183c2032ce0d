#include "aero3d/aero3d_mesh.h"

#include "aero3d/mesh_fins.h"
#include "aero3d/mesh_spacing.h"
#include "aero3d/run_memory.h"
#include "aero3d/worker_group.h"
#include "project/fin_outline.h"
#include "smallflow/body_flow.h"
#include "vehicle/vehicle_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <utility>

namespace thlm::aero3d {

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// r(x): 0 ahead of the nose, the base radius behind the base, linear between the stations.
double radiusAt(const BodyProfile& body, double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= body.length)
        return body.radius.back();
    const auto it = std::upper_bound(body.x.begin(), body.x.end(), x);
    if (it == body.x.begin())
        return body.radius.front();
    if (it == body.x.end())
        return body.radius.back();
    const size_t k = static_cast<size_t>(it - body.x.begin());
    const double x0 = body.x[k - 1];
    const double x1 = body.x[k];
    const double t = x1 > x0 ? (x - x0) / (x1 - x0) : 0.0;
    return body.radius[k - 1] + t * (body.radius[k] - body.radius[k - 1]);
}

// Sorted stations with those within tol of the last kept merged into it.
std::vector<double> mergedStations(std::vector<double> stations, double tol)
{
    std::sort(stations.begin(), stations.end());
    std::vector<double> kept;
    for (double s : stations)
        if (kept.empty() || std::abs(s - kept.back()) >= tol)
            kept.push_back(s);
    return kept;
}

int nodeWithin(const std::vector<double>& nodes, double value, double tol)
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (std::abs(nodes[i] - value) < tol)
            return static_cast<int>(i);
    return -1;
}

QString mm2(double areaM2)
{
    return QString::number(areaM2 * 1e6, 'f', 0);
}

class Builder {
public:
    Builder(const BodyProfile& body, const std::vector<VehicleFinPlaced>& fins, const MeshSettings& s)
        : body_(body), fins_(fins), s_(s)
    {
    }

    Mesh run();

private:
    bool refuse(const QString& text)
    {
        mesh_.ok = false;
        mesh_.message = text;
        return false;
    }
    bool checkInput();
    bool checkSize();
    bool finRows();
    bool columns();
    bool shear();
    bool azimuths();
    void wakeCore();
    bool plates();
    void nodes();
    void cells();
    void faces();
    bool volumes();
    void summary();

    int outerNode(int i, int j, int m) const { return i + (nx_ + 1) * (j + (nr_ + 1) * m); }
    int coreNode(int i, int j, int m) const
    {
        if (j == nc_)
            return outerNode(i, 0, m);
        return outerNodes_ + (i - ib_) + (nb_ + 1) * (j + nc_ * m);
    }
    int outerCell(int i, int j, int k) const { return i + nx_ * (j + nr_ * k); }
    int coreCell(int i, int j, int k) const { return nx_ * nr_ * nphi_ + (i - ib_) + nb_ * (j + nc_ * k); }
    double eta(int i, int j) const { return heights_[static_cast<size_t>(i) * (nr_ + 1) + j]; }
    Mesh::Face face(std::array<int, 4> nodes, int owner, int neighbour, FaceKind kind, int tag, bool exit = false) const;

    const BodyProfile& body_;
    const std::vector<VehicleFinPlaced>& fins_;
    const MeshSettings& s_;
    Mesh mesh_;

    double length_ = 0.0, rBase_ = 0.0, rMax_ = 0.0, far_ = 0.0, h_ = 0.0;
    std::vector<FinRecord> records_;
    double bMax_ = 0.0;
    int finRows_ = 0;  // W, 0 without records
    std::vector<int> finRowShares_;
    std::vector<double> spanStations_;
    std::vector<double> xs_;  // x nodes
    std::vector<double> shift_, shiftSpan_;
    std::vector<double> heights_;  // per x node, the N_r + 1 row heights
    std::vector<double> finHeights_;
    std::vector<double> core_;  // core radii
    int nozzleRows_ = 0;
    int nx_ = 0, nr_ = 0, nc_ = 0, nphi_ = 0, ib_ = 0, in_ = 0, nb_ = 0, outerNodes_ = 0;
    int threads_ = oneOffThreads();
};

bool Builder::checkInput()
{
    length_ = body_.length;
    if (!(length_ > 0.0) || body_.x.size() < 2 || body_.radius.size() != body_.x.size() || s_.bodyColumns < 16 ||
        s_.aheadColumns < 4 || s_.wakeColumns < 4 || s_.radialCells < 12 || s_.wakeRadialCells < 4 ||
        s_.azimuthalCells < 8)
        return refuse(QStringLiteral("The body or the mesh settings are not usable."));
    rBase_ = body_.radius.back();
    rMax_ = *std::max_element(body_.radius.begin(), body_.radius.end());
    if (s_.nozzleExitRadiusM > 0.0 &&
        (s_.wakeRadialCells < 6 || s_.sting || !(s_.nozzleExitRadiusM < 0.98 * rBase_)))
        return refuse(QStringLiteral("A nozzle exit needs the real base (no sting), an exit radius below 98 % of the "
                                     "base radius, and at least 6 cells across the base."));
    far_ = s_.farRadiusLengths * length_;
    if (!(far_ > 4.0 * rMax_))
        return refuse(QStringLiteral("The outer boundary must be more than four body radii out."));
    if (!(rBase_ > 0.0))
        return refuse(QStringLiteral("The body must end in a base (a radius above zero at its aft end)."));
    h_ = s_.firstCellM > 0.0 ? s_.firstCellM : 0.002 * far_;
    return true;
}

// The counts in 64 bits before anything is allocated: an int index must hold them, and a solve
// on the mesh must fit the machine's memory.
bool Builder::checkSize()
{
    MeshSettings counted = s_;
    const MeshCounts counts = meshCountsFor(counted);
    // Interior fin faces split in two; at most every azimuthal face could be one.
    const long long finFaces = static_cast<long long>(counted.azimuthalCells + 1) * counted.radialCells *
                               (counted.aheadColumns + counted.bodyColumns + counted.wakeColumns);
    if (counts.cells > INT_MAX || counts.nodes > INT_MAX || counts.faces + finFaces > INT_MAX)
        return refuse(QStringLiteral("The mesh settings ask for %1 cells, more than the solver can index; use fewer "
                                     "cells.")
                          .arg(counts.cells));
    const double need = runMemoryBytes(static_cast<std::size_t>(counts.cells), 0);
    const double have = physicalMemoryBytes();
    if (have > 0.0 && need > 0.8 * have)
        return refuse(QStringLiteral("The mesh settings ask for %1 cells, whose solve needs about %2 GB, more than "
                                     "80 % of this machine's %3 GB; use fewer cells.")
                          .arg(counts.cells)
                          .arg(QString::number(need / 1073741824.0, 'f', 1),
                               QString::number(have / 1073741824.0, 'f', 1)));
    return true;
}

bool Builder::finRows()
{
    if (!finRecordsOf(fins_, length_, records_, mesh_.message))
        return false;
    for (const FinRecord& r : records_)
        bMax_ = std::max(bMax_, r.span);
    if (!records_.empty() && !(far_ - rMax_ > 2.0 * bMax_))
        return refuse(QStringLiteral("The outer boundary must lie more than two fin spans beyond the body."));
    if (records_.empty())
        return true;
    nr_ = s_.radialCells;
    finRows_ = std::max(6, std::min(static_cast<int>(s_.finSpanCells), nr_ - 6));
    std::vector<double> spans{0.0};
    for (const FinRecord& r : records_)
        spans.push_back(r.span);
    std::sort(spans.begin(), spans.end());
    spans.erase(std::unique(spans.begin(), spans.end()), spans.end());
    spanStations_ = spans;
    std::vector<double> lengths;
    for (size_t k = 1; k < spans.size(); ++k)
        lengths.push_back(spans[k] - spans[k - 1]);
    finRowShares_ = divideCells(finRows_, lengths, 4);
    for (int c : finRowShares_)
        if (c < 2)
            return refuse(QStringLiteral("Too few fin rows for the fin spans; use more fin-span cells."));
    return true;
}

bool Builder::columns()
{
    std::vector<double> stations{0.0, length_};
    for (double joint : body_.joints)
        if (joint > 0.0 && joint < length_)
            stations.push_back(joint);
    for (const FinRecord& r : records_) {
        stations.push_back(r.xa);
        if (r.xb < length_)
            stations.push_back(r.xb);
    }
    stations = mergedStations(stations, 1e-9 * length_);
    std::vector<double> lengths;
    for (size_t k = 1; k < stations.size(); ++k)
        lengths.push_back(stations[k] - stations[k - 1]);
    const std::vector<int> shares = divideCells(s_.bodyColumns, lengths, 4);
    for (int c : shares)
        if (c < 2)
            return refuse(QStringLiteral("Too few columns along the body for its sections and fins."));
    std::vector<double> bodyNodes{0.0};
    for (size_t k = 0; k < shares.size(); ++k) {
        const int c = shares[k];
        const double spacing = 0.4 * lengths[k] / c;
        const std::vector<double> part = stretchedNodes(c, stations[k], stations[k + 1], spacing, spacing);
        bodyNodes.insert(bodyNodes.end(), part.begin() + 1, part.end());
    }
    const double firstWidth = bodyNodes[1] - bodyNodes[0];
    const double lastWidth = bodyNodes.back() - bodyNodes[bodyNodes.size() - 2];
    const std::vector<double> ahead = grownNodes(s_.aheadColumns, 0.0, s_.aheadLengths * length_, firstWidth);
    const std::vector<double> wake = grownNodes(s_.wakeColumns, length_, length_ * (1.0 + s_.wakeLengths), lastWidth);
    xs_.clear();
    for (size_t k = ahead.size(); k-- > 1;)
        xs_.push_back(-ahead[k]);
    xs_.insert(xs_.end(), bodyNodes.begin(), bodyNodes.end());
    xs_.insert(xs_.end(), wake.begin() + 1, wake.end());
    nx_ = s_.aheadColumns + s_.bodyColumns + s_.wakeColumns;
    in_ = s_.aheadColumns;
    ib_ = s_.aheadColumns + s_.bodyColumns;
    xs_[static_cast<size_t>(in_)] = 0.0;
    for (FinRecord& r : records_) {
        r.iLo = nodeWithin(xs_, r.xa, 1e-9 * length_);
        r.iHi = nodeWithin(xs_, r.xb, 1e-9 * length_);
        if (r.iLo < 0 || r.iHi < 0 || r.iLo >= r.iHi)
            return refuse(QStringLiteral("A fin's root chord is shorter than one column; use more columns along the "
                                         "body."));
    }

    // Rows: fin rows shared by every column, then geometric growth to the outer boundary.
    nr_ = s_.radialCells;
    heights_.assign(static_cast<size_t>(nx_ + 1) * (nr_ + 1), 0.0);
    if (records_.empty()) {
        for (int i = 0; i <= nx_; ++i) {
            const std::vector<double> g = grownNodes(nr_, 0.0, far_ - radiusAt(body_, xs_[static_cast<size_t>(i)]), h_);
            std::copy(g.begin(), g.end(), heights_.begin() + static_cast<long>(i) * (nr_ + 1));
        }
        return true;
    }
    finHeights_ = {0.0};
    for (size_t k = 0; k < finRowShares_.size(); ++k) {
        const int c = finRowShares_[k];
        const double a = spanStations_[k];
        const double b = spanStations_[k + 1];
        const double mu = (b - a) / c;
        const double first = k == 0 ? std::min(0.5 * mu, h_) : 0.3 * mu;
        const std::vector<double> part =
            s_.firstCellM > 0.0 ? fittedNodes(c, a, b, first, 0.3 * mu) : stretchedNodes(c, a, b, first, 0.3 * mu);
        finHeights_.insert(finHeights_.end(), part.begin() + 1, part.end());
    }
    const double topRow = finHeights_[static_cast<size_t>(finRows_)] - finHeights_[static_cast<size_t>(finRows_) - 1];
    for (int i = 0; i <= nx_; ++i) {
        double* row = heights_.data() + static_cast<long>(i) * (nr_ + 1);
        std::copy(finHeights_.begin(), finHeights_.end(), row);
        const std::vector<double> g =
            grownNodes(nr_ - finRows_, bMax_, far_ - radiusAt(body_, xs_[static_cast<size_t>(i)]), topRow);
        std::copy(g.begin() + 1, g.end(), row + finRows_ + 1);
    }
    for (FinRecord& r : records_) {
        r.jTip = -1;
        for (int j = 0; j <= finRows_; ++j)
            if (std::abs(finHeights_[static_cast<size_t>(j)] - r.span) < 1e-12)
                r.jTip = j;
    }
    return true;
}

bool Builder::plates()
{
    for (FinRecord& r : records_) {
        if (!r.outlined)
            continue;
        Mesh::FinPlate plate;
        plate.finSet = r.set;
        plate.columns = r.iHi - r.iLo;
        plate.spanRows = r.jTip;
        plate.outlineArea = r.outlineArea;
        r.mask.assign(static_cast<size_t>(plate.columns) * std::max(plate.spanRows, 0), 0);
        std::vector<double> xis;
        std::vector<double> zetas;
        for (int i = r.iLo; i < r.iHi; ++i)
            xis.push_back(0.5 * (xs_[static_cast<size_t>(i)] + xs_[static_cast<size_t>(i) + 1]) - r.xf);
        for (int j = 0; j < r.jTip; ++j)
            zetas.push_back(0.5 * (finHeights_[static_cast<size_t>(j)] + finHeights_[static_cast<size_t>(j) + 1]));
        for (int j = 0; j < r.jTip; ++j) {
            const auto chords = finChordsAt(r.outline, zetas[static_cast<size_t>(j)]);
            for (int c = 0; c < plate.columns; ++c) {
                const double xi = xis[static_cast<size_t>(c)];
                bool inside = false;
                for (const auto& chord : chords)
                    if (xi > chord.first && xi < chord.second)
                        inside = true;
                if (!inside)
                    continue;
                r.mask[static_cast<size_t>(c) + static_cast<size_t>(plate.columns) * j] = 1;
                const int i = r.iLo + c;
                plate.faceArea += (xs_[static_cast<size_t>(i) + 1] - xs_[static_cast<size_t>(i)]) *
                                  (finHeights_[static_cast<size_t>(j) + 1] - finHeights_[static_cast<size_t>(j)]);
            }
        }
        plate.areaRatio = plate.outlineArea > 0.0 ? plate.faceArea / plate.outlineArea : 0.0;
        const double columnWidth = (r.xb - r.xa) / (plate.columns < 2 ? 1 : plate.columns);
        const double rowHeight = r.span / (plate.spanRows < 2 ? 1 : plate.spanRows);
        const QString finding = finOutlineFinding(r.outline, columnWidth, rowHeight, xis, zetas);
        const QString advice =
            QStringLiteral("use more columns along the body or more cells in the fin span, or widen the feature");
        if (!finding.isEmpty())
            plate.note = QStringLiteral("Fin set %1: a notch or a tongue of its outline is narrower than 3 mesh cells "
                                        "(%2): %3.")
                             .arg(QString::number(r.set + 1), finding, advice);
        else if (std::abs(plate.areaRatio - 1.0) > 0.05)
            plate.note = QStringLiteral("Fin set %1: the mesh faces inside its outline cover %2 mm² against the "
                                        "outline's %3 mm² (%4 %), more than 5 % off: %5.")
                             .arg(QString::number(r.set + 1), mm2(plate.faceArea), mm2(plate.outlineArea),
                                  QString::number(plate.areaRatio * 100.0, 'f', 1), advice);
        mesh_.finPlates.push_back(plate);
    }
    for (const Mesh::FinPlate& plate : mesh_.finPlates)
        if (!plate.note.isEmpty())
            return refuse(plate.note);
    return true;
}

bool Builder::shear()
{
    shift_.assign(xs_.size(), 0.0);
    shiftSpan_.assign(xs_.size(), 1.0);
    for (size_t i = 0; i < xs_.size(); ++i) {
        const double x = xs_[i];
        for (const FinRecord& r : records_) {
            const double sa = r.ta - r.xa;
            const double sb = r.tb - r.xb;
            double sigma = 0.0;
            if (r.xa <= x && x <= r.xb)
                sigma = sa + (x - r.xa) / (r.xb - r.xa) * (sb - sa);
            else if (r.xa - r.ea < x && x < r.xa)
                sigma = (x - (r.xa - r.ea)) * sa / r.ea;
            else if (r.xb < x && x < r.xb + r.eb)
                sigma = (r.xb + r.eb - x) * sb / r.eb;
            else
                continue;
            if (std::abs(sigma) > std::abs(shift_[i])) {
                shift_[i] = sigma;
                shiftSpan_[i] = r.span;
            }
        }
    }
    for (size_t i = 0; i + 1 < xs_.size(); ++i)
        if (!(xs_[i + 1] + shift_[i + 1] > xs_[i] + shift_[i]))
            return refuse(QStringLiteral("The fins' sweep folds the mesh columns; use more columns along the body."));
    return true;
}

bool Builder::azimuths()
{
    for (size_t s = 0; s < fins_.size(); ++s) {
        const int n = fins_[s].count;
        if (n < 1)
            continue;
        for (int l = 0; l < n; ++l) {
            double phi = (s_.finInPitchPlane ? kPi / n : 0.0) + 2.0 * kPi * l / n;
            phi = std::fmod(phi, 2.0 * kPi);
            if (phi > kPi + 1e-9)
                continue;
            if (std::abs(phi) < 1e-9)
                phi = 0.0;
            if (std::abs(phi - kPi) < 1e-9)
                phi = kPi;
            mesh_.finAzimuths.push_back(phi);
            mesh_.finSets.push_back(static_cast<int>(s));
        }
    }
    std::vector<double> stations{0.0, kPi};
    stations.insert(stations.end(), mesh_.finAzimuths.begin(), mesh_.finAzimuths.end());
    stations = mergedStations(stations, 1e-9);
    const int intervals = static_cast<int>(stations.size()) - 1;
    if (s_.azimuthalCells < 2 * intervals)
        return refuse(QStringLiteral("Too few cells around the body for its fins: use at least two between "
                                     "neighbouring fins."));
    bool viscousFins = false;
    double delta = 0.25 * kPi / s_.azimuthalCells;
    double smallest = 1e300;
    for (const VehicleFinPlaced& fin : fins_)
        if (fin.count >= 1 && fin.spanM > 0.0) {
            viscousFins = s_.firstCellM > 0.0;
            smallest = std::min(smallest, 5.0 * s_.firstCellM / (fin.bodyRadiusM + 0.5 * fin.spanM));
        }
    if (s_.finFirstAngleRad > 0.0)
        delta = s_.finFirstAngleRad;
    else if (viscousFins)
        delta = smallest;
    std::vector<double> lengths;
    for (int k = 0; k < intervals; ++k)
        lengths.push_back(stations[static_cast<size_t>(k) + 1] - stations[static_cast<size_t>(k)]);
    const std::vector<int> shares = divideCells(s_.azimuthalCells, lengths, 2);
    auto atFin = [&](double phi) {
        for (double f : mesh_.finAzimuths)
            if (std::abs(f - phi) < 1e-9)
                return true;
        return false;
    };
    mesh_.azimuths = {0.0};
    for (int k = 0; k < intervals; ++k) {
        const int c = shares[static_cast<size_t>(k)];
        const double a = stations[static_cast<size_t>(k)];
        const double b = stations[static_cast<size_t>(k) + 1];
        const double mu = (b - a) / c;
        const double da = atFin(a) ? std::min(mu, delta) : mu;
        const double db = atFin(b) ? std::min(mu, delta) : mu;
        const std::vector<double> part = viscousFins ? fittedNodes(c, a, b, da, db) : stretchedNodes(c, a, b, da, db);
        mesh_.azimuths.insert(mesh_.azimuths.end(), part.begin() + 1, part.end());
    }
    nphi_ = s_.azimuthalCells;
    return true;
}

void Builder::wakeCore()
{
    nb_ = nx_ - ib_;
    if (s_.sting) {
        nc_ = 0;
        return;
    }
    nc_ = s_.wakeRadialCells;
    const double outer = std::min(0.5 * rBase_ / nc_, h_);
    if (!(s_.nozzleExitRadiusM > 0.0)) {
        core_ = stretchedNodes(nc_, 0.0, rBase_, rBase_ / nc_, outer);
        return;
    }
    const double re = s_.nozzleExitRadiusM;
    int ne = static_cast<int>(std::lround(re * nc_ / rBase_));
    ne = std::min(std::max(ne, 3), nc_ - 3);
    nozzleRows_ = ne;
    const double lip = std::min({0.5 * (rBase_ - re) / (nc_ - ne), 0.5 * re / ne, h_});
    core_ = stretchedNodes(ne, 0.0, re, re / ne, lip);
    const std::vector<double> rest = stretchedNodes(nc_ - ne, re, rBase_, lip, outer);
    core_.insert(core_.end(), rest.begin() + 1, rest.end());
}

void Builder::nodes()
{
    outerNodes_ = (nx_ + 1) * (nr_ + 1) * (nphi_ + 1);
    mesh_.nodes.resize(static_cast<size_t>(outerNodes_) + static_cast<size_t>(nphi_ + 1) * nc_ * (nb_ + 1));
    std::vector<double> radii(xs_.size());
    for (size_t i = 0; i < xs_.size(); ++i)
        radii[i] = radiusAt(body_, xs_[i]);
    runBlocks(nphi_ + 1, threads_, [&](int m) {
        const double c = std::cos(mesh_.azimuths[static_cast<size_t>(m)]);
        const double sn = std::sin(mesh_.azimuths[static_cast<size_t>(m)]);
        for (int j = 0; j <= nr_; ++j)
            for (int i = 0; i <= nx_; ++i) {
                const double xi = xs_[static_cast<size_t>(i)];
                const double e = eta(i, j);
                const double x = xi + shift_[static_cast<size_t>(i)] * std::min(1.0, e / shiftSpan_[static_cast<size_t>(i)]);
                const double r = radii[static_cast<size_t>(i)] + e;
                mesh_.nodes[static_cast<size_t>(outerNode(i, j, m))] = {x, r * c, r * sn};
            }
        for (int j = 0; j < nc_; ++j)
            for (int i = ib_; i <= nx_; ++i) {
                const double r = core_[static_cast<size_t>(j)];
                mesh_.nodes[static_cast<size_t>(coreNode(i, j, m))] = {xs_[static_cast<size_t>(i)], r * c, r * sn};
            }
    });
}

void Builder::cells()
{
    mesh_.cells.resize(static_cast<size_t>(nphi_) * (nr_ * nx_ + nc_ * nb_));
    auto centreOf = [&](auto node, int i, int j, int k) {
        Vec3 c;
        for (int di = 0; di < 2; ++di)
            for (int dj = 0; dj < 2; ++dj)
                for (int dk = 0; dk < 2; ++dk) {
                    const Vec3& p = mesh_.nodes[static_cast<size_t>(node(i + di, j + dj, k + dk))];
                    c.x += p.x;
                    c.y += p.y;
                    c.z += p.z;
                }
        return Vec3{c.x / 8.0, c.y / 8.0, c.z / 8.0};
    };
    auto outer = [&](int i, int j, int m) { return outerNode(i, j, m); };
    auto core = [&](int i, int j, int m) { return coreNode(i, j, m); };
    runBlocks(nphi_, threads_, [&](int k) {
        for (int j = 0; j < nr_; ++j)
            for (int i = 0; i < nx_; ++i) {
                Mesh::Cell& cell = mesh_.cells[static_cast<size_t>(outerCell(i, j, k))];
                cell.centre = centreOf(outer, i, j, k);
                cell.block = 0;
                cell.i = i;
                cell.j = j;
                cell.k = k;
            }
        for (int j = 0; j < nc_; ++j)
            for (int i = ib_; i < nx_; ++i) {
                Mesh::Cell& cell = mesh_.cells[static_cast<size_t>(coreCell(i, j, k))];
                cell.centre = centreOf(core, i, j, k);
                cell.block = 1;
                cell.i = i;
                cell.j = j;
                cell.k = k;
            }
    });
}

Mesh::Face Builder::face(std::array<int, 4> nodes, int owner, int neighbour, FaceKind kind, int tag, bool exit) const
{
    Mesh::Face f;
    f.owner = owner;
    f.neighbour = neighbour;
    f.kind = kind;
    f.tag = tag;
    f.nodes = nodes;
    f.nozzleExit = exit;
    const Vec3& p0 = mesh_.nodes[static_cast<size_t>(nodes[0])];
    const Vec3& p1 = mesh_.nodes[static_cast<size_t>(nodes[1])];
    const Vec3& p2 = mesh_.nodes[static_cast<size_t>(nodes[2])];
    const Vec3& p3 = mesh_.nodes[static_cast<size_t>(nodes[3])];
    const Vec3 s = cross(p2 - p0, p3 - p1);
    f.area = {0.5 * s.x, 0.5 * s.y, 0.5 * s.z};
    f.areaMagnitude = std::sqrt(dot(f.area, f.area));
    f.centre = {0.25 * (p0.x + p1.x + p2.x + p3.x), 0.25 * (p0.y + p1.y + p2.y + p3.y),
                0.25 * (p0.z + p1.z + p2.z + p3.z)};
    const Vec3 ref = neighbour >= 0 ? mesh_.cells[static_cast<size_t>(neighbour)].centre : f.centre;
    if (dot(f.area, ref - mesh_.cells[static_cast<size_t>(owner)].centre) < 0.0)
        f.area = {-f.area.x, -f.area.y, -f.area.z};
    return f;
}

// The faces in their fixed order, made in blocks (each azimuthal slice, each azimuth node, then the
// same for the wake core) whose places in the list are known before any is made.
void Builder::faces()
{
    // The fin sets whose plates lie at each azimuth node.
    std::vector<std::vector<const FinRecord*>> finsAt(static_cast<size_t>(nphi_) + 1);
    for (size_t f = 0; f < mesh_.finAzimuths.size(); ++f) {
        const int m = nodeWithin(mesh_.azimuths, mesh_.finAzimuths[f], 1e-9);
        for (const FinRecord& r : records_)
            if (r.set == mesh_.finSets[f] && m >= 0)
                finsAt[static_cast<size_t>(m)].push_back(&r);
    }
    auto finAt = [&](int m, int i, int j) -> const FinRecord* {
        for (const FinRecord* r : finsAt[static_cast<size_t>(m)]) {
            if (i < r->iLo || i >= r->iHi || j >= r->jTip)
                continue;
            if (r->outlined && !r->mask[static_cast<size_t>(i - r->iLo) + static_cast<size_t>(r->iHi - r->iLo) * j])
                continue;
            return r;
        }
        return nullptr;
    };

    // Where each block starts: a fin face between two slices is two walls.
    const size_t slice = static_cast<size_t>(nr_) * (nx_ + 1) + static_cast<size_t>(nr_ + 1) * nx_;
    const size_t coreSlice = static_cast<size_t>(nc_) * (nb_ + 1) + static_cast<size_t>(nc_) * nb_;
    const size_t corePhi = static_cast<size_t>(nc_) * nb_;
    std::vector<size_t> phiStart(static_cast<size_t>(nphi_) + 2, 0);
    phiStart[0] = static_cast<size_t>(nphi_) * slice;
    for (int m = 0; m <= nphi_; ++m) {
        size_t count = static_cast<size_t>(nr_) * nx_;
        if (m > 0 && m < nphi_ && !finsAt[static_cast<size_t>(m)].empty())
            for (int j = 0; j < nr_; ++j)
                for (int i = 0; i < nx_; ++i)
                    if (finAt(m, i, j))
                        ++count;
        phiStart[static_cast<size_t>(m) + 1] = phiStart[static_cast<size_t>(m)] + count;
    }
    const size_t coreStart = phiStart.back();
    const size_t corePhiStart = coreStart + static_cast<size_t>(nphi_) * coreSlice;
    const size_t total = nc_ > 0 ? corePhiStart + static_cast<size_t>(nphi_ + 1) * corePhi : coreStart;
    mesh_.faces.resize(total);

    auto outerSlice = [&](int k) {
        size_t at = static_cast<size_t>(k) * slice;
        for (int j = 0; j < nr_; ++j)
            for (int i = 0; i <= nx_; ++i) {
                const std::array<int, 4> n{outerNode(i, j, k), outerNode(i, j + 1, k), outerNode(i, j + 1, k + 1),
                                           outerNode(i, j, k + 1)};
                if (i == 0)
                    mesh_.faces[at++] = face(n, outerCell(0, j, k), -1, FaceKind::FarField, kTagNone);
                else if (i == nx_)
                    mesh_.faces[at++] = face(n, outerCell(nx_ - 1, j, k), -1, FaceKind::FarField, kTagNone);
                else
                    mesh_.faces[at++] = face(n, outerCell(i - 1, j, k), outerCell(i, j, k), FaceKind::Interior, kTagNone);
            }
        for (int j = 0; j <= nr_; ++j)
            for (int i = 0; i < nx_; ++i) {
                const std::array<int, 4> n{outerNode(i, j, k), outerNode(i + 1, j, k), outerNode(i + 1, j, k + 1),
                                           outerNode(i, j, k + 1)};
                Mesh::Face& f = mesh_.faces[at++];
                if (j == nr_)
                    f = face(n, outerCell(i, nr_ - 1, k), -1, FaceKind::FarField, kTagNone);
                else if (j > 0)
                    f = face(n, outerCell(i, j - 1, k), outerCell(i, j, k), FaceKind::Interior, kTagNone);
                else if (i < in_)
                    f = face(n, outerCell(i, 0, k), -1, FaceKind::Axis, kTagNone);
                else if (i < ib_)
                    f = face(n, outerCell(i, 0, k), -1, FaceKind::Wall, kTagBody);
                else if (nc_ == 0)
                    f = face(n, outerCell(i, 0, k), -1, FaceKind::Wall, kTagSting);
                else
                    f = face(n, coreCell(i, nc_ - 1, k), outerCell(i, 0, k), FaceKind::Interior, kTagNone);
            }
    };
    auto outerAzimuth = [&](int m) {
        size_t at = phiStart[static_cast<size_t>(m)];
        for (int j = 0; j < nr_; ++j)
            for (int i = 0; i < nx_; ++i) {
                const std::array<int, 4> n{outerNode(i, j, m), outerNode(i + 1, j, m), outerNode(i + 1, j + 1, m),
                                           outerNode(i, j + 1, m)};
                const FinRecord* fin = finAt(m, i, j);
                if (m == 0 || m == nphi_) {
                    const int owner = outerCell(i, j, m == 0 ? 0 : nphi_ - 1);
                    if (fin)
                        mesh_.faces[at++] = face(n, owner, -1, FaceKind::Wall, 2 + fin->set);
                    else
                        mesh_.faces[at++] = face(n, owner, -1, FaceKind::Symmetry, kTagNone);
                } else if (fin) {
                    mesh_.faces[at++] = face(n, outerCell(i, j, m - 1), -1, FaceKind::Wall, 2 + fin->set);
                    mesh_.faces[at++] = face(n, outerCell(i, j, m), -1, FaceKind::Wall, 2 + fin->set);
                } else {
                    mesh_.faces[at++] = face(n, outerCell(i, j, m - 1), outerCell(i, j, m), FaceKind::Interior, kTagNone);
                }
            }
    };
    auto coreSliceFaces = [&](int k) {
        size_t at = coreStart + static_cast<size_t>(k) * coreSlice;
        for (int j = 0; j < nc_; ++j)
            for (int i = ib_; i <= nx_; ++i) {
                const std::array<int, 4> n{coreNode(i, j, k), coreNode(i, j + 1, k), coreNode(i, j + 1, k + 1),
                                           coreNode(i, j, k + 1)};
                if (i == ib_)
                    mesh_.faces[at++] = face(n, coreCell(ib_, j, k), -1, FaceKind::Wall, kTagBase, j < nozzleRows_);
                else if (i == nx_)
                    mesh_.faces[at++] = face(n, coreCell(nx_ - 1, j, k), -1, FaceKind::FarField, kTagNone);
                else
                    mesh_.faces[at++] = face(n, coreCell(i - 1, j, k), coreCell(i, j, k), FaceKind::Interior, kTagNone);
            }
        for (int j = 0; j < nc_; ++j)
            for (int i = ib_; i < nx_; ++i) {
                const std::array<int, 4> n{coreNode(i, j, k), coreNode(i + 1, j, k), coreNode(i + 1, j, k + 1),
                                           coreNode(i, j, k + 1)};
                if (j == 0)
                    mesh_.faces[at++] = face(n, coreCell(i, 0, k), -1, FaceKind::Axis, kTagNone);
                else
                    mesh_.faces[at++] = face(n, coreCell(i, j - 1, k), coreCell(i, j, k), FaceKind::Interior, kTagNone);
            }
    };
    auto coreAzimuth = [&](int m) {
        size_t at = corePhiStart + static_cast<size_t>(m) * corePhi;
        for (int j = 0; j < nc_; ++j)
            for (int i = ib_; i < nx_; ++i) {
                const std::array<int, 4> n{coreNode(i, j, m), coreNode(i + 1, j, m), coreNode(i + 1, j + 1, m),
                                           coreNode(i, j + 1, m)};
                if (m == 0)
                    mesh_.faces[at++] = face(n, coreCell(i, j, 0), -1, FaceKind::Symmetry, kTagNone);
                else if (m == nphi_)
                    mesh_.faces[at++] = face(n, coreCell(i, j, nphi_ - 1), -1, FaceKind::Symmetry, kTagNone);
                else
                    mesh_.faces[at++] = face(n, coreCell(i, j, m - 1), coreCell(i, j, m), FaceKind::Interior, kTagNone);
            }
    };
    const int outerBlocks = nphi_ + (nphi_ + 1);
    const int blocks = nc_ > 0 ? 2 * outerBlocks : outerBlocks;
    runBlocks(blocks, threads_, [&](int b) {
        if (b < nphi_)
            outerSlice(b);
        else if (b < outerBlocks)
            outerAzimuth(b - nphi_);
        else if (b < outerBlocks + nphi_)
            coreSliceFaces(b - outerBlocks);
        else
            coreAzimuth(b - outerBlocks - nphi_);
    });
    // The nozzle exit's area, summed in face order.
    for (int k = 0; k < nphi_ && nc_ > 0; ++k)
        for (int j = 0; j < nozzleRows_; ++j) {
            const Mesh::Face& f = mesh_.faces[coreStart + static_cast<size_t>(k) * coreSlice +
                                              static_cast<size_t>(j) * (nb_ + 1)];
            mesh_.nozzleExitArea += 2.0 * f.areaMagnitude;
        }
}

bool Builder::volumes()
{
    for (const Mesh::Face& f : mesh_.faces) {
        const double v = dot(f.area, f.centre) / 3.0;
        mesh_.cells[static_cast<size_t>(f.owner)].volume += v;
        if (f.neighbour >= 0)
            mesh_.cells[static_cast<size_t>(f.neighbour)].volume -= v;
    }
    int bad = 0;
    for (const Mesh::Cell& c : mesh_.cells)
        if (!(c.volume > 0.0))
            ++bad;
    if (bad > 0)
        return refuse(QStringLiteral("%1 cells have no volume or a negative one; the mesh settings fold it.").arg(bad));
    return true;
}

void Builder::summary()
{
    mesh_.ok = true;
    mesh_.columns = nx_;
    mesh_.rows = nr_;
    mesh_.coreRows = nc_;
    mesh_.azimuthalCells = nphi_;
    mesh_.baseColumn = ib_;
    mesh_.bodyLength = length_;
    mesh_.referenceArea = kPi * rMax_ * rMax_;
    mesh_.referenceLength = 2.0 * rMax_;
    mesh_.sting = s_.sting;
    mesh_.nozzleExitRadius = s_.nozzleExitRadiusM;
    const int fins = static_cast<int>(mesh_.finAzimuths.size());
    if (nc_ == 0)
        mesh_.message = QStringLiteral("%1 cells: %2 x %3 x %4 around the body, a sting behind the base; %5 fin plates "
                                       "in the half model.")
                            .arg(mesh_.cells.size())
                            .arg(nx_)
                            .arg(nr_)
                            .arg(nphi_)
                            .arg(fins);
    else
        mesh_.message = QStringLiteral("%1 cells: %2 x %3 x %4 around the body, %5 x %6 x %4 in the wake core; %7 fin "
                                       "plates in the half model.")
                            .arg(QString::number(mesh_.cells.size()), QString::number(nx_), QString::number(nr_),
                                 QString::number(nphi_), QString::number(nb_), QString::number(nc_),
                                 QString::number(fins));
    for (const Mesh::FinPlate& p : mesh_.finPlates)
        mesh_.message += QStringLiteral(" Fin set %1: its outline as the mesh faces inside it, %2 mm² against %3 mm² "
                                        "(%4 %).")
                             .arg(QString::number(p.finSet + 1), mm2(p.faceArea), mm2(p.outlineArea),
                                  QString::number(p.areaRatio * 100.0, 'f', 1));
}

// Runs once per builder: the mesh is moved out, not copied (a copy of the default mesh doubles
// the peak memory and a third of the time).
Mesh Builder::run()
{
    if (!checkInput() || !checkSize() || !finRows() || !columns() || !plates() || !shear() || !azimuths())
        return std::move(mesh_);
    wakeCore();
    nodes();
    cells();
    faces();
    if (!volumes())
        return std::move(mesh_);
    summary();
    return std::move(mesh_);
}

}  // namespace

MeshCounts meshCountsFor(const MeshSettings& s)
{
    const long long nx = static_cast<long long>(s.aheadColumns) + s.bodyColumns + s.wakeColumns;
    const long long nr = s.radialCells;
    const long long nphi = s.azimuthalCells;
    const long long nc = s.sting ? 0 : s.wakeRadialCells;
    const long long nb = s.wakeColumns;
    MeshCounts c;
    c.cells = nphi * (nr * nx + nc * nb);
    c.nodes = (nphi + 1) * ((nr + 1) * (nx + 1) + nc * (nb + 1));
    c.faces = nphi * (nr * (nx + 1) + (nr + 1) * nx) + (nphi + 1) * nr * nx + nphi * (nc * (nb + 1) + nc * nb) +
              (nphi + 1) * nc * nb;
    return c;
}

Mesh buildMesh(const BodyProfile& body, const std::vector<VehicleFinPlaced>& fins, const MeshSettings& settings)
{
    try {
        return Builder(body, fins, settings).run();
    } catch (const std::bad_alloc&) {
        Mesh refused;
        refused.message = QStringLiteral("The mesh needs more memory than this machine could give it; use fewer cells.");
        refused.outOfMemory = true;
        return refused;
    }
}

}  // namespace thlm::aero3d
