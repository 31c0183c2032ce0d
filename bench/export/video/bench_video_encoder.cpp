// Encoding rendered PNG frames into MP4 at the sizes the exporters use, the structure check of a
// long clip, and the encoder's peak memory for a short and a long clip of large frames.
#include "export/video/mp4_inspection.h"
#include "export/video/video_encoder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace thlm;

namespace {

// A field-like picture: a smooth gradient with a bright disc that moves from frame to frame.
QImage fieldPicture(int width, int height, int index)
{
    // The pixels are undefined after construction; the gradient fill below covers the whole
    // picture.
    QImage picture(width, height, QImage::Format_ARGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0.0, QColor(20, 30, 120));
    // The remainder is taken before the sum, so red stays between 30 and 229, inside the 0 to 255
    // that QColor accepts. Index 5 gives 65, and index 30 gives 30 + 210 % 200 = 40.
    gradient.setColorAt(0.5, QColor(30 + index * 7 % 200, 180, 90));
    gradient.setColorAt(1.0, QColor(240, 200, 40));
    painter.fillRect(picture.rect(), gradient);
    painter.setBrush(Qt::white);
    // A sixth of the shorter side, 90 pixels for 960 x 540, and never under 4, so the disc stays
    // visible in tiny frames.
    const int radius = std::max(4, std::min(width, height) / 6);
    // The disc moves by a twelfth of the width per frame and wraps around: at a width of 960 it
    // steps 80 pixels and is back at the left edge at index 12.
    painter.drawEllipse(QPoint((index * width / 12) % width, height / 2), radius, radius);
    return picture;
}

// `distinct` different frames saved once, listed `count` times in turn.
struct FrameSet {
    // The folder and its files last as long as this object, so the paths are valid only while the
    // FrameSet is alive.
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    QList<QString> paths;
    // Seconds per listed frame, parallel to paths.
    std::vector<double> durations;

    // Draws and saves the distinct frames, then repeats their paths in order. With 6 distinct
    // frames and a count of 18, each file is listed three times, which saves drawing and disk
    // space. distinct must be at least 1, because it is the divisor of the index below.
    FrameSet(int width, int height, int distinct, int count)
    {
        QList<QString> saved;
        for (int i = 0; i < distinct; ++i) {
            // The number starts at 1 and is padded with zeros to five digits, as in
            // frame_00001.png.
            const QString path = QDir(dir->path()).filePath(QStringLiteral("frame_%1.png").arg(i + 1, 5, 10, QLatin1Char('0')));
            fieldPicture(width, height, i).save(path, "PNG");
            saved.append(path);
        }
        for (int i = 0; i < count; ++i)
            paths.append(saved.at(i % distinct));
        durations.assign(size_t(count), 1.0 / 24.0);
    }
    QString output() const { return QDir(dir->path()).filePath(QStringLiteral("out.mp4")); }
};

void encodeFrames(benchmark::State& state, int width, int height, int distinct, int count)
{
    // The pictures are drawn and saved before the loop, so the time covers encodeMp4 with its
    // reading of the PNG files, but not their making.
    const FrameSet frames(width, height, distinct, count);
    for (auto _ : state) {
        const Mp4EncodeResult result = encodeMp4(frames.paths, frames.durations, frames.output());
        if (!result.ok)
            state.SkipWithError(result.error.toUtf8().constData());
    }
    // Frames count as items, so the report shows frames per second: 120 frames encoded in 2 s are
    // 60 per second.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_EncodeH264_960x540(benchmark::State& state) { encodeFrames(state, 960, 540, 24, 120); }
void BM_EncodeH264_3200x2200(benchmark::State& state) { encodeFrames(state, 3200, 2200, 6, 18); }
void BM_EncodeHevc_4400x120(benchmark::State& state) { encodeFrames(state, 4400, 120, 24, 48); }

void BM_InspectMp4_1000Frames(benchmark::State& state)
{
    const FrameSet frames(64, 64, 10, 1000);
    // The clip is encoded once, outside the timing. If that fails, the function returns before the
    // loop, since there would be no clip to inspect.
    if (!encodeMp4(frames.paths, frames.durations, frames.output()).ok) {
        state.SkipWithError("the clip could not be written");
        return;
    }
    for (auto _ : state) {
        const Mp4Inspection read = inspectMp4(frames.output());
        // The expected number is the frame count given to the FrameSet above; the two have to be
        // changed together.
        if (read.sampleCount != 1000)
            state.SkipWithError("the clip does not hold 1000 samples");
        benchmark::DoNotOptimize(read);
    }
}

// Peak resident memory of a child process that encodes `count` frames of 3200 x 2200 (MiB).
void BM_PeakRss_3200x2200(benchmark::State& state)
{
    const int count = int(state.range(0));
    const FrameSet frames(3200, 2200, 6, count);
    double peakMiB = 0.0;
    for (auto _ : state) {
        // The peak memory of a process never goes down, so measured in this process a short clip
        // after a long one would show the long one's peak. A new child per measurement keeps the
        // figures apart.
        const pid_t child = fork();
        // The child has to end here, or it would carry on through the benchmark loop as a second
        // copy. _Exit also skips the exit handlers and static destructors inherited from the
        // parent. The exit code tells the parent whether the encoding worked.
        if (child == 0)
            std::_Exit(encodeMp4(frames.paths, frames.durations, frames.output()).ok ? 0 : 1);
        int status = 0;
        rusage usage{};
        // wait4 gives the usage of this one child, whereas getrusage for children would give the
        // largest peak among all those waited for.
        wait4(child, &status, 0, &usage);
        // The exit code has a meaning only after a normal exit, so that is tested first; a child
        // ended by a signal counts as a failure too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the encoding failed");
        // Linux reports ru_maxrss in KiB, so 512,000 becomes 500 MiB.
        peakMiB = double(usage.ru_maxrss) / 1024.0;
    }
    state.counters["peak_rss_MiB"] = peakMiB;
}

} // namespace

// Wall time is used because the CPU time of the calling thread would leave out work done on other
// threads.
BENCHMARK(BM_EncodeH264_960x540)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeH264_3200x2200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_EncodeHevc_4400x120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InspectMp4_1000Frames)->Unit(benchmark::kMicrosecond);
// The same frame size at 30 and 300 frames: peaks close together mean that memory does not grow
// with the length of the clip. Wall time is needed here, as the encoding runs in a child process.
BENCHMARK(BM_PeakRss_3200x2200)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
