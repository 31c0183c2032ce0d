#pragma once

#include <QStringList>

namespace thlm {

// What every command-line mode may use. The data directory and database path are empty for the
// modes that run before the data directory is made.
struct CliContext {
    QStringList arguments;
    QString dataDirectory;
    QString databasePath;
    // The option that selected the running mode, such as "--flowfield-selftest".
    QString mode;
};

} // namespace thlm
