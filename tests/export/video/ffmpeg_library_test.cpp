// FFmpeg's libraries opened on the first video: the versions the build's headers name, every
// function found, a missing or wrong library told in a sentence, and nothing loaded before.
#include "export/video/ffmpeg_library.h"

#include "export/video/flowfield_mp4.h"
#include "export/video/video_encoder.h"
#include "export/video/video_memory_failure.h"
#include "tests/export/video/video_test_support.h"
#include "tests/support/memory_limits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dlfcn.h>

using namespace thlm;
using namespace thlm::test;

namespace {

struct OpenedLibrary {
    FfmpegLibrary library;
    const char* versionFunction;
    int headerMajor;
};

std::vector<OpenedLibrary> builtLibraries()
{
    const FfmpegLibraries built = builtFfmpegLibraries();
    return {{built.avutil, "avutil_version", LIBAVUTIL_VERSION_MAJOR},
            {built.swscale, "swscale_version", LIBSWSCALE_VERSION_MAJOR},
            {built.avcodec, "avcodec_version", LIBAVCODEC_VERSION_MAJOR},
            {built.avformat, "avformat_version", LIBAVFORMAT_VERSION_MAJOR}};
}

// Whether the process already holds the library, without loading it.
bool isLoaded(const FfmpegLibrary& library)
{
    void* handle = dlopen(QFile::encodeName(library.fileName).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);   // drops only the reference NOLOAD added
    return handle != nullptr;
}

// The table's slots as plain addresses: every member is one function pointer.
std::vector<void*> slotsOf(const FfmpegApi& api)
{
    static_assert(sizeof(FfmpegApi) % sizeof(void*) == 0);
    std::vector<void*> entries(sizeof(FfmpegApi) / sizeof(void*));
    std::memcpy(entries.data(), &api, sizeof(FfmpegApi));
    return entries;
}

} // namespace

