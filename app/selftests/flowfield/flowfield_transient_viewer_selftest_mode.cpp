// --flowfield-transient-viewer-selftest: the picture of time-accurate frames. The time-accurate
// march is not built yet, so the mode reports what it would need and ends as skipped.
#include "app/selftests/flowfield/flowfield_view_selftests.h"
#include "app/modekit/flowfield_study_support.h"

namespace thlm {

int runFlowfieldTransientViewerSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-transient-viewer-selftest]\n"));
    printText(QStringLiteral("  [SKIP] transient frames in the flowfield picture (needs the transient march)\n"));
    printText(QStringLiteral("RESULT: SKIPPED (needs the transient march)\n"));
    return 3;
}

}  // namespace thlm
