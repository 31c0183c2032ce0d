/*
 * Defines the menu bar call with an empty body, so calling it has no effect.
 */
#include "app/window/platform_presentation.h"

namespace thlm {

void setMacAutoHideMenuBar() {}

} // namespace thlm
