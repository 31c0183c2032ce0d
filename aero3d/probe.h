#pragma once

// One value read from a picked point of a 3-D flow picture: always the picked polygon's own value
// (the wall sample of a wall face, the cell's own value on a sheet), never an interpolation, with
// its value, unit, location and provenance texts in the display unit system. A probe keeps the
// scene it was read from, so that a pinned probe never reads a freed scene.

#include "aero3d/pick_buffer.h"
#include "aero3d/scene.h"

#include <QString>

#include <memory>

namespace thlm::aero3d {

struct Probe {
    int number = 0;
    Vec3 point;
    QString title;
    QString fieldLabel;
    double value = 0.0;
    QString unit;
    double siValue = 0.0;
    QString siUnit;
    QString detail;
    bool onSlice = false;
    bool mirrored = false;
    bool hasValue = false;
    PickItem pick;
    std::shared_ptr<const Scene> scene;  // what it was read from; empty when made from a bare scene

    QString valueText() const;
};

struct FinSide {
    bool onFin = false;
    int finSet = -1;
    int fin = 0;
    double azimuthDeg = 0.0;
    bool facesIncreasing = false;
};

Probe makeProbe(const Scene& scene, const PickItem& pick, const Vec3& point, const ViewOptions& options);
// The same, holding on to the shared scene.
Probe makeProbe(const std::shared_ptr<const Scene>& scene, const PickItem& pick, const Vec3& point, const ViewOptions& options);
FinSide probeFinSide(const Mesh& mesh, int face, bool mirrored);

// Texts shared by the probes and the flow view bar, in the display unit system at the time of the call.
QString probeFieldLabel(FlowfieldField field);
QString fieldSiUnit(FlowfieldField field);
QString fieldDisplayUnit(FlowfieldField field);
double fieldDisplayValue(FlowfieldField field, double siValue);
QString numberWithUnit(double value, const QString& unit);
QString valueWithUnits(FlowfieldField field, double siValue);
QString lengthText(double metres);
QString angleText(double deg);

}  // namespace thlm::aero3d
