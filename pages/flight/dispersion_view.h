#pragma once

// The plan view of where the vehicle may land: every landing of a dispersion run, the ellipse of
// 95 % of them, the mean point, the nominal ground track, a grid with its spacing, a north arrow
// and a legend. One static drawing serves the widget, its image export and the reports.

#include "project/flight_result.h"

#include <QImage>
#include <QList>
#include <QWidget>

class QPainter;
class QPalette;
class QRectF;

namespace thlm {

struct DispersionPicture : FlightDispersionResult {
    QList<double> trackEastM;   // the nominal flight's ground track
    QList<double> trackNorthM;
    bool feet = false;  // label the grid in feet
};

// The picture of a kept dispersion run: its statistics, the nominal flight's ground track
// (downrange east, crossrange north) and feet in US customary units. Not ok when `shown` is false.
DispersionPicture dispersionPictureOf(const FlightResult& flight, bool shown);

class DispersionView : public QWidget {
public:
    explicit DispersionView(QWidget* parent = nullptr);
    ~DispersionView() override;

    void setPicture(const DispersionPicture& picture);
    bool hasPicture() const { return hasPicture_; }
    QImage renderToImage(const QSize& size) const;

    // `picture` may be null; saves and restores the painter.
    static void paint(QPainter& painter, const QRectF& rect, const DispersionPicture* picture, const QPalette& palette,
                      const QString& emptyText);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DispersionPicture picture_;
    bool hasPicture_ = false;
};

// The grid spacing in metres for a map `extentM` across at its widest: 1, 2, 5 or 10 times a
// power of ten of the shown unit, the first at least a sixth of the extent; 0 when not finite.
double dispersionGridStepM(double extentM, bool feet);

}  // namespace thlm
