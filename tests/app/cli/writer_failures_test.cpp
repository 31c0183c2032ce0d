// Every kind of output the program writes, on a disk that takes only part of a write and then says
// nothing until the next call (a file-size limit: the kernel writes up to it, then refuses), on a
// full disk, and under a kill in the middle of its writes: the earlier file stays byte for byte,
// the writer says why in a sentence, and what the killed writer left is gone once the next write
// into that folder starts.
#include "engine/liquid_solver.h"
#include "export/reports/trade_study_report.h"
#include "export/video/flowfield_mp4.h"
#include "export/video/mp4_sidecar.h"
#include "flowfield/mesh/dxf_export.h"
#include "pages/flowfield_exports/flowfield_csv_writer.h"
#include "pages/liquid_review/widget_svg_file.h"
#include "platform/picture_file.h"
#include "project/project_data.h"
#include "project/project_file.h"
#include "project/solve_result.h"

#include "tests/support/write_failures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>
#include <map>

using namespace thlm;
using namespace thlm::test;

namespace {

using Writer = std::function<bool(const QString& path, QString& error)>;

struct WriterCase {
    const char* name;
    const char* fileName;
    Writer write;
    // Files beside the output that belong to it (the video's sidecar): kept with it.
    QStringList companions(const QString& path) const
    {
        return QString::fromLatin1(name) == QLatin1String("MP4 and its sidecar") ? QStringList{flowfieldMp4SidecarPath(path)}
                                                                                  : QStringList{};
    }
};

QImage noisePicture(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

const EngineSolveResult& solvedReference()
{
    static const EngineSolveResult result = Solver().solve(ProjectData(), nullptr);
    return result;
}

// The frames of a small clip, drawn once.
QString clipFrames()
{
    static QTemporaryDir folder;
    static const bool drawn = [] {
        for (int i = 1; i <= 6; ++i)
            noisePicture(96, 64, quint32(i)).save(folder.filePath(QStringLiteral("frame_%1.png").arg(i, 5, 10, QLatin1Char('0'))));
        return true;
    }();
    Q_UNUSED(drawn);
    return folder.path();
}

std::vector<WriterCase> writerCases(quint32 variant)
{
    std::vector<WriterCase> cases;
    cases.push_back({"PDF report", "study.pdf", [variant](const QString& path, QString& error) {
                         std::vector<QList<QString>> rows;
                         for (int r = 0; r < 60; ++r)
                             rows.push_back({QString::number(r + variant), QString::number(r * 1.5), QStringLiteral("row")});
                         return exportTradeStudyPdf(path, ProjectData(), {QStringLiteral("Pc"), QStringLiteral("Isp"), QStringLiteral("Note")},
                                                    rows, noisePicture(80, 60, variant), QString(), error);
                     }});
    cases.push_back({"SVG", "chart.svg", [variant](const QString& path, QString& error) {
                         QLabel label(QStringLiteral("sweep %1 ").arg(variant).repeated(40));
                         label.setWordWrap(true);
                         label.resize(400, 300);
                         return writeWidgetSvg(label, path, QStringLiteral("sweep"), QStringLiteral("chart"), error);
                     }});
    cases.push_back({"DXF", "engine.dxf", [variant](const QString& path, QString& error) {
                         DxfExportOptions options;
                         options.exportConstructionPoints = variant % 2 == 1;
                         const DxfExportResult result = exportGeometryDxf(path, ProjectData(), solvedReference(), options);
                         error = result.error;
                         return result.ok;
                     }});
    cases.push_back({"JSON", "project.json", [variant](const QString& path, QString& error) {
                         ProjectDocument document;
                         document.project.projectName = QStringLiteral("engine %1").arg(variant);
                         return writeProjectFile(path, document, QStringLiteral("1.0"), error);
                     }});
    cases.push_back({"CSV", "table.csv", [variant](const QString& path, QString& error) {
                         QList<QStringList> rows;
                         for (int r = 0; r < 2000; ++r)
                             rows.append({QString::number(r), QString::number(r * 0.25 + variant)});
                         return writeCsvFile(path, {QStringLiteral("x"), QStringLiteral("y")}, rows, error);
                     }});
    cases.push_back({"PNG frame", "frame_00002.png", [variant](const QString& path, QString& error) {
                         return savePictureFile(noisePicture(200, 150, variant), path, error, "PNG");
                     }});
    if (flowfieldMp4EncoderAvailable(nullptr))
        cases.push_back({"MP4 and its sidecar", "clip.mp4", [variant](const QString& path, QString& error) {
                             FlowfieldMp4Settings settings;
                             settings.playbackFps = 12 + int(variant);
                             const FlowfieldMp4Result result =
                                 flowfieldEncodeTransientMp4(clipFrames(), 6, {0, 1, 2, 3, 4, 5}, settings, path, {});
                             error = result.error;
                             return result.ok && result.metadataWritten;
                         }});
    return cases;
}

// What a folder holds, byte for byte.
std::map<QString, QByteArray> contentsOf(const QString& folder)
{
    std::map<QString, QByteArray> contents;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name != QLatin1String(".filler"))
            contents[name] = fileBytesOf(folder + QLatin1Char('/') + name);
    return contents;
}

// The size of each case's output, written once where nothing fails.
qint64 goodSize(const WriterCase& c)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.fileName));
    QString error;
    if (!c.write(path, error))
        return -1;
    return QFileInfo(path).size();
}

