#pragma once

#include "chem/species_thermo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace thlm::chem {

// Look-up data derived from the records, so that product sets are chosen without comparing names.
struct NasaDatabaseIndex {
    QStringList symbols;                          // every formula symbol of the products
    std::vector<std::vector<int>> productSymbols; // per product: its formula's symbol indices
    std::vector<char> productCandidate;           // has a formula and fits, holds no electron
    std::size_t maskWords = 0;                    // 64-bit words per product in productMasks
    std::vector<std::uint64_t> productMasks;      // per product: one bit per symbol of its formula
    std::vector<int> productTransport;            // per product: its first single-species record, or -1
    struct Pair {
        int first;  // product index
        int second; // product index
        int record; // first transport record of this pair
    };
    std::vector<Pair> pairs;

    static NasaDatabaseIndex build(const std::vector<Species>& products, const std::vector<TransportRecord>& transport);
};

// The NASA thermodynamic (thermo.inp) and transport (trans.inp) data, read once per process.
// Read-only after construction, so any thread may read it without locks.
struct NasaDatabase {
    std::vector<Species> products;
    std::vector<Species> reactants;
    std::vector<TransportRecord> transport;
    QString loadError; // empty when both files were read
    NasaDatabaseIndex index; // derived from the lists above by load()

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
