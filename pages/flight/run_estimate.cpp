/*
 * Plain arithmetic and text on doubles, with no state kept between calls. The speed that
 * secondsPerCellIteration derives from a finished solve is what runEstimateSentence multiplies by
 * the cells and iterations of the next run. Zero means unknown for both the speed and the physical
 * memory. The 80 % limit appears in the sentence, in runMemoryFits and in the wording of the
 * refusal, so the three must change together.
 */
#include "pages/flight/run_estimate.h"

#include <algorithm>

namespace thlm {

namespace {

constexpr double kGiB = 1073741824.0;
constexpr double kMiB = 1048576.0;

}  // namespace

QString memorySizeText(double bytes)
{
    if (bytes >= kGiB)
        return QStringLiteral("%1 GB").arg(bytes / kGiB, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / kMiB, 0, 'f', 0);
}

QString runTimeText(double seconds)
{
    if (seconds < 90.0)
        return QStringLiteral("%1 s").arg(seconds, 0, 'f', 0);
    if (seconds < 5400.0)
        return QStringLiteral("%1 min").arg(seconds / 60.0, 0, 'f', 0);
    return QStringLiteral("%1 h").arg(seconds / 3600.0, 0, 'f', 1);
}

double secondsPerCellIteration(double elapsedS, int iterations, double cells)
{
    // Written as !(x > 0.0) so that a NaN also gives 0; x <= 0.0 would let it through to the
    // division.
    if (!(elapsedS > 0.0) || iterations < 1 || !(cells > 0.0))
        return 0.0;
    return elapsedS / (double(iterations) * cells);
}

QString runEstimateSentence(double bytes, double physical, double cells, double iterations, double speed)
{
    QString text;
    if (physical > 0.0) {
        QString verdict;
        // With 16 GB of physical memory, 13 GB is too much (limit 12.8) and 9 GB is more than
        // half. Exactly 80 % is not too much, in step with runMemoryFits.
        if (bytes > 0.8 * physical)
            verdict = QStringLiteral(": too much, use a coarser mesh or fewer frames");
        else if (bytes > 0.5 * physical)
            verdict = QStringLiteral(", more than half");
        text = QStringLiteral("Memory: about %1 of this computer's %2%3.")
                   .arg(memorySizeText(bytes), memorySizeText(physical), verdict);
    } else {
        text = QStringLiteral("Memory: about %1.").arg(memorySizeText(bytes));
    }
    if (speed > 0.0) {
        // 500 iterations at 2e-6 s on 1,000,000 cells make 1000 s, shown as "17 min".
        const double seconds = iterations * speed * cells;
        text += QStringLiteral(" Time: about %1 (this computer solved the last 3-D flow at %2 \u00b5s a cell and "
                               "iteration).")
                    .arg(runTimeText(seconds))
                    .arg(speed * 1e6, 0, 'f', 2);
    } else {
        text += QStringLiteral(" Time: solve the 3-D flow once (Solve) for an estimate from this computer's speed.");
    }
    return text;
}

bool runMemoryFits(double bytes, double physical)
{
    return physical <= 0.0 || bytes <= 0.8 * physical;
}

QString runMemoryRefusal(const QString& what, double bytes, double physical)
{
    return QStringLiteral("%1 needs about %2 of memory, more than 80 % of this computer's %3. Use a coarser mesh "
                          "(Advanced), fewer frames, or make the video while it solves (it keeps fewer pictures).")
        .arg(what, memorySizeText(bytes), memorySizeText(physical));
}

int runGuardFrames(int frames, int keepEvery)
{
    const int k = std::max(keepEvery, 1);
    const int n = std::max(frames, 0);
    // Integer division rounded up: 10 frames with every 3rd kept give 12 / 3 + 1 = 5, and 0 frames
    // still give 1.
    return (n + k - 1) / k + 1;
}

}  // namespace thlm
