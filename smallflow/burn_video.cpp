#include "smallflow/burn_video.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <QDir>

namespace thlm {

BurnVideoResult exportBurnVideo(const ProjectData& project, const EngineSolveResult& result,
                                const BurnVideoSettings& settings, const BurnVideoProgress&)
{
    BurnVideoResult out;
    if (project.engineType == EngineType::Liquid)
        out.error = QStringLiteral("A burn video is made for a solid or hybrid motor.");
    else if (!result.burn.valid || result.burn.curve.timeS.empty())
        out.error = QStringLiteral("There is no solved burn curve. Solve the motor first.");
    else if (settings.outputPath.isEmpty() || QDir::isRelativePath(settings.outputPath))
        out.error = QStringLiteral("The video needs an absolute output path.");
    else if (settings.instants < 2 || settings.instants > 2000)
        out.error = QStringLiteral("The number of frames must be from 2 to 2000.");
    else
        out.error = QStringLiteral("Burn video export is not part of this build yet.");
    return out;
}

} // namespace thlm
