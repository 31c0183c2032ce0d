/*
 * Fills a solid-engine project with the nose, two body sections and one set of four fins, in
 * metres and kilograms, and returns it by value, so a test may alter its copy freely.
 */
#include "arcas_robin.h"

namespace thlm::test {

ProjectData arcasRobinProject()
{
    ProjectData p;
    p.engineType = EngineType::Solid;
    VehicleInputs& v = p.flight.vehicle;
    v.bodyDiameterM = 0.0572;
    v.nose.shape = NoseShape::TangentOgive;
    v.nose.lengthM = 0.269412;
    v.nose.massKg = 0.1;
    v.body.append(VehicleBodySection{QStringLiteral("Centerbody"), 0.725868, 0.0, 0.5});
    // The cone narrows to 0.03718 m, which is 0.65 of the 0.0572 m body.
    v.body.append(VehicleBodySection{QStringLiteral("Tail cone"), 0.04576, 0.03718, 0.05});
    VehicleFinSet fins;
    fins.count = 4;
    fins.rootChordM = 0.083512;
    fins.tipChordM = 0.053196;
    fins.spanM = 0.054626;
    fins.sweepM = 0.030316;
    fins.thicknessM = 0.002288;
    fins.edge = FinEdge::Airfoil;
    fins.aftOffsetM = 0.009152;
    fins.massKg = 0.05;
    v.fins.append(fins);
    return p;
}

}  // namespace thlm::test
