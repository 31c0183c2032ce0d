#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace thlm {

// What the pack made of the source package, for the generator's report and the tests.
struct MotorCatalogPackCounts {
    int records = 0;              // records in the package
    int motors = 0;               // motors in the bundle
    int quarantined = 0;
    int refused = 0;              // records the catalogue's reader would refuse
    int files = 0;
    int withoutSamples = 0;
    int withoutPropellantMass = 0;
    int withoutLoadedMass = 0;
    int loadedNotAbovePropellant = 0;
    int closingZeros = 0;         // curves given a closing zero-thrust point
    int timesMoved = 0;           // curves with a time moved to follow the one before it
    int thrustsRaised = 0;        // curves with an inner zero thrust raised
};

// The built-in catalogue bundle and the provider-answer validation case, made from the data file of
// the thrustcurve-db package and the curation file (package identity, quarantined motors, excluded
// files). The same inputs give the same bytes. error says why nothing could be made.
struct MotorCatalogPack {
    QByteArray bundle;
    QByteArray answerCase;
    MotorCatalogPackCounts counts;
    QStringList notes;  // records refused by the reader, one line each
    QString error;
};

MotorCatalogPack makeMotorCatalogPack(const QByteArray& packageData, const QByteArray& curation);

// The pack's identifier of a data file: the first 24 hex digits of the SHA-256 of its bytes.
QString catalogPackFileId(const QByteArray& data);

}  // namespace thlm
