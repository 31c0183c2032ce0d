#pragma once

// What the curve exports of a solved hybrid motor write: the note lines, the RASP header of the
// .eng file and the two file texts. The file names and the writing are the solid exports'.

#include "motors/files/rasp_writer.h"

#include <QString>
#include <QStringList>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

// The five note lines shared by the .eng and the CSV.
QStringList hybridCurveNotes(const ProjectData& solvedProject, const EngineSolveResult& result);
// The .eng header with every comment line: the loaded mass is the propellant, the fuel left in
// the grain and the hardware; the oxidizer left in a tank is named but not counted.
RaspMotor hybridRaspMotor(const ProjectData& solvedProject, const EngineSolveResult& result);
QString hybridEngText(const ProjectData& solvedProject, const EngineSolveResult& result);
QString hybridCsvText(const ProjectData& solvedProject, const EngineSolveResult& result);

} // namespace thlm