// Runs `write` with every write of this process past `bytes` of a file taken only up to there,
// as a nearly full disk takes it (the kernel's file-size limit, its signal ignored).
bool withWritesShortAfter(qint64 bytes, const std::function<bool()>& write)
{
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool ok = write();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    return ok;
}

// A sentence the user can read: a capital, and the reason or the path after the writer's own words.
void expectSentence(const QString& error, const char* context)
{
    const QString text = error.trimmed();
    EXPECT_TRUE(text.size() > 20 && text.front().isUpper() && text.contains(QLatin1Char(' '))) << context << ": " << text.toStdString();
}

} // namespace

TEST(WriterFailures, AWriteTakenInPartKeepsTheEarlierFile)
{
    const std::vector<WriterCase> earlierCases = writerCases(1);
    const std::vector<WriterCase> laterCases = writerCases(2);
    for (size_t k = 0; k < earlierCases.size(); ++k) {
        const WriterCase& c = earlierCases[k];
        SCOPED_TRACE(c.name);
        const qint64 size = goodSize(laterCases[k]);
        ASSERT_GT(size, 64) << "the case must write a file where nothing fails";
        for (const double fraction : {0.05, 0.5, 0.97}) {
            const qint64 accepted = std::max<qint64>(17, qint64(fraction * double(size)));
            SCOPED_TRACE(accepted);
            QTemporaryDir dir;
            const QString path = dir.filePath(QString::fromLatin1(c.fileName));
            QString error;
            // The earlier output is another variant's, so that a file written over it differs.
            ASSERT_TRUE(c.write(path, error)) << error.toStdString();
            const auto earlier = contentsOf(dir.path());
            QString later;
            const bool ok = withWritesShortAfter(accepted, [&] { return laterCases[k].write(path, later); });
            EXPECT_FALSE(ok);
            expectSentence(later, c.name);
            EXPECT_EQ(contentsOf(dir.path()), earlier) << "the earlier file, byte for byte, and nothing beside it";
        }
    }
}

TEST(WriterFailures, AFullDiskKeepsTheEarlierFile)
{
    const std::vector<WriterCase> earlierCases = writerCases(1);
    const std::vector<WriterCase> laterCases = writerCases(2);
    for (size_t k = 0; k < earlierCases.size(); ++k) {
        const WriterCase& c = earlierCases[k];
        SCOPED_TRACE(c.name);
        FailingFolder folder(WriteFailure::FullDisk, 2048);
        if (!folder.skipReason().isEmpty())
            GTEST_SKIP() << folder.skipReason().toStdString();
        const QString path = folder.path(QString::fromLatin1(c.fileName));
        QString error;
        const bool wrote = c.write(path, error);
        ASSERT_TRUE(wrote) << error.toStdString() << " (" << goodSize(c) << " bytes)";
        const auto earlier = contentsOf(folder.folder());
        folder.arm();
        const bool ok = laterCases[k].write(path, error);
        const auto after = contentsOf(folder.folder());
        folder.disarm();
        EXPECT_FALSE(ok);
        expectSentence(error, c.name);
        EXPECT_EQ(after, earlier);
    }
}

// A writer killed part-way (the kernel's file-size signal, as a kill -9 at that write) leaves the
// earlier file; what it left beside it goes when the next write into the folder starts.
TEST(WriterFailures, AKillPartWayKeepsTheEarlierFileAndTheNextWriteClearsItsScratch)
{
    const std::vector<WriterCase> earlierCases = writerCases(1);
    const std::vector<WriterCase> laterCases = writerCases(2);
    for (size_t k = 0; k < earlierCases.size(); ++k) {
        const WriterCase& c = earlierCases[k];
        SCOPED_TRACE(c.name);
        const qint64 size = goodSize(laterCases[k]);
        for (const double fraction : {0.1, 0.6}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QString::fromLatin1(c.fileName));
            QString error;
            ASSERT_TRUE(c.write(path, error)) << error.toStdString();
            const auto earlier = contentsOf(dir.path());
            const bool killed = killedPartWay([&] {
                QString ignored;
                laterCases[k].write(path, ignored);
            }, long(std::max<qint64>(17, qint64(fraction * double(size)))));
            ASSERT_TRUE(killed) << "the writer should have been stopped in the middle of its writes";
            auto left = contentsOf(dir.path());
            for (const auto& [name, bytes] : earlier) {
                EXPECT_EQ(left[name], bytes) << name.toStdString();
                left.erase(name);
            }
            // The next run writes there again: it finds the dead writer's scratch and removes it.
            ASSERT_TRUE(laterCases[k].write(path, error)) << error.toStdString();
            QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
            QStringList expected{QString::fromLatin1(c.fileName)};
            for (const QString& companion : c.companions(path))
                expected << QFileInfo(companion).fileName();
            names.sort();
            expected.sort();
            EXPECT_EQ(names, expected) << "left by the killed writer: " << left.size();
        }
    }
}
