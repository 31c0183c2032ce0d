#pragma once

// The measured pieces of a built vehicle: body sections (the nose first) and placed fin sets, and
// the functions that derive their areas, volumes, centroids, gyration radii and, for fins, the
// transonic crossover and supersonic centre of pressure. Stations are metres aft of the nose tip.

#include "project/vehicle_inputs.h"

#include <QList>
#include <QPointF>
#include <QString>

namespace thlm {

struct VehicleSection {
    // Set by the build.
    QString name;
    bool isNose = false;
    NoseShape noseShape = NoseShape::TangentOgive;  // the nose only
    double stationM = 0.0;                          // forward end
    double lengthM = 0.0;
    double foreRadiusM = 0.0;  // 0 for the nose
    double aftRadiusM = 0.0;
    // Filled by measureSection.
    double volumeM3 = 0.0;
    double wettedAreaM2 = 0.0;       // lateral surface only
    double planformAreaM2 = 0.0;     // side profile: the integral of the diameter
    double planformCentroidM = 0.0;  // station of the side profile's centroid
    double wettedCentroidM = 0.0;    // station of the wetted area's centroid
    double shellGyrationM2 = 0.0;    // thin uniform shell, about a transverse axis through its centroid
};

struct VehicleFinPlaced {
    int count = 0;
    // The trapezoid that stability and drag use: the input's, or the equivalent of an outline.
    double rootChordM = 0.0;
    double tipChordM = 0.0;
    double spanM = 0.0;
    double sweepM = 0.0;
    double thicknessM = 0.0;
    FinEdge edge = FinEdge::Rounded;
    double rootLeadingEdgeM = 0.0;  // station of the root's leading edge
    double bodyRadiusM = 0.0;       // at the middle of the root chord
    // Filled by measureFins.
    double planformAreaM2 = 0.0;  // one fin
    double meanChordM = 0.0;      // of the trapezoid
    double planformCentroidM = 0.0;
    double crossoverMach = 0.0;  // 1 to 10: the supersonic slope has fallen to the Mach-1 value
    double supersonicCpM = 0.0;  // one fin's centre of pressure at the crossover
    double gyrationM2 = 0.0;     // about a transverse axis through the centroid, averaged over roll
    QList<QPointF> outline;      // the input outline; empty for a trapezoid
};

// Radius of the nose at distance x from its tip.
double noseRadius(NoseShape shape, double lengthM, double baseRadiusM, double xM);

// Where the measured nose pressure-drag data of the shape start and end; 0 when it has none.
double noseDragDataStartMach(NoseShape shape);
double noseDragDataEndMach(NoseShape shape);

// Fills the measured members from the placed ones. The nose is cut into 2000 strips crowding
// toward the tip; any other section is one frustum.
void measureSection(VehicleSection& section);

// Fills the measured members from the placed ones; referenceAreaM2 is the vehicle's frontal area.
// An outline replaces the trapezoid in area, centroid and gyration.
void measureFins(VehicleFinPlaced& fins, double referenceAreaM2);

// The strip loading of one fin at a Mach number above 1: 400 spanwise strips, full loading ahead
// of the tip's Mach line and half inside its cone. areaM2 is the loaded area, momentM3 its moment
// about the nose tip, so the centre of pressure is their ratio. Allocates nothing.
struct FinStripLoading {
    double areaM2 = 0.0;
    double momentM3 = 0.0;
};
FinStripLoading finSupersonicLoading(const VehicleFinPlaced& fins, double mach);

// One fin's planform: the outline, or the trapezoid of the placed sizes.
QList<QPointF> finPlanformOf(const VehicleFinPlaced& fins);

}  // namespace thlm
