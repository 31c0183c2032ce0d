#pragma once

// The grain segment table of the solid Grain page: one row per segment, forward to aft. Each row
// holds the whole segment: the diameters, length, count and burning faces in its cells, the port
// kind and shape in the data of its "Port" cell.

#include "project/solid_inputs.h"

#include <QString>
#include <QStringList>

#include <vector>

class QTableWidget;

namespace thlm {

enum SolidGrainColumn {
    GrainPortColumn = 0,
    GrainOuterColumn = 1,
    GrainCoreColumn = 2,
    GrainLengthColumn = 3,
    GrainCountColumn = 4,
    GrainCoreBurnsColumn = 5,
    GrainForwardBurnsColumn = 6,
    GrainAftBurnsColumn = 7,
};
inline constexpr int kSolidGrainColumns = 8;

// The segment of a missing row: all lengths 0, count 1, every face burning, a circular port.
SolidGrainSegment defaultGrainSegment();
// The column headers in the unit system in force.
QStringList solidGrainHeaders();
// The "Port" cell's text: "Circular", "None", "Star, 6 points", "C-slot", ...
QString solidPortCellText(const SolidGrainSegment& segment);
// A count cell's text: a whole number from 1 to 1,000,000, else 0.
qint32 solidGrainCount(const QString& text);

// Writes all eight cells of an existing row.
void writeSolidGrainRow(QTableWidget* table, int row, const SolidGrainSegment& segment);
// The segments of the table in row order.
std::vector<SolidGrainSegment> readSolidGrainTable(const QTableWidget* table);
// Marks the size cells of every row whose segment cannot be burnt (a core not below the outer
// diameter, a size not above 0, ...) with a red background and the reasons as their tool tip, and
// clears the mark of the others. Gives every row's reasons, in the pages' words and units.
QStringList markSolidGrainRows(QTableWidget* table, const std::vector<SolidGrainSegment>& segments);

} // namespace thlm
