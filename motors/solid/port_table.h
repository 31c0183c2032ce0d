#pragma once

#include "motors/solid/port_grid.h"

#include <QString>

#include <memory>
#include <vector>

namespace thlm {

// The burn-back of one port: burning perimeter and port area against the web distance.
struct SolidPortTable {
    QString message;                 // empty for a valid table, else why none was built
    std::vector<double> webM;        // ascending, first 0, last endWebM; at most 400 nodes
    std::vector<double> perimeterM;  // whole cross-section, scaled by 1/(1 + closure)
    std::vector<double> portAreaM2;  // first the initial port area, last caseAreaM2
    double caseAreaM2 = 0.0;
    double contactWebM = 0.0;
    double endWebM = 0.0;
    double closure = 0.0;
    int gridCells = 0;

    int pieceAt(double web) const;
    double perimeterAt(double web) const;
    double portAreaAt(double web) const;
    double sliverFraction() const;
};

// The cells across the outer radius of the cached tables.
constexpr int kSolidPortTableCells = 1000;

// A port that cannot be burnt back gives a table with its message. Memory that runs out
// (std::bad_alloc) and a worker thread of the grid that cannot start (std::system_error) are
// thrown, as they say nothing of the port; the three functions below do the same.
SolidPortTable computeSolidPortTable(const SolidGrainSegment& segment, int cells);
// The process-wide cached table of the segment's port; never null. A table that was not made for
// want of memory or a thread is not cached.
std::shared_ptr<const SolidPortTable> solidPortTable(const SolidGrainSegment& segment);
// The burning fronts over the whole cross-section at each of the webs, in the order given; empty
// fronts for a port that fails its check.
std::vector<std::vector<FrontSegment>> solidPortFronts(const SolidGrainSegment& segment,
                                                       const std::vector<double>& webs, int cells);

} // namespace thlm
