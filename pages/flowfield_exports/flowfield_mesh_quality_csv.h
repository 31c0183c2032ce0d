#pragma once

// The structure and stored quality report of a flowfield mesh as a two-column table of metric
// names and values. Nothing is computed here but the boundary-edge counts by label.

#include "flowfield/mesh/flowfield_mesh.h"

#include <QList>
#include <QStringList>

namespace thlm {

QStringList flowfieldMeshQualityCsvHeader();

// 43 (metric, value) rows in their fixed order; the four band records are written whether or not
// bands are available.
QList<QStringList> flowfieldMeshQualityCsvRows(const FlowfieldMesh& mesh);

// The mesh the export describes: the last solve's when valid, else the page's preview.
const FlowfieldMesh& flowfieldMeshQualitySource(const FlowfieldMesh& solved, const FlowfieldMesh& preview);

}  // namespace thlm
