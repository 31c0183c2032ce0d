#pragma once

#include "chem/species_thermo.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace thlm::chem {

// The NASA thermodynamic (thermo.inp) and transport (trans.inp) data, read once per process.
// Read-only after construction, so any thread may read it without locks.
struct NasaDatabase {
    std::vector<Species> products;
    std::vector<Species> reactants;
    std::vector<TransportRecord> transport;
    QString loadError; // empty when both files were read

    static bool parseThermo(const QByteArray& bytes, std::vector<Species>& products,
                            std::vector<Species>& reactants, QString& error);
    static bool parseTransport(const QByteArray& bytes, std::vector<TransportRecord>& transport,
                               QString& error);

    // Reads the two files at the given paths (Qt resource or file system paths).
    static NasaDatabase load(const QString& thermoPath, const QString& transportPath);

    // The process-wide database of the built-in resources, built on the first call.
    static const NasaDatabase& instance();

    const Species* product(const QString& name) const;
    const Species* reactant(const QString& name) const; // reactants first, then products
    const TransportRecord* pureTransport(const QString& name) const;
    const TransportRecord* binaryTransport(const QString& first, const QString& second) const;
};

} // namespace thlm::chem
