// Makes the built-in motor catalogue from the data file of the thrustcurve-db package:
//   thlm_make_motor_catalog <motors.json> <curation.json> <bundle out> <validation case out>
// The outputs are committed: resources/thrustcurve/motor_catalog.json and
// validation_cases/248_motor_catalog_provider_answers.json. The same inputs give the same bytes.

#include "motors/catalog/catalog_pack.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Replaces the contents of bytes with the whole file. If the file cannot be opened, it reports to
// err and leaves bytes as it was.
bool readAll(const QString& path, QByteArray& bytes, QTextStream& err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "Could not open " << path << ".\n";
        return false;
    }
    bytes = file.readAll();
    return true;
}

bool writeAll(const QString& path, const QByteArray& bytes, QTextStream& err)
{
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit, so a
    // failed run leaves the earlier output whole.
    QSaveFile file(path);
    // The order matters: a failed open or a short write returns before commit, and the temporary
    // file is then discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        err << "Could not write " << path << ".\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // The program's own name is the first argument, so four paths make five.
    if (args.size() != 5) {
        err << "Usage: thlm_make_motor_catalog <motors.json> <curation.json> <bundle out> <validation case out>\n";
        return 2;
    }
    QByteArray package, curation;
    if (!readAll(args[1], package, err) || !readAll(args[2], curation, err))
        return 1;
    const thlm::MotorCatalogPack pack = thlm::makeMotorCatalogPack(package, curation);
    // Stopping here, before either writeAll, keeps the committed outputs as they were when the
    // pack cannot be made.
    if (!pack.error.isEmpty()) {
        err << pack.error << '\n';
        return 1;
    }
    // Notes go to the error stream but do not change the exit code.
    for (const QString& note : pack.notes)
        err << note << '\n';
    // The validation case is attempted only once the bundle has been committed.
    if (!writeAll(args[3], pack.bundle, err) || !writeAll(args[4], pack.answerCase, err))
        return 1;
    const thlm::MotorCatalogPackCounts& c = pack.counts;
    out << c.records << " records: " << c.motors << " motors (" << c.quarantined << " quarantined, " << c.refused
        << " refused), " << c.files << " files. Without a file: " << c.withoutSamples << " without samples, "
        << c.withoutPropellantMass << " without a propellant mass, " << c.withoutLoadedMass
        << " without a loaded mass, " << c.loadedNotAbovePropellant << " loaded not above propellant. Repairs: "
        << c.closingZeros << " closing zeros, " << c.timesMoved << " times moved, " << c.thrustsRaised
        << " thrusts raised.\n";
    return 0;
}
