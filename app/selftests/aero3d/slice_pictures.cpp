// The slice self-test's pictures, for a person to look at: slices at three azimuths with the
// surface, every fin plane from both sides, the surface alone and the slice alone, all drawn with
// one colour range.

#include "app/selftests/aero3d/slice_selftest_support.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdio>

namespace thlm::sliceselftest {

namespace {

using aero3d::ViewOptions;

// The camera turned toward the slice, from below so that both halves show.
ViewOptions aimAtSlice(const ViewOptions& options)
{
    ViewOptions o = options;
    const double a = aero3d::normalisedSliceAzimuthDeg(options.sliceAzimuthDeg);
    const double m = std::min(a, 180.0 - a);
    o.yawDeg = a <= 90.0 ? 25.0 : 155.0;
    o.pitchDeg = m > 70.0 ? -70.0 : -m;
    o.distance = 1.3;
    o.target = 0.72;
    o.sheetDownstream = 0.15;
    return o;
}

}  // namespace

void writeSlicePictures(const QString& folder, const SolvedCase& c, const Report& report)
{
    const QDir dir(folder);
    dir.mkpath(QStringLiteral("."));
    // The panel's default mesh is not solved here: the pictures show the between-fins fixture.
    const QByteArray line = QStringLiteral("  capture mesh: the small one (the fixture's between-fins case), %1 cells, solved in %2 s, converged %3, C_N %4\n")
                                .arg(c.mesh->cells.size())
                                .arg(c.seconds, 0, 'g', 6)
                                .arg(c.flow->converged ? QStringLiteral("yes") : QStringLiteral("no"))
                                .arg(c.flow->cn, 0, 'g', 6)
                                .toUtf8();
    std::fputs(line.constData(), stdout);
    bool allWritten = true;
    ViewOptions options;
    options.palette = FlowfieldColormap::BlueRed;
    double lo = 0.0, hi = 0.0;
    if (c.scene->valueRange(options, lo, hi)) {
        options.autoRange = false;
        options.rangeMin = lo;
        options.rangeMax = hi;
    }
    auto write = [&](const QString& name, const ViewOptions& o) {
        const QImage image = c.scene->render(QSize(3200, 2000), o, nullptr, nullptr, nullptr, nullptr, 1)
                                 .scaled(QSize(1600, 1000), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        allWritten = image.save(dir.filePath(name)) && allWritten;
    };
    for (int a : {0, 60, 90}) {
        ViewOptions o = options;
        o.sliceAzimuthDeg = a;
        write(QStringLiteral("slice_%1_surface.png").arg(a, 3, 10, QLatin1Char('0')), aimAtSlice(o));
    }
    for (const aero3d::FinPreset& p : c.scene->finPresets())
        for (int side : {0, 1}) {
            ViewOptions o = options;
            o.sliceAzimuthDeg = p.sliceAzimuthDeg;
            o.side = side;
            write(QStringLiteral("fin_set%1_fin%2_%3_%4.png")
                      .arg(p.finSet + 1)
                      .arg(p.fin)
                      .arg(std::lround(p.azimuthDeg))
                      .arg(side == 0 ? QStringLiteral("increasing") : QStringLiteral("decreasing")),
                  aimAtSlice(o));
        }
    ViewOptions surface = options;
    surface.sliceOn = false;
    write(QStringLiteral("surface_only.png"), surface);
    ViewOptions slice = options;
    slice.surfaceOn = false;
    slice.sliceAzimuthDeg = 60.0;
    write(QStringLiteral("slice_only_060.png"), aimAtSlice(slice));
    report(QStringLiteral("every picture was written to %1").arg(QDir::toNativeSeparators(dir.absolutePath())), allWritten, QString());
}

}  // namespace thlm::sliceselftest
