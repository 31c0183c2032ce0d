#include "aero3d/flow_result.h"
#include "aero3d/flow_solve_internal.h"
#include "vehicle/atmosphere.h"

#include "aero3d_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Facet {
    Vec3 point;
    Vec3 normal{};  // out of the body
    bool found = false;
};

}  // namespace

TEST(Aero3dViscousFlux, LinearShearOverTheCylinderGivesTheExactStress)
{
    // Axial velocity growing linearly with the distance from the body's facet, u = a·y, at uniform
    // pressure and density: plane shear whose stress μa is the same through every face parallel to
    // the facet, the wall included, and nothing through the faces between facets. A cell's x
    // residual is then μa times its bottom face's area less its top face's; no mass or other
    // momentum moves. The closed form holds in every cell over the cylinder whose neighbours'
    // neighbours are also over it.
    MeshSettings ms = leastSettings();
    ms.bodyColumns = 24;
    ms.radialCells = 16;
    ms.azimuthalCells = 10;
    ms.sting = true;
    ms.firstCellM = 2e-4;
    const double coneLength = 0.3;
    const Mesh mesh = buildMesh(coneCylinder(10.0 * kPi / 180.0, coneLength, 0.6), {}, ms);
    ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();

    // The facet under each (column, slice) of the cylinder.
    const size_t columns = static_cast<size_t>(mesh.columns);
    const size_t slices = static_cast<size_t>(mesh.azimuthalCells);
    std::vector<Facet> facets(columns * slices);
    std::vector<double> wallArea(mesh.cells.size(), 0.0);
    for (const Mesh::Face& f : mesh.faces) {
        if (f.kind != FaceKind::Wall || f.tag != kTagBody)
            continue;
        const Mesh::Cell& c = mesh.cells[static_cast<size_t>(f.owner)];
        Facet& facet = facets[static_cast<size_t>(c.i) * slices + static_cast<size_t>(c.k)];
        facet.point = f.centre;
        facet.normal = {-f.area.x / f.areaMagnitude, -f.area.y / f.areaMagnitude, -f.area.z / f.areaMagnitude};
        facet.found = true;
        wallArea[static_cast<size_t>(f.owner)] = f.areaMagnitude;
    }

    FlowSettings s;
    s.model = FlowModel::Laminar;
    s.mach = 0.5;
    const double rho = s.pressurePa / (kAirGasConstant * s.temperatureK);
    const double mu = airViscosityPaS(s.temperatureK);
    const double a = 2000.0;  // 1/s
    auto overCylinder = [&](const Mesh::Cell& c, int margin) {
        if (c.block != 0 || c.i < margin || static_cast<size_t>(c.i + margin) >= columns)
            return false;
        for (int di = -margin; di <= margin; ++di) {
            const Facet& f = facets[static_cast<size_t>(c.i + di) * slices + static_cast<size_t>(c.k)];
            if (!f.found || std::abs(f.normal.x) > 1e-12)
                return false;
        }
        return true;
    };
    s.initialState.resize(mesh.cells.size());
    for (size_t q = 0; q < mesh.cells.size(); ++q) {
        const Mesh::Cell& c = mesh.cells[q];
        double u = 0.0;
        if (c.block == 0) {
            // Over the cone the field is left at rest; those cells are not checked.
            const Facet& f = facets[static_cast<size_t>(c.i) * slices + static_cast<size_t>(c.k)];
            if (f.found && std::abs(f.normal.x) < 1e-12)
                u = a * ((c.centre.x - f.point.x) * f.normal.x + (c.centre.y - f.point.y) * f.normal.y +
                         (c.centre.z - f.point.z) * f.normal.z);
        }
        s.initialState[q] = {rho, u, 0.0, 0.0, s.pressurePa};
    }

    // The areas of each cell's faces parallel to the facet: below (the wall, or the face shared
    // with the row beneath) and above.
    std::vector<double> below(mesh.cells.size(), 0.0);
    std::vector<double> above(mesh.cells.size(), 0.0);
    for (const Mesh::Face& f : mesh.faces) {
        if (f.neighbour < 0)
            continue;
        const Mesh::Cell& o = mesh.cells[static_cast<size_t>(f.owner)];
        const Mesh::Cell& n = mesh.cells[static_cast<size_t>(f.neighbour)];
        if (o.block == 0 && n.block == 0 && o.i == n.i && o.k == n.k && n.j == o.j + 1) {
            above[static_cast<size_t>(f.owner)] = f.areaMagnitude;
            below[static_cast<size_t>(f.neighbour)] = f.areaMagnitude;
        }
    }
    for (size_t q = 0; q < mesh.cells.size(); ++q)
        if (mesh.cells[q].j == 0)
            below[q] = wallArea[q];

    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "second order" : "first order");
        const auto residuals = startResiduals(mesh, s, second);
        ASSERT_EQ(residuals.size(), mesh.cells.size());
        int checked = 0;
        for (size_t q = 0; q < mesh.cells.size(); ++q) {
            const Mesh::Cell& c = mesh.cells[q];
            if (c.j >= 8 || !overCylinder(c, 2))
                continue;
            ++checked;
            const double scale = mu * a * below[q];
            EXPECT_NEAR(residuals[q][1] / scale, (below[q] - above[q]) / below[q], 1e-8) << c.i << " " << c.j << " " << c.k;
            EXPECT_NEAR(residuals[q][0] / (rho * a * below[q] * 1e-3), 0.0, 1e-9);
            EXPECT_NEAR(residuals[q][2] / scale, 0.0, 1e-6);
            EXPECT_NEAR(residuals[q][3] / scale, 0.0, 1e-6);
        }
        EXPECT_GT(checked, 500);
    }
}
