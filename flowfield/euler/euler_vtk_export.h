#pragma once

// A marched flowfield as one legacy VTK 3.0 ASCII unstructured grid in the x-r plane: the flow
// variables as cell data, the turbulence variables when present, and a field block recording the
// provenance of the result. Every number written is finite, as VTK's own reader needs: a value
// that is not is written as the replacement the field block names, and the cell array
// "values_finite" marks its cell 0. The title line says the result is preliminary and what was requested
// and used. A result that did not converge is refused unless the caller allows it.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

#include <vector>

namespace thlm {

struct VtkExportOptions {
    bool includeTurbulenceFields = false;
    bool allowNonConverged = false;
    QString note;  // appended to the title line
};

struct VtkExportResult {
    bool ok = false;
    QString message;  // the refusal or error, empty when ok
    std::vector<QString> warnings;
    int pointCount = 0;
    int cellCount = 0;
    int nonPhysicalCells = 0;
    int nonFiniteCells = 0;  // cells with a replaced value
    int scalarArrayCount = 0;
    bool velocityWritten = false;
    bool saFieldsWritten = false;
    bool sstFieldsWritten = false;
};

// Written through a save file: a refused export does not touch the path, and a failed write keeps
// the file that was there before.
VtkExportResult exportFlowfieldVtk(const FlowfieldMesh& mesh, const EulerSolverResult& result, const QString& path,
                                   const VtkExportOptions& options);

// The title line's text (without its line feed): line breaks as blanks, at most 255 bytes of UTF-8
// cut on a character boundary.
QByteArray flowfieldVtkTitle(const EulerSolverResult& result, const QString& note);

}  // namespace thlm
