#pragma once

#include <QString>

namespace thlm {

// Paths of the built-in data in the Qt resource system.
QString nasaThermoResourcePath();
QString nasaTransportResourcePath();

} // namespace thlm
