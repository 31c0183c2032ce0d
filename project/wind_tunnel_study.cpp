#include "project/wind_tunnel_study.h"

namespace thlm {

QJsonObject windTunnelStudyToJson(const WindTunnelStudy& study) { return study.record; }

bool windTunnelStudyFromJson(const QJsonValue& value, const QString& path, WindTunnelStudy& out,
                             QList<QString>& problems)
{
    if (!value.isObject()) {
        problems.append(QStringLiteral("%1: must be an object").arg(path));
        return false;
    }
    out.record = value.toObject();
    return true;
}

}  // namespace thlm
