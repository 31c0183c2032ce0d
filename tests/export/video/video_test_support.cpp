/*
 * Writes solid-colour PNG frames and reads finished videos back through the ffprobe and ffmpeg
 * programs. Both readers go through one process helper, which records a test failure and hands
 * back empty bytes when a tool can't deliver. The readers turn those bytes into an empty object or
 * list, so a test carries on to its own checks.
 */
#include "tests/export/video/video_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace thlm::test {

namespace {

QByteArray runTool(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is not installed (tools/install-deps.sh installs it)";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is false both when the program never started and when 60 seconds pass. The
    // exit code means something only after a normal exit, so the status is tested first.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace

QList<QString> saveColourFrames(const QString& folder, int width, int height, const std::vector<QColor>& colours)
{
    QList<QString> paths;
    for (size_t i = 0; i < colours.size(); ++i) {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(colours[i]);
        const QString path = QDir(folder).filePath(QStringLiteral("frame_%1.png").arg(int(i) + 1, 5, 10, QLatin1Char('0')));
        EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
        paths.append(path);
    }
    return paths;
}

QJsonObject probeVideo(const QString& path)
{
    const QByteArray json = runTool(QStringLiteral("ffprobe"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                     QStringLiteral("json"), QStringLiteral("-count_frames"),
                                     QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
                                     QStringLiteral("-show_packets"), path});
    // Empty output parses to a null document, whose object() is empty.
    return QJsonDocument::fromJson(json).object();
}

std::vector<std::array<int, 3>> decodedCentreColours(const QString& path, int width, int height)
{
    // With passthrough, ffmpeg neither repeats nor drops frames to even out the rate, so each
    // decoded frame arrives once, as packed RGB bytes on standard output.
    const QByteArray raw = runTool(QStringLiteral("ffmpeg"),
                                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                    QStringLiteral("-fps_mode"), QStringLiteral("passthrough"), QStringLiteral("-f"),
                                    QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                    QStringLiteral("rgb24"), QStringLiteral("-")});
    std::vector<std::array<int, 3>> colours;
    const qsizetype frameBytes = qsizetype(width) * height * 3;
    // A zero frame size would keep the loop below from advancing.
    if (frameBytes <= 0)
        return colours;
    // For 64 x 48 this is row 24, column 32: (24 * 64 + 32) * 3 = byte 4704.
    const qsizetype centre = (qsizetype(height / 2) * width + width / 2) * 3;
    // The width and height must be the video's own, since they alone mark where frames begin; an
    // incomplete last frame is left out.
    for (qsizetype start = 0; start + frameBytes <= raw.size(); start += frameBytes) {
        const auto* pixel = reinterpret_cast<const unsigned char*>(raw.constData() + start + centre);
        colours.push_back({pixel[0], pixel[1], pixel[2]});
    }
    return colours;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace thlm::test
