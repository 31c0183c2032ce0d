#include "pages/flowfield/flowfield_page_hosts.h"

namespace thlm {

// No hosted cards or exports are in this build yet: every hook stays empty and its button says so.
void installFlowfieldPageHosts(FlowfieldPageHosts& hosts) { (void)hosts; }

}  // namespace thlm
