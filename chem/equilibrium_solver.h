#pragma once

#include "chem/nasa_database.h"
#include "chem/transport_properties.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace thlm::chem {

// Universal gas constant of the chemistry, J/(kmol K).
inline constexpr double kGasConstant = 8314.51;

// A pair record of the transport data that joins two gases of a product set.
struct TransportPairLink {
    int first = 0;  // gas index
    int second = 0; // gas index
    const TransportRecord* record = nullptr;
};

// The candidate products of a set of elements.
struct ProductSet {
    QStringList elements; // caller's order: the element index everywhere
    std::vector<const Species*> gases;
    std::vector<const Species*> condensed;
    std::vector<std::vector<double>> gasAtoms;       // per gas, per element
    std::vector<std::vector<double>> condensedAtoms; // per condensed candidate, per element
    // Transport records resolved once for the set: the pure record of each gas (or null) and
    // every pair record that joins two of its gases (the first record of each pair).
    std::vector<const TransportRecord*> gasTransport;
    std::vector<TransportPairLink> pairTransport;

    static ProductSet forElements(const QStringList& elements);
    static ProductSet forElements(const QStringList& elements, const NasaDatabase& database);
};

enum class EquilibriumProblem {
    TemperaturePressure = 0, // value: temperature, K
    EnthalpyPressure = 1,    // value: H0/R, K kmol/kg
    EntropyPressure = 2,     // value: S0/R, kmol/kg
};

struct SpeciesFraction {
    QString name;
    double moleFraction = 0.0;
    double massFraction = 0.0;
    bool condensed = false;
};

// One equilibrium point: the first estimate of a solve and its result.
struct EquilibriumState {
    bool valid = false;
    QString message;
    int iterations = 0;
    double temperatureK = 0.0;
    double pressureBar = 0.0;
    double totalMoles = 0.0; // kmol of gas per kg
    std::vector<double> lnMoles;       // per gas
    std::vector<double> moles;         // gases, then condensed candidates
    std::vector<char> condensedActive; // per condensed candidate
    double enthalpyOverR = 0.0;
    double entropyOverR = 0.0;
    double cpEquilibriumOverR = 0.0;
    double cpFrozenOverR = 0.0;
    double dLnVdLnT = 1.0;
    double dLnVdLnP = -1.0;
    double gammaS = 0.0;
    double molecularWeight = 0.0;
    double mixtureMolecularWeight = 0.0;
    TransportProperties transport;

    double sonicVelocityMS() const;
};

// Solves N rows of N + 1 columns in place (the solution replaces the last column). Returns 0, or
// the 1-based column at which no pivot was found.
int gaussSolve(std::vector<std::vector<double>>& matrix);
// The same on a row-major augmented matrix of rows x (rows + 1) doubles.
int gaussSolve(double* augmented, int rows);

// Gibbs-energy minimisation for one reactant mixture. Immutable: one solver may serve several
// threads, each with its own state.
class EquilibriumSolver {
public:
    struct Work {
        std::vector<double> cpOverR;
        std::vector<double> hOverRT;
        std::vector<double> sOverR;
        std::vector<int> active; // condensed indices, in Newton-row order
        int pairLow = -1;
        int pairHigh = -1;
        int lastSwappedOut = -1;
        double traceLimit = 0.0;
        std::vector<double> pi;
        std::vector<double> dLnMoles;
        std::vector<double> dMolesCondensed;
    };

    EquilibriumSolver(ProductSet products, std::vector<double> elementAmounts);
    // A solver on the built-in database's products of these elements. The product set and the
    // tables derived from it are built once per element set and shared, read-only, by every
    // solver made for that set, on any thread.
    static EquilibriumSolver forElements(const QStringList& elements, std::vector<double> elementAmounts);
    // The same products and tables with other element amounts.
    EquilibriumSolver withElementAmounts(std::vector<double> elementAmounts) const;

    const ProductSet& products() const;
    const std::vector<double>& elementAmounts() const { return m_elementAmounts; }

    EquilibriumState freshState(double temperatureK) const;
    bool solve(EquilibriumState& state, EquilibriumProblem problem, double value, double pressureBar,
               bool withTransport) const;
    void thermo(Work& work, double temperatureK) const;
    void derivatives(EquilibriumState& state, const Work& work) const;
    double enthalpyR(const EquilibriumState& state) const;
    double entropyR(const EquilibriumState& state) const;
    double frozenCpR(const EquilibriumState& state, double temperatureK) const;
    std::vector<SpeciesFraction> fractions(const EquilibriumState& state, double minFraction) const;
    TransportProperties transportAt(const EquilibriumState& state, bool withReactions) const;

private:
    struct Solve;
    struct Layout;
    EquilibriumSolver(std::shared_ptr<const Layout> layout, std::vector<double> elementAmounts);
    const Species& species(std::size_t j) const;
    double atoms(std::size_t j, std::size_t i) const;

    struct AtomEntry {
        int element;
        double count;
    };
    std::span<const AtomEntry> nonzeroAtoms(std::size_t j) const
    {
        return {m_nonzero + m_nonzeroBegin[j], m_nonzero + m_nonzeroBegin[j + 1]};
    }

    std::shared_ptr<const Layout> m_layout; // immutable once built, so copies share it
    std::vector<double> m_elementAmounts;
    // Amounts below 1e-25 of the scarcest element's: their terms in the derived sums lie far below
    // what a double of those sums resolves.
    double m_negligibleMoles = 0.0;
    // Into m_layout, for the inner loops: the non-zero atom counts of each species, and where
    // each species' entries begin (one past the end last).
    const AtomEntry* m_nonzero = nullptr;
    const std::uint32_t* m_nonzeroBegin = nullptr;
    // Per element, the first gas made of one atom of it alone, else the first gas holding it, or
    // -1: the fallback transport component of that element.
    const int* m_firstComponentGas = nullptr;
    // The atom counts of the gases element by element (elements x gases), for transport.
    const double* m_gasAtomsByElement = nullptr;
};

} // namespace thlm::chem
