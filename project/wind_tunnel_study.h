#pragma once

// One kept wind-tunnel study of the flight inputs ("flight"."windTunnelStudies"). Until the study
// record is built out, a study is the object it was kept as, carried whole so nothing of it is lost.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace thlm {

struct WindTunnelStudy {
    QJsonObject record;
};

QJsonObject windTunnelStudyToJson(const WindTunnelStudy& study);

// False, with "<path>: must be an object" appended, for a value that is not an object.
bool windTunnelStudyFromJson(const QJsonValue& value, const QString& path, WindTunnelStudy& out,
                             QList<QString>& problems);

}  // namespace thlm