TEST(FfmpegLibrary, OpensTheVersionsOfTheHeadersAndFindsEveryFunction)
{
    const FfmpegLoad loaded = ffmpeg();
    ASSERT_TRUE(loaded.ok()) << loaded.error.toStdString();
    for (const OpenedLibrary& opened : builtLibraries()) {
        SCOPED_TRACE(opened.library.fileName.toStdString());
        EXPECT_EQ(opened.library.fileName, QStringLiteral("lib%1.so.%2")
                                               .arg(QString::fromLatin1(opened.versionFunction).section('_', 0, 0))
                                               .arg(opened.headerMajor));
        void* handle = dlopen(QFile::encodeName(opened.library.fileName).constData(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        // The library's own version: a major number other than the headers' would mean other layouts.
        using Version = unsigned (*)();
        const auto version = reinterpret_cast<Version>(dlsym(handle, opened.versionFunction));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(int(version() >> 16), opened.headerMajor);
        dlclose(handle);
    }
    for (void* slot : slotsOf(loaded.api))
        EXPECT_NE(slot, nullptr);
    // The same load serves every later call.
    EXPECT_EQ(slotsOf(ffmpeg().api), slotsOf(loaded.api));
}

// Installing is advised where a library is not found (or, for the wrong one, reinstalling it); a
// file the loader cannot use is named with the loader's reason alone.
TEST(FfmpegLibrary, AMissingOrWrongLibraryIsASentenceNamingItAndTheInstallCommand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notALibrary = QDir(dir.path()).filePath(QStringLiteral("libavcodec.so.59"));
    QFile text(notALibrary);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a shared library\n");
    text.close();

    const FfmpegLibraries built = builtFfmpegLibraries();
    struct Case {
        const char* what;
        FfmpegLibraries libraries;
        QString named;     // the library the sentence must name
        QString command;   // and the command it must give; empty: none at all
    };
    FfmpegLibraries absent = built;
    absent.avformat = {QStringLiteral("libavformat.so.0-absent"), QStringLiteral("libavformat0-absent")};
    FfmpegLibraries garbage = built;
    garbage.avcodec = {notALibrary, QStringLiteral("libavcodec59")};
    FfmpegLibraries wrong = built;
    wrong.avcodec = {built.avutil.fileName, built.avcodec.package};   // a real library without avcodec_*
    FfmpegLibraries noneAtAll = built;
    noneAtAll.avutil = {QStringLiteral("libavutil.so.0-absent"), QStringLiteral("libavutil0-absent")};
    const std::vector<Case> cases = {
        {"absent", absent, absent.avformat.fileName, QStringLiteral("\"sudo apt-get install libavformat0-absent\"")},
        {"not a library", garbage, notALibrary, QString()},
        {"first library absent", noneAtAll, noneAtAll.avutil.fileName,
         QStringLiteral("\"sudo apt-get install libavutil0-absent\"")},
        {"without the functions", wrong, built.avutil.fileName,
         QStringLiteral("\"sudo apt-get install --reinstall %1\"").arg(built.avcodec.package)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FfmpegLoad load = loadFfmpeg(c.libraries);
        EXPECT_FALSE(load.ok());
        EXPECT_TRUE(load.error.startsWith(QStringLiteral("The video library ") + c.named + QLatin1Char(' ')))
            << load.error.toStdString();
        if (c.command.isEmpty())
            EXPECT_FALSE(load.error.contains(QStringLiteral("apt-get"))) << load.error.toStdString();
        else
            EXPECT_TRUE(load.error.contains(c.command)) << load.error.toStdString();
        EXPECT_TRUE(load.error.endsWith(QLatin1Char('.'))) << load.error.toStdString();
        EXPECT_FALSE(load.outOfMemory);
        // Nothing of a partial load is handed out.
        for (void* slot : slotsOf(load.api))
            EXPECT_EQ(slot, nullptr);
    }
    EXPECT_TRUE(loadFfmpeg(wrong).error.contains(QStringLiteral("has no function avcodec_find_encoder,")));
}

// In a process of its own (the death-test machinery starts this binary afresh), so that no other
// test has opened the libraries yet.
TEST(FfmpegLibraryDeathTest, NothingIsLoadedBeforeTheFirstVideo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        for (const OpenedLibrary& opened : builtLibraries())
            if (isLoaded(opened.library)) {
                std::fprintf(stderr, "%s was loaded at start\n", qPrintable(opened.library.fileName));
                std::exit(1);
            }
        if (!nativeVideoEncoderAvailable())
            std::exit(2);
        for (const OpenedLibrary& opened : builtLibraries())
            if (!isLoaded(opened.library)) {
                std::fprintf(stderr, "%s was not loaded by the first video\n", qPrintable(opened.library.fileName));
                std::exit(3);
            }
        std::fprintf(stderr, "loaded on first use\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "loaded on first use");
}

// A library the loader cannot use (here a text file found first on the library path) fails the
// encode with its sentence; the process goes on and leaves no file.
TEST(FfmpegLibraryDeathTest, AnUnloadableLibraryFailsTheEncodeAndNothingElse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir libraries;
    ASSERT_TRUE(libraries.isValid());
    const FfmpegLibrary avcodec = builtFfmpegLibraries().avcodec;
    QFile junk(QDir(libraries.path()).filePath(avcodec.fileName));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a shared library\n");
    junk.close();
    const QByteArray previous = qgetenv("LD_LIBRARY_PATH");
    qputenv("LD_LIBRARY_PATH", libraries.path().toUtf8());

    const auto check = [&avcodec] {
        QTemporaryDir dir;
        const QList<QString> frames = saveColourFrames(dir.path(), 32, 24, kThreeColours);
        const QString output = QDir(dir.path()).filePath(QStringLiteral("out.mp4"));
        const Mp4EncodeResult encoded = encodeMp4(frames, {0.5, 0.25, 1.0}, output);
        QString reason;
        const bool available = nativeVideoEncoderAvailable(&reason);
        FlowfieldMp4Settings settings;
        const FlowfieldMp4Result video =
            flowfieldEncodeTransientMp4(dir.path(), 3, {0.0, 0.1, 0.2}, settings, output, {});
        const QString expected = QStringLiteral("The video library %1 could not be loaded (").arg(avcodec.fileName);
        // A file that is there but no library: installing would not mend it.
        const bool named = encoded.error.startsWith(expected) && !encoded.error.contains(QStringLiteral("apt-get")) &&
                           !encoded.outOfMemory;
        if (encoded.ok || !named || available || reason != encoded.error || video.ok || video.error != reason ||
            QFileInfo::exists(output) || nativeVideoEncoderTakes(QSize(64, 48)) || !nativeVideoEncoderName().isEmpty()) {
            std::fprintf(stderr, "unexpected: %s | %s\n", qPrintable(encoded.error), qPrintable(video.error));
            std::exit(1);
        }
        std::fprintf(stderr, "%s\n", qPrintable(encoded.error));
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "could not be loaded");
    if (previous.isNull())
        qunsetenv("LD_LIBRARY_PATH");
    else
        qputenv("LD_LIBRARY_PATH", previous);
}

// The loader's reasons as glibc gives them: installing helps only where a file is not found, and
// a segment or a table the loader could not map is the memory running out.
TEST(FfmpegLibrary, TheLoadersReasonTellsAMissingFileFromMemoryThatRanOut)
{
    struct Case {
        const char* reason;
        LibraryOpenFailure kind;
    };
    const Case cases[] = {
        {"libavcodec.so.59: cannot open shared object file: No such file or directory", LibraryOpenFailure::NotFound},
        {"libxvidcore.so.4: cannot open shared object file: No such file or directory", LibraryOpenFailure::NotFound},
        {"libxvidcore.so.4: failed to map segment from shared object", LibraryOpenFailure::OutOfMemory},
        {"libx265.so.199: failed to map segment from shared object: Cannot allocate memory", LibraryOpenFailure::OutOfMemory},
        {"libavcodec.so.59: cannot map zero-fill pages", LibraryOpenFailure::OutOfMemory},
        {"libavcodec.so.59: cannot open shared object file: Cannot allocate memory", LibraryOpenFailure::OutOfMemory},
        {"libavcodec.so.59: cannot allocate memory in static TLS block", LibraryOpenFailure::Other},
        {"/tmp/x/libavcodec.so.59: invalid ELF header", LibraryOpenFailure::Other},
        {"libavcodec.so.59: wrong ELF class: ELFCLASS32", LibraryOpenFailure::Other},
        {"libavcodec.so.59: undefined symbol: av_packet_side_data_get", LibraryOpenFailure::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(libraryOpenFailureOf(QString::fromLatin1(c.reason))), int(c.kind)) << c.reason;
}

// Under an address-space limit that leaves too little room to map the libraries (ulimit -v), the
// load fails as memory that ran out, with no advice to install what is installed. In a process of
// its own, so that nothing has mapped the libraries yet.
TEST(FfmpegLibraryDeathTest, LibrariesThatCannotBeMappedAreMemoryThatRanOut)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                    "address-space limit leaves room for";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        FfmpegLoad load;
        // Room for small allocations, not for the libraries' segments (libavcodec alone maps more).
        test::withRoomUnderLimit(test::kAddressSpaceLimit, 4 << 20, [&] { load = loadFfmpeg(builtFfmpegLibraries()); });
        const bool said = load.outOfMemory && load.error.startsWith(QStringLiteral("The video library ")) &&
                          load.error.contains(QStringLiteral(": the memory this process may use ran out (")) &&
                          !load.error.contains(QStringLiteral("apt-get"));
        std::fprintf(stderr, "%s\n", qPrintable(load.error));
        std::exit(said ? 0 : 1);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "the memory this process may use ran out");
}

// A load that failed for want of memory is not kept: the libraries it had opened are let go, and
// once there is room again the next video loads them, each mapped once, and that load is kept. In
// a process of its own, so that nothing has loaded them before.
TEST(FfmpegLibraryDeathTest, ALoadThatRanOutOfMemoryIsTriedAgainOnTheNextVideo)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                    "address-space limit leaves room for";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        const auto fail = [](const char* what, const QString& error) {
            std::fprintf(stderr, "%s: %s\n", what, qPrintable(error));
            std::exit(1);
        };
        // The segments of each library's file as the process maps them.
        const auto mappings = [](const FfmpegLibrary& library) {
            QFile maps(QStringLiteral("/proc/self/maps"));
            if (!maps.open(QIODevice::ReadOnly))
                std::exit(2);
            int count = 0;
            for (const QByteArray& line : maps.readAll().split('\n'))
                count += line.contains("/" + QFile::encodeName(library.fileName)) ? 1 : 0;
            return count;
        };
        const std::uint64_t held = test::heldAgainst(test::kAddressSpaceLimit);
        // Ever more room, until the libraries fit: every load short of it fails as memory and lets
        // go of what it had opened, also where the first libraries had fitted.
        bool failedPastTheFirst = false;
        FfmpegLoad loaded;
        loaded.error = QStringLiteral("not tried");
        for (std::uint64_t room = 4 << 20; room < (1ULL << 30); room += 8 << 20) {
            test::underMemoryLimit(test::kAddressSpaceLimit, held + room, [&] { loaded = ffmpeg(); });
            if (loaded.ok())
                break;
            if (!loaded.outOfMemory)
                fail("not memory", loaded.error);
            failedPastTheFirst = failedPastTheFirst || !loaded.error.contains(builtFfmpegLibraries().avutil.fileName);
            for (const OpenedLibrary& opened : builtLibraries())
                if (isLoaded(opened.library))
                    fail("kept after the failed load", opened.library.fileName);
        }
        if (!failedPastTheFirst)
            fail("no load failed after its first library", loaded.error);
        if (!loaded.ok())
            loaded = ffmpeg();
        if (!loaded.ok() || loaded.outOfMemory)
            fail("not loaded once there was room", loaded.error);
        std::vector<int> segments;
        for (const OpenedLibrary& opened : builtLibraries()) {
            segments.push_back(mappings(opened.library));
            if (segments.back() == 0)
                fail("not mapped", opened.library.fileName);
        }
        // Kept from here on, the limit notwithstanding: no load again, no second mapping.
        FfmpegLoad again;
        test::underMemoryLimit(test::kAddressSpaceLimit, held + (4 << 20), [&] { again = ffmpeg(); });
        if (!again.ok() || slotsOf(again.api) != slotsOf(loaded.api))
            fail("not kept", again.error);
        for (size_t i = 0; i < segments.size(); ++i)
            if (mappings(builtLibraries()[i].library) != segments[i])
                fail("mapped again", builtLibraries()[i].library.fileName);
        std::fprintf(stderr, "loaded on the retry\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "loaded on the retry");
}
