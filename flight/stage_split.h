#pragma once

// The split of a two-stage project at its stage joint into the stack (the whole vehicle on the
// booster motor, the sustainer's motor carried loaded as a mass) and the sustainer (the nose and
// its first body sections with the fin sets and masses forward of the joint, on its motor file).
// Every problem names its input by its dotted path.

#include "project/project_data.h"

#include <QList>
#include <QString>

namespace thlm {

// True when the split was made, which is when problems is still empty after the checks; callers
// pass an empty list. On false the outputs are left unchanged. finSetMap receives, for each
// sustainer fin set, its index among the vehicle's; jointStationM the joint's station from the
// nose tip. Both may be null.
bool stagedProjects(const ProjectData& project, ProjectData& stack, ProjectData& sustainer, QList<QString>& problems,
                    QList<int>* finSetMap = nullptr, double* jointStationM = nullptr);

}  // namespace thlm
