#pragma once

// The solid motor's input messages as the pages show them. The model names an input by its path in
// the project file and gives lengths in metres ("solid.grain.segments[0].coreDiameterM: 0.127 m must
// be below the outer diameter 0.1 m"); the Review page and the grain table name the field as the
// pages do and give lengths in the pages' units ("Grain segment 1, core diameter: 5.000 in must be
// below the outer diameter 3.937 in").

#include "project/solid_inputs.h"

#include <QString>
#include <QStringList>

namespace thlm {

QString solidMessageForPage(const QString& message);

// The problems of one grain segment that the grain table marks on its row, in the pages' words: a
// core not below the outer diameter, sizes that are not positive, a count below 1, and the port
// shape's own problems. Empty when the segment can be burnt.
QStringList solidGrainRowProblems(const SolidGrainSegment& segment, int row);

} // namespace thlm
