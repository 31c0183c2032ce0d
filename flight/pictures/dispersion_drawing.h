#pragma once

// The plan view of where the vehicle may land: every landing of a dispersion run, the ellipse of
// 95 % of them, the mean point, the nominal ground track, a grid with its spacing, a north arrow
// and a legend. One drawing for the window's map, its image export and the reports.

#include "project/flight_result.h"

#include <QList>

class QPainter;
class QPalette;
class QRectF;
class QString;

namespace thlm {

struct DispersionPicture : FlightDispersionResult {
    QList<double> trackEastM;   // the nominal flight's ground track
    QList<double> trackNorthM;
    bool feet = false;  // label the grid in feet
};

// The picture of a kept dispersion run: its statistics, the nominal flight's ground track
// (downrange east, crossrange north) and feet in US customary units. Not ok when `shown` is false.
DispersionPicture dispersionPictureOf(const FlightResult& flight, bool shown);

// `picture` may be null (the empty text is drawn); saves and restores the painter.
void paintDispersionPicture(QPainter& painter, const QRectF& rect, const DispersionPicture* picture,
                            const QPalette& palette, const QString& emptyText);

// The grid spacing in metres for a map `extentM` across at its widest: 1, 2, 5 or 10 times a
// power of ten of the shown unit, the first at least a sixth of the extent; 0 when not finite.
double dispersionGridStepM(double extentM, bool feet);

}  // namespace thlm
