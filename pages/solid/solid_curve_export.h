#pragma once

// What the curve exports of a solved solid motor write: the note lines, the RASP header of the
// .eng file, the file texts and the names suggested for them, and the one writer that replaces a
// file whole or leaves the old one as it was.

#include "motors/files/rasp_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

// The burn history's designation, or "Motor".
QString solidCurveMotorName(const EngineSolveResult& result);
// The five note lines shared by the .eng and the CSV.
QStringList solidCurveNotes(const ProjectData& solvedProject, const EngineSolveResult& result);
// The .eng header, its eight comment lines included.
RaspMotor solidRaspMotor(const ProjectData& solvedProject, const EngineSolveResult& result);
QString solidEngText(const ProjectData& solvedProject, const EngineSolveResult& result);
// The .eng comment on its 32 points (thrust at ambient or in vacuum) and the impulse of the curve
// rebuilt from them; without
// transients the last point is 0.2 % of the burn time after `end` ("burnout", "shutdown").
QString raspPointsComment(const EngineSolveResult& result, bool ambient, bool withTransients, const QString& end);
QString solidCsvText(const ProjectData& solvedProject, const EngineSolveResult& result);
// The motor's name with "/" replaced by "_", then the extension.
QString solidCurveFileName(const EngineSolveResult& result, const QString& extension);
// The chosen name, with the extension appended unless it already ends with it (any letter case).
QString withExtension(const QString& path, const QString& extension);
// The base name of the report files: the trimmed project name, or `fallback`, "/" made "_".
QString reportBaseName(const QString& projectName, const QString& fallback);

} // namespace thlm
