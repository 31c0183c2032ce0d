/*
 * Puts a home folder back after each test to the files it held before, so that what one test
 * writes there does not reach the next. The start hook reads the file contents into memory and
 * notes the folders; the end hook deletes what is new, then rewrites what was changed or deleted.
 * Both walk the tree through the same two listing helpers, which leave out the caches, and both do
 * nothing when the home path is empty.
 */
#include "tests/support/home_keeper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace thlm::test {

namespace {

// Library caches: harmless to the next test and costly to copy.
bool isCache(const QString& relative)
{
    return relative.startsWith(QStringLiteral(".cache/")) || relative.startsWith(QStringLiteral(".runtime/"));
}

QStringList filesUnder(const QString& home)
{
    QStringList found;
    const QDir root(home);
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        if (!isCache(relative))
            found.append(relative);
    }
    return found;
}

QStringList dirsUnder(const QString& home)
{
    QStringList found;
    const QDir root(home);
    QDirIterator it(home, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        // The slash makes the cache folder itself match: ".cache" alone lacks the prefix
        // ".cache/".
        if (!isCache(relative + QLatin1Char('/')))
            found.append(relative);
    }
    return found;
}

} // namespace

HomeKeeper::HomeKeeper(QString home) : home_(std::move(home)) {}

void HomeKeeper::OnTestStart(const ::testing::TestInfo&)
{
    files_.clear();
    if (home_.isEmpty())
        return;
    dirs_ = dirsUnder(home_);
    for (const QString& relative : filesUnder(home_)) {
        QFile file(home_ + QLatin1Char('/') + relative);
        if (file.open(QIODevice::ReadOnly))
            files_.insert(relative, file.readAll());
    }
}

void HomeKeeper::OnTestEnd(const ::testing::TestInfo&)
{
    if (home_.isEmpty())
        return;
    for (const QString& relative : filesUnder(home_))
        if (!files_.contains(relative))
            QFile::remove(home_ + QLatin1Char('/') + relative);
    // The folders the test made, deepest first so that each is empty when its turn comes; one that
    // still holds a cache stays.
    QStringList dirs = dirsUnder(home_);
    // A folder's path is longer than its parent's, so "a/b" (3) goes before "a" (1).
    std::sort(dirs.begin(), dirs.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& relative : dirs)
        if (!dirs_.contains(relative))
            QDir(home_).rmdir(relative);
    // Runs after the removals, since a new file "a" would block restoring "a/b", and a new folder
    // "a" the file "a".
    for (auto it = files_.cbegin(); it != files_.cend(); ++it) {
        const QString path = home_ + QLatin1Char('/') + it.key();
        QFile now(path);
        if (now.open(QIODevice::ReadOnly) && now.readAll() == it.value())
            continue;
        // Windows does not replace a file that is still open.
        now.close();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The old content stays in place until commit, so a failed write leaves no half-written
        // file.
        QSaveFile back(path);
        if (back.open(QIODevice::WriteOnly)) {
            back.write(it.value());
            back.commit();
        }
    }
}

} // namespace thlm::test
