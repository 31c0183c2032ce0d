/*
 * Writes the frames table kept beside the video: comment lines with the picture's scale, the model
 * and the motor's dimensions, then a CSV heading and one row for each start-up time and each
 * frame. Start-up rows come first and borrow pressure, thrust and port values from the first burn
 * frame. The text goes out through writeFileAtomically.
 */
#include "smallflow/burn_video_parts.h"

#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace thlm {

QString burnVideoTablePath(const QString& outputPath) { return outputPath + QStringLiteral(".frames.csv"); }

namespace {

bool writeTable(QIODevice& file, const BurnVideoTable& t, const std::vector<BurnVideoFrame>& frames)
{
    // The stream keeps Qt's defaults, six significant digits and a decimal point in every locale,
    // so no number brings a comma of its own: 6894757 Pa is written as 6.89476e+06.
    QTextStream out(&file);
    const auto flag = [](bool b) { return b ? 1 : 0; };
    const MotorOutline& o = *t.outline;
    out << "# pixels_per_m " << t.frame.scale << ", x_min_m " << t.frame.x0 << ", origin_x_px " << t.frame.px0
        << ", axis_y_px " << t.frame.axisY << ", image " << t.width << "x" << t.height << "\n";
    out << "# nozzle_and_plume_model " << t.model << ", backend " << t.backend << "\n";
    out << "# grain_length_m " << t.grainLength << ", case_radius_m " << o.caseRadius << ", throat_x_m " << o.throatX
        << ", exit_x_m " << o.exitX << ", exit_radius_m " << o.exitRadius << ", plume_shift_m " << t.shift
        << ", mach_scale_top " << t.machTop << "\n";
    out << "frame,phase,time_s,chamber_pressure_pa,thrust_n,nozzle_plume_converged,port_converged,head_end_pa,aft_end_pa,"
           "port_exit_mach,web_m,port_radius_m\n";
    // A row without a port flow holds 0 in the port's columns; port_converged tells a converged
    // port flow from none.
    const auto portValues = [&out](const BurnVideoFrame& f) {
        out << f.headEndPa << "," << f.aftEndPa << "," << f.portExitMach;
    };
    // Counts on through both loops: two start-up times and three frames give rows 1 to 2 and 3 to
    // 5.
    int number = 1;
    // A firstBurn beyond the frames, or a negative one that the cast makes huge, leaves the
    // start-up rows out.
    if (!t.startUpTimes.empty() && size_t(t.firstBurn) < frames.size()) {
        const BurnVideoFrame& b = frames[size_t(t.firstBurn)];
        for (double time : t.startUpTimes) {
            out << number++ << ",startup," << time << "," << b.chamberPressurePa << "," << b.thrustN << ",0,"
                << flag(b.portConverged) << ",";
            portValues(b);
            // Nothing of the web has burnt before the burn.
            out << ",0," << t.firstBurnPortRadius << "\n";
        }
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const BurnVideoFrame& f = frames[i];
        out << number++ << ",burn," << f.timeS << "," << f.chamberPressurePa << "," << f.thrustN << ","
            << flag(f.nozzlePlumeConverged) << "," << flag(f.portConverged) << ",";
        portValues(f);
        out << "," << (i < t.webs.size() ? t.webs[i] : 0.0) << "," << (i < t.portRadii.size() ? t.portRadii[i] : 0.0)
            << "\n";
    }
    // Flushing first lets a failed write of buffered text show in the status.
    out.flush();
    return out.status() == QTextStream::Ok;
}

}  // namespace

bool writeBurnVideoTable(const QString& path, const BurnVideoTable& t, const std::vector<BurnVideoFrame>& frames)
{
    QString error;
    return writeFileAtomically(path, [&](QIODevice& file) { return writeTable(file, t, frames); }, error);
}

// Whatever is not a regular file at this path stays in place.
void removeEarlierBurnVideoTable(const QString& path)
{
    if (outputTargetKind(path) == OutputTargetKind::RegularFile)
        QFile::remove(path);
}

}  // namespace thlm
