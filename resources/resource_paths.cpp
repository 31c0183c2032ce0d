/*
 * Returns fixed paths whose leading colon makes Qt read compiled-in resources.
 */
#include "resources/resource_paths.h"

namespace thlm {

QString nasaThermoResourcePath() { return QStringLiteral(":/nasa_cea/thermo.inp"); }
QString nasaTransportResourcePath() { return QStringLiteral(":/nasa_cea/trans.inp"); }

} // namespace thlm
