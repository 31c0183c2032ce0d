#pragma once

// The model behind the Vehicle Studio page: a private copy of the project whose vehicle is edited,
// the vehicle as built from it with every build message attached to the part it names, and a
// snapshot history for undo and redo. A plain class: no signals, no timers. Edits return bool and
// report a refusal as a sentence; a refused edit changes nothing.

#include "project/project_data.h"
#include "studio/studio_tunnel.h"
#include "studio/studio_units.h"
#include "vehicle/vehicle_build.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace thlm::studio {

struct PartIssue {
    PartId part;
    bool error = false;
    QString message;
};

// One row of the parts tree.
struct PartRow {
    PartId id;
    QString label;
    QString detail;
    qint32 errors = 0;
    qint32 warnings = 0;
};

// One field of the property sheet of a part.
struct Property {
    QString key;
    QString label;
    PropertyKind kind = PropertyKind::Length;
    double value = 0.0;
    qint32 choice = -1;
    QStringList choices;
    QString text;
    QString emptyText;
    QString help;
    bool advanced = false;
    bool readOnly = false;
};

// The part a build or staging message names by its leading dotted path; the vehicle when it names
// none, or names a list position the vehicle does not have.
PartId partOfMessage(const VehicleInputs& vehicle, const QString& message);

QString bodySectionName(const VehicleInputs& vehicle, int index);
QString finSetName(int index);
QString massItemName(const VehicleInputs& vehicle, int index);

class Document {
public:
    struct Step {
        VehicleInputs vehicle;
        qint32 sustainerBodySections = 0;
        QString text;
        QString mergeKey;
        qint32 sequence = 0;
    };

    ProjectData project;
    VehicleBuild build;
    double stageJointStation = -1.0;
    std::vector<PartIssue> issues;
    std::vector<Step> steps;
    qint32 cursor = -1;
    qint32 revision = 0;
    qint32 nextSequence = 1;
    QString lastMessage;

    // History and bringing a vehicle in from outside.
    void reset(const ProjectData& project);
    void setSurroundings(const ProjectData& project);
    bool replaceVehicle(const VehicleInputs& vehicle, int sustainerBodySections, const QString& text);
    void settle(const VehicleInputs& vehicle, int sustainerBodySections);
    bool contains(const PartId& id) const;
    QString undoText() const;
    QString redoText() const;
    bool undo();
    bool redo();

    void rebuild();
    void commit(const QString& text, const QString& mergeKey);
    void restore(const Step& step);
    bool refuse(QString* error, const QString& message) const;

    // Read-outs.
    std::vector<PartRow> parts() const;
    QStringList derived(const PartId& id) const;

    // Value edits.
    std::vector<Property> properties(const PartId& id) const;
    bool setProperty(const PartId& id, const QString& key, const QVariant& value, QString* error);

    // Structural edits.
    bool addBodySection(int index, bool transition, PartId* added, QString* error);
    bool addFinSet(PartId* added, QString* error);
    bool addMass(PartId* added, QString* error);
    bool duplicate(const PartId& id, PartId* added, QString* error);
    bool canRemove(const PartId& id) const;
    bool remove(const PartId& id, QString* error);
    bool canMove(const PartId& id, int step) const;
    bool move(const PartId& id, int step, PartId* moved, QString* error);
    bool setFinOutline(const PartId& id, const std::vector<QPointF>& points, QString* error);

    // What the 3-D flow of the vehicle would model with these mesh settings: the mesh is made on
    // the calling thread to measure it, then dropped (studio_cfd_support.cpp).
    CfdSupport cfdSupport(const aero3d::MeshSettings& settings) const;

    VehicleInputs& vehicle() { return project.flight.vehicle; }
    const VehicleInputs& vehicle() const { return project.flight.vehicle; }

private:
    void noteBuildIssue(const QString& message, bool error);
    Step presentStep() const;
};

}  // namespace thlm::studio
