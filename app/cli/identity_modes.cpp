/*
 * Answers the version and build-info requests on standard output and returns 0 from both. Each
 * line goes out as UTF-8 with a newline, and each mode flushes once at its end.
 */
#include "app/cli/cli_modes.h"
#include "identity/build_identity.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

namespace thlm {

namespace {

void printLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void printField(const char* label, const QString& value)
{
    // Pads the label to a 14-character column, so "sourceDigest:" with 13 characters gets one
    // blank and "commit:" with 7 gets seven. A longer label would not be cut, only push its value
    // out of line.
    printLine(QString::fromLatin1(label).leftJustified(14, QLatin1Char(' ')) + value);
}

} // namespace

int runVersionMode(const CliContext&)
{
    printLine(appVersionLabel());
    std::fflush(stdout);
    return 0;
}

int runBuildInfoMode(const CliContext&)
{
    printLine(appVersionLabel());
    printField("channel:", buildChannelName(buildChannel()));
    printField("branch:", buildGitBranch());
    printField("commit:", buildGitCommit());
    printField("buildType:", buildType());
    printField("sourceDigest:", buildSourceDigest());
    if (!buildSourceNote().isEmpty())
        printField("sourceNote:", buildSourceNote());
    const QString binary = QCoreApplication::applicationFilePath();
    printField("binary:", binary);
    printField("binaryMTime:", QFileInfo(binary).fileTime(QFileDevice::FileModificationTime).toString(Qt::ISODate));
    std::fflush(stdout);
    return 0;
}

} // namespace thlm
