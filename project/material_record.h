#pragma once

// One entry of the user material library: a solid propellant or a hybrid-fuel regression law,
// stating its own values (never a reference to a built-in entry).

#include "project/regression_law.h"
#include "project/solid_propellant.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace thlm {

// Any value other than SolidPropellant counts as RegressionLaw.
enum class MaterialKind : int {
    SolidPropellant = 0,
    RegressionLaw = 1,
};

// Where an entry's values come from. Values outside 0 to 2 read as Unspecified.
enum class MaterialOrigin : int {
    Published = 0,
    MeasuredByUser = 1,
    UserEstimate = 2,
    Unspecified = 3,
};

struct MaterialRecord {
    QString id;
    MaterialKind kind = MaterialKind::SolidPropellant;
    MaterialOrigin origin = MaterialOrigin::Unspecified;
    SolidPropellant propellant;  // a solid-propellant entry
    QString oxidizer;            // a regression-law entry: oxidizer id as given
    QString fuel;                // a regression-law entry: fuel id as given
    RegressionLaw law;           // a regression-law entry
};

inline bool isSolidPropellantKind(MaterialKind kind) { return kind == MaterialKind::SolidPropellant; }

// The stored kind text: "solidPropellant" or "regressionLaw".
QString materialKindToString(MaterialKind kind);
// The exchange-file list of the kind: "solidPropellants" or "regressionLaws".
QString materialKindListName(MaterialKind kind);

QString materialOriginToString(MaterialOrigin origin);
// True and `origin` set when `text` is exactly one of the four keys; otherwise `origin` is untouched.
bool materialOriginFromString(const QString& text, MaterialOrigin& origin);
QString materialOriginLabel(MaterialOrigin origin);

// The name the library is sorted and shown by: the law's or the propellant's name.
QString materialRecordName(const MaterialRecord& record);

// A new random id: a UUID without braces, 36 lower-case characters.
QString newMaterialId();

// Appends every problem of the entry, each beginning with `path`; true when it appended none.
bool checkMaterialRecord(const MaterialRecord& record, const QString& path, QList<QString>& problems);

// The entry object: "id", "origin" and the nested record of its kind. The kind is not written.
QJsonObject materialRecordToJson(const MaterialRecord& record);

// Strict reader: every member is required, unknown keys are problems. Never stops at a problem;
// returns what it could read and appends each problem, beginning with `path`.
MaterialRecord materialRecordFromJson(const QJsonValue& value, MaterialKind kind, const QString& path,
                                      QList<QString>& problems);

} // namespace thlm
