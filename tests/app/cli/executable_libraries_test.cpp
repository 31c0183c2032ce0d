// The shared libraries the executable asks the loader for at start: read from its dynamic section,
// and as the loader itself resolves them. FFmpeg's libraries are opened only when a video is made,
// so neither list may hold them.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <elf.h>

#include <cstring>
#include <optional>

namespace {

template <typename T>
bool readAt(const QByteArray& bytes, quint64 offset, T& value)
{
    if (offset > quint64(bytes.size()) || quint64(bytes.size()) - offset < sizeof(T))
        return false;
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return true;
}

// The DT_NEEDED names of a 64-bit ELF file, or nothing when the file is not one.
std::optional<QStringList> neededLibraries(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    Elf64_Ehdr header;
    if (!readAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return std::nullopt;
    const auto section = [&](quint64 index, Elf64_Shdr& out) {
        return index < header.e_shnum && readAt(bytes, header.e_shoff + index * sizeof(Elf64_Shdr), out);
    };
    QStringList needed;
    bool dynamicFound = false;
    for (quint64 i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic;
        Elf64_Shdr strings;
        if (!section(i, dynamic) || dynamic.sh_type != SHT_DYNAMIC || !section(dynamic.sh_link, strings))
            continue;
        dynamicFound = true;
        for (quint64 at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            if (!readAt(bytes, dynamic.sh_offset + at, entry) || entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size)
                continue;
            const quint64 start = strings.sh_offset + entry.d_un.d_val;
            if (start >= quint64(bytes.size()))
                continue;
            needed << QString::fromLatin1(bytes.constData() + start,
                                          qstrnlen(bytes.constData() + start, uint(quint64(bytes.size()) - start)));
        }
    }
    if (!dynamicFound)
        return std::nullopt;
    return needed;
}

const QRegularExpression& ffmpegLibrary()
{
    static const QRegularExpression pattern(QStringLiteral("^lib(avcodec|avformat|avutil|avfilter|avdevice|swscale|swresample)\\.so"));
    return pattern;
}

} // namespace

TEST(ExecutableLibraries, TheDynamicSectionNamesNoFfmpegLibrary)
{
    const std::optional<QStringList> needed = neededLibraries(QStringLiteral(THLM_APP_BINARY));
    ASSERT_TRUE(needed.has_value());
    EXPECT_TRUE(needed->contains(QStringLiteral("libQt6Widgets.so.6"))) << needed->join(' ').toStdString();
    for (const QString& name : *needed)
        EXPECT_FALSE(ffmpegLibrary().match(name).hasMatch()) << name.toStdString();
}

TEST(ExecutableLibraries, NoLibraryTheLoaderMapsAtStartBringsFfmpeg)
{
    // The loader lists every library it would map for the program, those the program's own
    // libraries need included, and stops before the program runs.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(THLM_APP_BINARY), QStringList());
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList names;
    for (const QString& line : QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        names << line.trimmed().section(' ', 0, 0).section('/', -1);
    ASSERT_TRUE(names.contains(QStringLiteral("libQt6Core.so.6"))) << names.join(' ').toStdString();
    for (const QString& name : names)
        EXPECT_FALSE(ffmpegLibrary().match(name).hasMatch()) << name.toStdString();
}
