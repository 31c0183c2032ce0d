#pragma once

// The fin sets as the mesher sees them: the stations of root and tip, the clearances the sweep
// shear needs, and for an outlined set the mask of the mesh faces inside its outline.

#include <QList>
#include <QPointF>
#include <QString>

#include <vector>

namespace thlm {
struct VehicleFinPlaced;
}

namespace thlm::aero3d {

struct FinRecord {
    int set = 0;
    bool outlined = false;
    double xf = 0.0;  // root leading edge station
    double xa = 0.0, xb = 0.0;  // root ends
    double ta = 0.0, tb = 0.0;  // tip ends
    double span = 0.0;
    double ea = 0.0, eb = 0.0;  // clearances ahead and behind
    double outlineArea = 0.0;
    QList<QPointF> outline;
    int iLo = 0, iHi = 0, jTip = 0;
    std::vector<char> mask;  // (i - iLo) + columns * j, outlined sets only
};

// Step 2 of the mesher: the records of the usable fin sets, or a refusal in message.
bool finRecordsOf(const std::vector<VehicleFinPlaced>& fins, double bodyLength, std::vector<FinRecord>& records,
                  QString& message);

// The outline check: a finding text, or empty when the outline has no part narrower than three
// cells and no slot of two rows or fewer against the body. Widths are the mean cell sizes.
QString finOutlineFinding(const QList<QPointF>& outline, double columnWidth, double rowHeight,
                          const std::vector<double>& columnCentres, const std::vector<double>& rowCentres);

}  // namespace thlm::aero3d
