#pragma once

// Runs the life of the object in another working folder and puts back the one it found: the
// modes read their fixtures relative to the working folder, as a user's shell runs them.

#include <QDir>
#include <QString>

namespace thlm {

class WorkingFolderScope {
public:
    explicit WorkingFolderScope(const QString& path) : saved_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolderScope() { QDir::setCurrent(saved_); }
    WorkingFolderScope(const WorkingFolderScope&) = delete;
    WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

private:
    QString saved_;
};

} // namespace thlm
