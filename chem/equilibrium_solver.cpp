/*
 * Computes the composition of a reacting mixture of ideal gases and condensed phases at a given
 * pressure and a given temperature, enthalpy or entropy, by Newton iteration on the logarithms of
 * the gas amounts. The product species for a list of elements come from the database, and a
 * layout, shared between solvers of that list, regroups their data into flat arrays. A solve
 * alternates between building a small linear system, eliminating it, taking a damped step and
 * testing convergence; once a step passes, the set of condensed phases is tested and the iteration
 * resumes if it changed. The caller's state is both the starting guess and the result, and the
 * property derivatives are computed from it last. Working arrays belong to the thread and are lent
 * to one solve at a time.
 */
#include "chem/equilibrium_solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace thlm::chem {

namespace {

// Logarithmic depths below ln n at which a gas counts as trace: before the first convergence of a
// solve, after it, and once a singular matrix has occurred.
constexpr double kTraceStart = 18.420681;
// As shares of the total moles n, exp(-18.420681) is about 1e-8 and exp(-25.328436) about 1e-11.
// The comparisons are strict, so a gas exactly on the limit still counts as trace.
constexpr double kTraceConverged = 25.328436;
// About 1.8e-35 of the total, so after a singular matrix practically every gas takes part in the
// sums and can fill rows that were empty.
constexpr double kTraceSingular = 80.0;
// Counts Newton steps since the last restart, not per solve: a recovery or a change of the
// condensed set sets the counter back to zero. The restarts themselves are bounded by
// kMaxRecoveries and by the limit on phase tests.
constexpr int kMaxSteps = 50;
constexpr int kMaxRecoveries = 8;
// Checked after convergence, not during the iteration, so a path may leave the range and come
// back.
constexpr double kMinTemperatureK = 160.0;
constexpr double kMaxTemperatureK = 22000.0;

} // namespace

namespace {

// Subtracts row[k] times the pivot row from columns k + 1 to n of the row; returns the largest
// magnitude of the row's columns k + 2 to n. A NaN never raises the maximum.
double eliminateRow(double* __restrict row, const double* __restrict pivotRow, int k, int n)
{
    // Column k of the row is read here and not cleared afterwards. That does no harm, because the
    // later elimination steps and the back substitution read nothing left of their own column.
    const double f = row[k];
    if (f != 0.0)
        row[k + 1] -= f * pivotRow[k + 1];
    // Column k + 1 is updated above but left out of the maximum, since it holds the next pivot
    // candidates and the maximum describes what lies to the right of them.
    int c = k + 2;
    double largest = 0.0;
#if defined(__SSE2__)
    // Two columns at a time; the same products and differences as one at a time.
    const __m128d factor = _mm_set1_pd(f);
    // Clearing the sign bit of a double gives its magnitude, as std::fabs does.
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    __m128d maxima = _mm_setzero_pd();
    if (f != 0.0) {
        for (; c + 1 <= n; c += 2) {
            const __m128d x = _mm_sub_pd(_mm_loadu_pd(row + c), _mm_mul_pd(factor, _mm_loadu_pd(pivotRow + c)));
            _mm_storeu_pd(row + c, x);
            // The operand order matters: _mm_max_pd returns its second operand when either is a
            // NaN, so the maxima so far survive a NaN in x. Swapping the two would let the NaN
            // through.
            maxima = _mm_max_pd(_mm_and_pd(x, magnitude), maxima);
        }
    } else {
        // With a zero factor the row keeps its values, but the maximum must still be taken again,
        // because the column that was next has now left its window.
        for (; c + 1 <= n; c += 2)
            maxima = _mm_max_pd(_mm_and_pd(_mm_loadu_pd(row + c), magnitude), maxima);
    }
    double pair[2];
    _mm_storeu_pd(pair, maxima);
    largest = std::max(pair[0], pair[1]);
#endif
    // Takes the columns left over from the pairs, or the whole range where there is no SSE2. With
    // k = 0 and n = 6 the pairs are 2-3 and 4-5, and column 6 is done here.
    for (; c <= n; ++c) {
        if (f != 0.0)
            row[c] -= f * pivotRow[c];
        // std::max keeps its first argument when the comparison fails, so a NaN is skipped here
        // just as in the vector loop.
        largest = std::max(largest, std::fabs(row[c]));
    }
    return largest;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same on a processor with AVX2: four columns at a time, the same products and differences
// (no fused multiply-add) and the same largest magnitude, so the same numbers.
__attribute__((target("avx2"))) double eliminateRowAvx2(double* __restrict row, const double* __restrict pivotRow,
                                                        int k, int n)
{
    const double f = row[k];
    if (f != 0.0)
        row[k + 1] -= f * pivotRow[k + 1];
    // With k = 0 and n = 12 the vector loop takes columns 2 to 5 and 6 to 9, and the scalar loop
    // at the end takes 10, 11 and 12.
    int c = k + 2;
    const __m256d factor = _mm256_set1_pd(f);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    __m256d maxima = _mm256_setzero_pd();
    if (f != 0.0) {
        for (; c + 3 <= n; c += 4) {
            const __m256d x = _mm256_sub_pd(_mm256_loadu_pd(row + c), _mm256_mul_pd(factor, _mm256_loadu_pd(pivotRow + c)));
            _mm256_storeu_pd(row + c, x);
            // As with two columns, the running maxima stand second so that a NaN in x leaves them
            // as they were.
            maxima = _mm256_max_pd(_mm256_and_pd(x, magnitude), maxima);
        }
    } else {
        for (; c + 3 <= n; c += 4)
            maxima = _mm256_max_pd(_mm256_and_pd(_mm256_loadu_pd(row + c), magnitude), maxima);
    }
    double lanes[4];
    _mm256_storeu_pd(lanes, maxima);
    double largest = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    for (; c <= n; ++c) {
        if (f != 0.0)
            row[c] -= f * pivotRow[c];
        largest = std::max(largest, std::fabs(row[c]));
    }
    return largest;
}
#endif

// The processor is asked once and the answer kept in a function static, whose initialisation is
// thread-safe. On other platforms the answer is a constant false, so the wide path is not taken
// there.
bool hasAvx2()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

} // namespace

// Gauss elimination with scaled pivoting on a row-major augmented matrix of n rows and n + 1
// columns; the solution replaces the last column.
int gaussSolve(double* m, int n)
{
    // Long rows go four columns at a time where the processor can; short ones stay inline.
    const bool wide = n >= 12 && hasAvx2();
    // Row stride, counting the right-hand side: with n = 3 a row has 4 entries and the right-hand
    // side of row 1 is m[7]. n must be at least 1, as the last pivot is read without a test.
    const int w = n + 1;
    auto at = [&](int r, int c) -> double& { return m[r * w + c]; };
    // rowMax[r]: the largest magnitude right of the current column in row r. The elimination
    // keeps it up to date for the next column while it rewrites the row, so the scaled pivot
    // search costs no extra pass over the matrix.
    std::array<double, 64> fixed; // every entry read is written first
    // Used only for systems of more than 64 rows; smaller ones allocate nothing.
    std::vector<double> heap;
    double* rowMax = fixed.data();
    if (n > static_cast<int>(fixed.size())) {
        heap.resize(static_cast<std::size_t>(n));
        rowMax = heap.data();
    }
    // Starts at column 1 because column 0 holds the first pivot candidates, and includes the
    // right-hand side in column n.
    for (int r = 0; r < n; ++r) {
        double largest = 0.0;
        for (int c = 1; c <= n; ++c)
            largest = std::max(largest, std::fabs(at(r, c)));
        rowMax[r] = largest;
    }
    // Small trace: the rows (2, 4 | 10) and (1, 3 | 7) have ratios 10/2 = 5 and 7/1 = 7, so row 0
    // is the pivot and becomes (1, 2 | 5). Row 1 turns into (1 | 2), which gives y = 2 and then x
    // = 5 - 2 * 2 = 1.
    for (int k = 0; k + 1 < n; ++k) {
        int pivot = -1;
        // A candidate needs a ratio below this, so an entry 1e25 times or more smaller than the
        // rest of its row counts as zero. A NaN entry fails the comparison too and is not chosen.
        // On equal ratios the upper row wins.
        double best = 1.0e25;
        for (int r = k; r < n; ++r) {
            const double e = at(r, k);
            if (e == 0.0)
                continue;
            const double ratio = rowMax[r] / std::fabs(e);
            if (ratio < best) {
                best = ratio;
                pivot = r;
            }
        }
        // The number returned is the column counted from 1, which leaves 0 free for success.
        // recoverFromSingular reads from it which unknown could not be determined.
        if (pivot < 0)
            return k + 1;
        // The swap starts at column k because the columns before it are finished. rowMax must move
        // along with its row, or the next pivot search would scale by the wrong numbers.
        if (pivot != k) {
            for (int c = k; c <= n; ++c)
                std::swap(at(k, c), at(pivot, c));
            std::swap(rowMax[k], rowMax[pivot]);
        }
        const double p = at(k, k);
        double* __restrict pivotRow = &at(k, 0);
        // The diagonal entry itself is not rewritten; from here on the code treats it as one,
        // which is why the back substitution does not divide.
        for (int c = k + 1; c <= n; ++c)
            pivotRow[c] /= p;
        // Rows get shorter as k grows, and near the end the four-column loop would have too little
        // to do, so the last steps fall through to eliminateRow. At n - k = 8 seven columns remain
        // beyond k + 1: one group of four and three singles.
        if (wide && n - k >= 8) {
#if defined(__x86_64__) && defined(__GNUC__)
            for (int r = k + 1; r < n; ++r)
                rowMax[r] = eliminateRowAvx2(&at(r, 0), pivotRow, k, n);
            continue;
#endif
        }
        for (int r = k + 1; r < n; ++r)
            rowMax[r] = eliminateRow(&at(r, 0), pivotRow, k, n);
    }
    // The last pivot has no other row to compete with, so it is tested for exact zero alone.
    const double last = at(n - 1, n - 1);
    if (last == 0.0)
        return n;
    at(n - 1, n) /= last;
    // Runs upwards because row r needs the solutions of the rows below it, which already stand in
    // the last column.
    for (int r = n - 2; r >= 0; --r) {
        double sum = 0.0;
        for (int c = r + 1; c < n; ++c)
            sum += at(r, c) * at(c, n);
        at(r, n) -= sum;
    }
    return 0;
}

namespace {

// Cp/R, H/RT and S/R of n species at one temperature from their scaled terms, stored term by term.
// Built also for AVX2, chosen at run time: four species at a time instead of two, with the same
// products and sums (no fused multiply-add), so the same numbers.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void evaluateBlock(const double* __restrict c, double* __restrict cp, double* __restrict h, double* __restrict s,
                   std::size_t n, double t, double inv, double inv2, double lnT)
{
    for (std::size_t j = 0; j < n; ++j) {
        cp[j] = c[j] * inv2 + c[n + j] * inv + c[2 * n + j]
            + t * (c[3 * n + j] + t * (c[4 * n + j] + t * (c[5 * n + j] + t * c[6 * n + j])));
        // Term 8 is the coefficient that integrates to a logarithm and term 14 the integration
        // constant, which is divided by T because the result is H/RT. The powers of T are nested,
        // so no power is formed on its own.
        h[j] = c[7 * n + j] * inv2 + (c[8 * n + j] * lnT + c[14 * n + j]) * inv + c[9 * n + j]
            + t * (c[10 * n + j] + t * (c[11 * n + j] + t * (c[12 * n + j] + t * c[13 * n + j])));
        // Terms 15 to 22 belong to the entropy; term 17 multiplies ln T and term 22 is the
        // integration constant, added unscaled.
        s[j] = c[15 * n + j] * inv2 + c[16 * n + j] * inv + c[17 * n + j] * lnT + c[22 * n + j]
            + t * (c[18 * n + j] + t * (c[19 * n + j] + t * (c[20 * n + j] + t * c[21 * n + j])));
    }
}

// The Newton corrections of the gas amounts, d_j = dLnN - mu_j + (H/RT)_j dLnT + sum_i a_ij pi_i,
// over the dense atom table (elements x gases). The elements are added in order, and a zero atom
// count adds a zero product, which leaves a sum as it was: the numbers of the sparse sums.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void gasCorrections(const double* __restrict mu, const double* __restrict hOverRT, const double* __restrict atomsByElement,
                    const double* __restrict pi, std::size_t elements, std::size_t gases, double dLnN, double dLnT,
                    double* __restrict d)
{
    for (std::size_t j = 0; j < gases; ++j)
        d[j] = dLnN - mu[j] + hOverRT[j] * dLnT;
    // The elements form the outer loop so that the inner one runs over adjacent table entries of
    // one element, which the compiler can turn into vector code.
    for (std::size_t i = 0; i < elements; ++i) {
        const double p = pi[i];
        const double* __restrict a = atomsByElement + i * gases;
        for (std::size_t j = 0; j < gases; ++j)
            d[j] += a[j] * p;
    }
}

// mu_j = (H/RT)_j - (S/R)_j + ln n_j + ln(P/n) of every gas.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void gasPotentials(const double* __restrict hOverRT, const double* __restrict sOverR, const double* __restrict lnMoles,
                   std::size_t gases, double lnPn, double* __restrict mu)
{
    // Trace gases are included with the logarithm they carry: the corrections are computed for
    // them as well, so that they can grow back.
    for (std::size_t j = 0; j < gases; ++j)
        mu[j] = hOverRT[j] - sOverR[j] + lnMoles[j] + lnPn;
}

// A species without fits reports 0 here and in lastHigh, so at a positive temperature it fails the
// range test for adding a condensed species.
double firstLow(const Species& s) { return s.fits.empty() ? 0.0 : s.fits.front().tLowK; }
double lastHigh(const Species& s) { return s.fits.empty() ? 0.0 : s.fits.back().tHighK; }

} // namespace

// Accepts rows of uneven length: short ones are filled with zeros and surplus entries are cut. The
// eliminated matrix is copied back even when the result is non-zero, so after a failure the caller
// holds partly reduced rows and no solution. An empty matrix counts as solved.
int gaussSolve(std::vector<std::vector<double>>& matrix)
{
    const int n = static_cast<int>(matrix.size());
    if (n == 0)
        return 0;
    std::vector<double> flat(static_cast<std::size_t>(n) * (n + 1), 0.0);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c <= n && c < static_cast<int>(matrix[r].size()); ++c)
            flat[r * (n + 1) + c] = matrix[r][c];
    }
    const int result = gaussSolve(flat.data(), n);
    for (int r = 0; r < n; ++r) {
        matrix[r].resize(n + 1);
        for (int c = 0; c <= n; ++c)
            matrix[r][c] = flat[r * (n + 1) + c];
    }
    return result;
}

// The total moles stand where the ideal gas formula has one over the molecular weight; solve sets
// the two as reciprocals. gammaS comes from derivatives, so the state should hold a finished
// solve.
double EquilibriumState::sonicVelocityMS() const
{
    return std::sqrt(totalMoles * kGasConstant * gammaS * temperatureK);
}

ProductSet ProductSet::forElements(const QStringList& elements)
{
    return forElements(elements, NasaDatabase::instance());
}

// Keeps each candidate product that consists of the requested elements alone, gases and condensed
// species in separate lists, with atom counts in the order of the request. The set holds plain
// pointers into the database, which must therefore outlive it and not reallocate its products or
// transport records.
ProductSet ProductSet::forElements(const QStringList& elements, const NasaDatabase& database)
{
    ProductSet set;
    set.elements = elements;
    if (elements.isEmpty())
        return set;
    // A database assembled by hand has no index yet: derive one for this call.
    NasaDatabaseIndex local;
    // The sizes decide whether the stored index fits: each per-product table must match the number
    // of products.
    const bool indexed = database.index.productSymbols.size() == database.products.size()
        && database.index.productTransport.size() == database.products.size()
        && database.index.productMasks.size() == database.products.size() * database.index.maskWords;
    // Declared outside the branch because the reference below may bind to it and is used until the
    // end of the call.
    if (!indexed)
        local = NasaDatabaseIndex::build(database.products, database.transport);
    const NasaDatabaseIndex& index = indexed ? database.index : local;

    // Requested elements as a symbol mask, and the element index of every symbol.
    const std::size_t words = index.maskWords;
    // One bit per symbol, 64 to a word: symbol 70 is bit 6 of word 1.
    std::vector<std::uint64_t> wanted(words, 0);
    std::vector<int> elementOfSymbol(static_cast<std::size_t>(index.symbols.size()), -1);
    // An element the database does not know sets no bit and gets zero atoms in each species, but
    // keeps its place in the order. If an element is listed twice, its first position receives the
    // counts and the second stays zero.
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const qsizetype id = index.symbols.indexOf(elements[i]);
        if (id >= 0) {
            wanted[static_cast<std::size_t>(id) / 64] |= std::uint64_t{1} << (id % 64);
            if (elementOfSymbol[static_cast<std::size_t>(id)] < 0)
                elementOfSymbol[static_cast<std::size_t>(id)] = static_cast<int>(i);
        }
    }
    auto atomRow = [&](std::size_t p) {
        // The first formula entry of each symbol counts, as Species::atomsOf reads it.
        std::vector<double> row(static_cast<std::size_t>(elements.size()), 0.0);
        std::vector<char> seen(row.size(), 0);
        const Species& s = database.products[p];
        for (std::size_t k = 0; k < s.formula.size(); ++k) {
            const int i = elementOfSymbol[static_cast<std::size_t>(index.productSymbols[p][k])];
            if (i >= 0 && !seen[static_cast<std::size_t>(i)]) {
                seen[static_cast<std::size_t>(i)] = 1;
                row[static_cast<std::size_t>(i)] = s.formula[k].count;
            }
        }
        return row;
    };
    std::vector<int> gasProducts; // ascending product indices of the gases
    // Within a pass the products are visited in ascending order. That leaves gasProducts sorted,
    // which the binary search in gasOf relies on.
    for (const bool gasPass : {true, false}) {
        for (std::size_t p = 0; p < database.products.size(); ++p) {
            if (!index.productCandidate[p])
                continue;
            bool inside = true;
            // A product passes when it has no bit outside the request. Mask 0110 against wanted
            // 1110 leaves nothing, so it is inside; against wanted 0100 the bit 0010 remains and
            // it is dropped.
            for (std::size_t w = 0; w < words && inside; ++w)
                inside = (index.productMasks[p * words + w] & ~wanted[w]) == 0;
            if (!inside)
                continue;
            const Species& s = database.products[p];
            if ((s.phase == 0) != gasPass)
                continue;
            if (gasPass) {
                gasProducts.push_back(static_cast<int>(p));
                set.gases.push_back(&s);
                set.gasAtoms.push_back(atomRow(p));
                // A negative record number means the gas has no transport data. A null pointer is
                // stored in its place so that gasTransport stays parallel to gases.
                const int record = index.productTransport[p];
                set.gasTransport.push_back(record >= 0 ? &database.transport[static_cast<std::size_t>(record)] : nullptr);
            } else {
                set.condensed.push_back(&s);
                set.condensedAtoms.push_back(atomRow(p));
            }
        }
    }
    // Turns a product index into a position in set.gases, or -1 when the product is not among
    // them. With gasProducts 3, 7, 9, product 7 gives 1, while 8 lands on the 9 and gives -1.
    auto gasOf = [&](int product) {
        const auto it = std::lower_bound(gasProducts.begin(), gasProducts.end(), product);
        return it != gasProducts.end() && *it == product ? static_cast<int>(it - gasProducts.begin()) : -1;
    };
    // A pair is kept when both its gases are in the set, with the smaller position first whichever
    // way the record names them.
    for (const NasaDatabaseIndex::Pair& pair : index.pairs) {
        const int a = gasOf(pair.first);
        const int b = gasOf(pair.second);
        if (a >= 0 && b >= 0)
            set.pairTransport.push_back({std::min(a, b), std::max(a, b), &database.transport[static_cast<std::size_t>(pair.record)]});
    }
    return set;
}

// What a solver derives from its product set alone, shared by every solver of that set.
struct EquilibriumSolver::Layout {
    ProductSet products;
    std::size_t elementCount = 0;
    std::vector<double> atoms; // species (gases, then condensed) x elements, row-major
    std::vector<AtomEntry> nonzero;        // the non-zero atom counts of each species
    // For species with 2, 1 and 0 kinds of atoms the entries are 0, 2, 3, 3: the atoms of species
    // j lie from entry j up to entry j + 1, and equal neighbours mean none.
    std::vector<std::uint32_t> nonzeroBegin; // per species, into nonzero; one past the end last
    // Species fits regrouped for evaluation: consecutive species whose intervals start at the same
    // temperatures form a block (all gases are one), whose coefficients, scaled for Cp/R, H/RT and
    // S/R, are stored term by term across its species so that one temperature evaluates in a
    // straight vectorisable loop.
    struct FitBlock {
        std::uint32_t begin = 0; // first species index
        std::uint32_t count = 0;
        std::vector<double> lows; // interval start temperatures
        std::size_t offset = 0;   // into blockTerms: [interval][term][species]
    };
    // Seven terms for Cp/R and eight each for H/RT and S/R, in that order.
    static constexpr std::size_t kFitTerms = 23;
    std::vector<FitBlock> blocks;
    std::vector<double> blockTerms;
    std::vector<int> firstComponentGas; // per element
    std::vector<double> gasAtomsByElement; // elements x gases, row-major
    std::vector<double> molecularWeights;  // per species, gases then condensed, side by side

    explicit Layout(ProductSet set);
    const Species& species(std::size_t j) const
    {
        const std::size_t g = products.gases.size();
        return j < g ? *products.gases[j] : *products.condensed[j - g];
    }
};

// products is declared first and so is initialised first; the element count must be read from it
// and not from the argument, which has been moved from.
EquilibriumSolver::Layout::Layout(ProductSet set)
    : products(std::move(set))
    , elementCount(static_cast<std::size_t>(products.elements.size()))
{
    const std::size_t count = products.gases.size() + products.condensed.size();
    atoms.reserve(count * elementCount);
    // Rows are padded or cut to the element count, so a hand-made set cannot read past a row.
    auto addRow = [&](const std::vector<double>& row) {
        for (std::size_t i = 0; i < elementCount; ++i)
            atoms.push_back(i < row.size() ? row[i] : 0.0);
    };
    for (std::size_t j = 0; j < products.gases.size(); ++j)
        addRow(j < products.gasAtoms.size() ? products.gasAtoms[j] : std::vector<double>{});
    for (std::size_t j = 0; j < products.condensed.size(); ++j)
        addRow(j < products.condensedAtoms.size() ? products.condensedAtoms[j] : std::vector<double>{});
    nonzeroBegin.reserve(count + 1);
    for (std::size_t j = 0; j < count; ++j) {
        nonzeroBegin.push_back(static_cast<std::uint32_t>(nonzero.size()));
        for (std::size_t i = 0; i < elementCount; ++i) {
            const double a = atoms[j * elementCount + i];
            if (a != 0.0)
                nonzero.push_back({static_cast<int>(i), a});
        }
    }
    nonzeroBegin.push_back(static_cast<std::uint32_t>(nonzero.size()));
    molecularWeights.reserve(count);
    for (std::size_t j = 0; j < count; ++j)
        molecularWeights.push_back(species(j).molecularWeight);
    // Compares the interval starts exactly, since one shared choice of interval has to hold for
    // the whole block at any temperature. The upper ends play no part.
    auto sameLows = [&](std::size_t x, std::size_t y) {
        const auto& fx = species(x).fits;
        const auto& fy = species(y).fits;
        if (fx.size() != fy.size())
            return false;
        for (std::size_t k = 0; k < fx.size(); ++k) {
            if (fx[k].tLowK != fy[k].tLowK)
                return false;
        }
        return true;
    };
    std::size_t total = 0;
    // Grows a block while the next species matches its first one. The blocks follow one another
    // without gaps, so begin also indexes the property arrays that thermo fills.
    for (std::size_t j = 0; j < count;) {
        FitBlock block;
        block.begin = static_cast<std::uint32_t>(j);
        for (const ThermoFit& f : species(j).fits)
            block.lows.push_back(f.tLowK);
        std::size_t end = j + 1;
        while (end < count && sameLows(j, end))
            ++end;
        block.count = static_cast<std::uint32_t>(end - j);
        // A block of 3 species with 2 intervals takes 2 * 23 * 3 = 138 values; the next block
        // starts right behind them.
        block.offset = total;
        total += block.lows.size() * kFitTerms * block.count;
        blocks.push_back(std::move(block));
        j = end;
    }
    const std::size_t gases = products.gases.size();
    // The transpose of the gas part of atoms, so that gasCorrections walks along memory.
    gasAtomsByElement.resize(elementCount * gases);
    for (std::size_t i = 0; i < elementCount; ++i) {
        for (std::size_t g = 0; g < gases; ++g)
            gasAtomsByElement[i * gases + g] = atoms[g * elementCount + i];
    }
    // Stays -1 for an element that occurs in no gas of the set.
    firstComponentGas.assign(elementCount, -1);
    for (std::size_t i = 0; i < elementCount; ++i) {
        int& first = firstComponentGas[i];
        // Looks first for a gas made of one atom of this element and nothing else. Counts of (1,
        // 0) pass for the first element, while (1, 1) has the sum 2 and fails. Magnitudes are
        // used, so a count of -1 passes as well.
        for (std::size_t g = 0; g < gases && first < 0; ++g) {
            double sum = 0.0;
            for (std::size_t k = 0; k < elementCount; ++k)
                sum += std::fabs(atoms[g * elementCount + k]);
            if (std::fabs(std::fabs(atoms[g * elementCount + i]) - 1.0) <= 1e-8 && std::fabs(sum - 1.0) <= 1e-8)
                first = static_cast<int>(g);
        }
        // Runs only if no single-atom gas was found, and then takes the first gas that contains
        // the element.
        for (std::size_t g = 0; g < gases && first < 0; ++g) {
            if (std::fabs(atoms[g * elementCount + i]) > 1e-10)
                first = static_cast<int>(g);
        }
    }
    blockTerms.resize(total);
    for (const FitBlock& block : blocks) {
        const std::size_t n = block.count;
        for (std::size_t k = 0; k < block.lows.size(); ++k) {
            double* terms = blockTerms.data() + block.offset + k * kFitTerms * n;
            for (std::size_t m = 0; m < n; ++m) {
                const ThermoFit& f = species(block.begin + m).fits[k];
                const auto& a = f.a;
                // The divisors come from integrating the Cp/R polynomial: a term a[3] T gives a[3]
                // T / 2 in H/RT and a[3] T in S/R. The order of these 23 values must match the
                // term numbers in evaluateBlock.
                const double scaled[kFitTerms] = {
                    a[0], a[1], a[2], a[3], a[4], a[5], a[6],                                     // Cp/R
                    -a[0], a[1], a[2], a[3] / 2.0, a[4] / 3.0, a[5] / 4.0, a[6] / 5.0, f.b1,      // H/RT
                    -a[0] / 2.0, -a[1], a[2], a[3], a[4] / 2.0, a[5] / 3.0, a[6] / 4.0, f.b2};    // S/R
                // Stored by term and then by species: with 3 species, term 2 of species 1 goes to
                // position 2 * 3 + 1 = 7.
                for (std::size_t t = 0; t < kFitTerms; ++t)
                    terms[t * n + m] = scaled[t];
            }
        }
    }
}

// Derives a new layout for this set. To solve the same set with other amounts, withElementAmounts
// is cheaper, as it reuses the layout.
EquilibriumSolver::EquilibriumSolver(ProductSet products, std::vector<double> elementAmounts)
    : EquilibriumSolver(std::make_shared<const Layout>(std::move(products)), std::move(elementAmounts))
{
}

// The amounts must follow the order of the layout's elements; missing ones become zero and surplus
// ones are cut.
EquilibriumSolver::EquilibriumSolver(std::shared_ptr<const Layout> layout, std::vector<double> elementAmounts)
    : m_layout(std::move(layout))
    , m_elementAmounts(std::move(elementAmounts))
{
    m_elementAmounts.resize(m_layout->elementCount, 0.0);
    // Zero serves as the mark for no positive amount yet, so elements with zero or negative
    // amounts do not count.
    double smallest = 0.0;
    for (const double b : m_elementAmounts) {
        if (b > 0.0 && (smallest == 0.0 || b < smallest))
            smallest = b;
    }
    // With a smallest amount of 0.004 the limit is 4e-28. Without a positive amount it is 0, and
    // the tests against it then drop nothing.
    m_negligibleMoles = 1e-25 * smallest;
    // Plain pointers into the layout. They stay valid because the layout is constant and m_layout
    // shares its ownership, also in a copy of the solver.
    m_nonzero = m_layout->nonzero.data();
    m_nonzeroBegin = m_layout->nonzeroBegin.data();
    m_firstComponentGas = m_layout->firstComponentGas.data();
    m_gasAtomsByElement = m_layout->gasAtomsByElement.data();
}

EquilibriumSolver EquilibriumSolver::withElementAmounts(std::vector<double> elementAmounts) const
{
    return EquilibriumSolver(m_layout, std::move(elementAmounts));
}

// Shares layouts between calls and threads. The comparison heeds the order of the elements, as it
// must, because the atom tables and the amounts follow that order; the same elements in another
// order get an entry of their own.
EquilibriumSolver EquilibriumSolver::forElements(const QStringList& elements, std::vector<double> elementAmounts)
{
    // Few element sets occur in one session; past the cap new sets are built for each call.
    constexpr std::size_t kMaxCached = 128;
    static std::mutex mutex;
    static std::vector<std::shared_ptr<const Layout>> cache;
    {
        const std::lock_guard lock(mutex);
        for (const auto& layout : cache) {
            if (layout->products.elements == elements)
                return EquilibriumSolver(layout, std::move(elementAmounts));
        }
    }
    // Built without holding the lock, so that other threads can go on using the cache in the
    // meantime.
    auto layout = std::make_shared<const Layout>(ProductSet::forElements(elements));
    const std::lock_guard lock(mutex);
    // Another thread may have stored the same elements while this one was building, so the search
    // is repeated. Its layout is then used and the one built here is dropped.
    for (const auto& cached : cache) {
        if (cached->products.elements == elements)
            return EquilibriumSolver(cached, std::move(elementAmounts));
    }
    if (cache.size() < kMaxCached)
        cache.push_back(layout);
    return EquilibriumSolver(std::move(layout), std::move(elementAmounts));
}

const ProductSet& EquilibriumSolver::products() const { return m_layout->products; }

const Species& EquilibriumSolver::species(std::size_t j) const { return m_layout->species(j); }

double EquilibriumSolver::atoms(std::size_t j, std::size_t i) const
{
    return m_layout->atoms[j * m_layout->elementCount + i];
}

// Spreads 0.1 moles evenly over the gases, so 50 gases start at 0.002 each, and leaves the
// condensed species absent. The pressure is a mere start value that solve overwrites. Without
// gases the division is avoided and the state has no gas entries.
EquilibriumState EquilibriumSolver::freshState(double temperatureK) const
{
    const std::size_t g = m_layout->products.gases.size();
    const std::size_t c = m_layout->products.condensed.size();
    EquilibriumState s;
    s.temperatureK = temperatureK;
    s.pressureBar = 1.0;
    s.totalMoles = 0.1;
    const double each = g > 0 ? 0.1 / static_cast<double>(g) : 0.0;
    s.lnMoles.assign(g, g > 0 ? std::log(each) : 0.0);
    s.moles.assign(g + c, 0.0);
    std::fill(s.moles.begin(), s.moles.begin() + static_cast<std::ptrdiff_t>(g), each);
    s.condensedActive.assign(c, 0);
    return s;
}

// Evaluates the properties of every species at t, trace and inactive ones included. It has to run
// again after each change of temperature, because the system, the convergence test and the phase
// tests read these arrays.
void EquilibriumSolver::thermo(Work& work, double t) const
{
    const std::size_t count = m_layout->products.gases.size() + m_layout->products.condensed.size();
    work.cpOverR.resize(count);
    work.hOverRT.resize(count);
    work.sOverR.resize(count);
    const double lnT = std::log(t);
    const double inv = 1.0 / t;
    const double inv2 = inv * inv;
    for (const Layout::FitBlock& block : m_layout->blocks) {
        // The last interval starting below T, as Species::fitFor chooses.
        std::size_t k = 0;
        // The comparison is strict, so a temperature equal to an interval start uses the interval
        // below. With starts 200, 1000 and 6000, T = 1000 gives interval 0 and T = 1001 gives
        // interval 1. Below the first start interval 0 is extrapolated.
        for (std::size_t i = 1; i < block.lows.size(); ++i) {
            if (block.lows[i] < t)
                k = i;
        }
        const std::size_t n = block.count;
        evaluateBlock(m_layout->blockTerms.data() + block.offset + k * Layout::kFitTerms * n, work.cpOverR.data() + block.begin,
                      work.hOverRT.data() + block.begin, work.sOverR.data() + block.begin, n, t, inv, inv2, lnT);
    }
}

namespace {

// The working arrays of the solves on one thread, kept from call to call so that a solve
// allocates nothing once they have grown; each solve sizes and clears what it reads.
struct SolveMemory {
    EquilibriumSolver::Work work;
    std::vector<char> barred;
    std::vector<double> nu;
    std::vector<double> mu;
    std::vector<double> matrix;
    std::vector<int> usedGases;
    std::vector<int> liveGases;
    std::vector<double> elementSum;
    std::vector<double> elementChange;
    std::vector<double> pi;
    // Set while a lease holds these arrays, so that a second solve on the same thread does not
    // overwrite them.
    bool busy = false;
};

// This thread's working arrays while a solve holds them; a solve that finds them held (none does
// today) works on arrays of its own.
class SolveMemoryLease {
public:
    // m_own is declared before m_memory and so already exists when the reference is bound. Copying
    // is ruled out because the reference of a copy could point into the original lease.
    SolveMemoryLease()
        : m_memory(threadMemory().busy ? m_own : threadMemory())
    {
        m_memory.busy = true;
    }
    // Releases the arrays however the solve ends, including by an early return or an exception.
    ~SolveMemoryLease() { m_memory.busy = false; }
    SolveMemoryLease(const SolveMemoryLease&) = delete;
    SolveMemoryLease& operator=(const SolveMemoryLease&) = delete;
    SolveMemory& memory() { return m_memory; }

private:
    static SolveMemory& threadMemory()
    {
        thread_local SolveMemory memory;
        return memory;
    }
    SolveMemory m_own;
    SolveMemory& m_memory;
};

} // namespace

// The state of one solve call: the Newton iteration, its phase tests and recoveries.
struct EquilibriumSolver::Solve {
    // Changed asks for more Newton steps with the new condensed set; Failed ends the solve, with
    // the reason in the state's message.
    enum class Phase { Converged, Changed, Failed };

    const EquilibriumSolver& solver;
    EquilibriumState& st;
    const EquilibriumProblem problem;
    // Read for the enthalpy and entropy problems, as H/R in the first case and S/R in the second.
    // A given temperature has already been placed in the state before the run.
    const double value;
    const double pressure;
    const int gasCount;
    const int condCount;
    const int elementCount;
    // This and the vectors below are references into memory owned by the lease, which must
    // therefore live longer than this object.
    Work& w;
    std::vector<char>& barred; // removed after a singular matrix: never added again in this call
    bool singular = false;
    std::vector<double>& nu;
    std::vector<double>& mu;
    std::vector<double>& matrix;
    std::vector<int>& usedGases;
    std::vector<int>& liveGases;
    std::vector<double>& elementSum;
    std::vector<double>& elementChange;
    std::vector<double>& pi;

    Solve(const EquilibriumSolver& s, EquilibriumState& state, EquilibriumProblem p, double v, double pBar,
          SolveMemory& memory)
        : solver(s)
        , st(state)
        , problem(p)
        , value(v)
        , pressure(pBar)
        , gasCount(static_cast<int>(s.products().gases.size()))
        , condCount(static_cast<int>(s.products().condensed.size()))
        , elementCount(static_cast<int>(s.m_layout->elementCount))
        , w(memory.work)
        , barred(memory.barred)
        , nu(memory.nu)
        , mu(memory.mu)
        , matrix(memory.matrix)
        , usedGases(memory.usedGases)
        , liveGases(memory.liveGases)
        , elementSum(memory.elementSum)
        , elementChange(memory.elementChange)
        , pi(memory.pi)
    {
        // What an earlier solve left in the work record; the species properties are evaluated
        // afresh before they are read.
        w.active.clear();
        // pairLow and pairHigh name two phases of one substance that coexist at their transition
        // temperature, and lastSwappedOut the phase most recently replaced or removed for a
        // singular matrix. -1 means none.
        w.pairLow = w.pairHigh = w.lastSwappedOut = -1;
        w.traceLimit = 0.0;
        w.pi.clear();
        w.dLnMoles.clear();
        w.dMolesCondensed.clear();
    }

    bool fixedTemperature() const { return problem == EquilibriumProblem::TemperaturePressure; }
    double& condMoles(int c) { return st.moles[static_cast<std::size_t>(gasCount + c)]; }
    const Species& cond(int c) const { return *solver.products().condensed[static_cast<std::size_t>(c)]; }
    double condAtoms(int c, int i) const { return solver.atoms(static_cast<std::size_t>(gasCount + c), static_cast<std::size_t>(i)); }
    double gasAtoms(int g, int i) const { return solver.atoms(static_cast<std::size_t>(g), static_cast<std::size_t>(i)); }
    std::size_t ci(int c) const { return static_cast<std::size_t>(gasCount + c); }

    // Keeps flag, list and amount in step, since they are read separately. Losing one phase of a
    // coexisting pair also ends the pair.
    void deactivate(int c)
    {
        st.condensedActive[static_cast<std::size_t>(c)] = 0;
        w.active.erase(std::remove(w.active.begin(), w.active.end(), c), w.active.end());
        condMoles(c) = 0.0;
        if (c == w.pairLow || c == w.pairHigh)
            w.pairLow = w.pairHigh = -1;
    }

    // Erasing first prevents a second entry of the same species, which would put two equal rows
    // into the system. The amount is left to the caller.
    void activateFront(int c)
    {
        w.active.erase(std::remove(w.active.begin(), w.active.end(), c), w.active.end());
        st.condensedActive[static_cast<std::size_t>(c)] = 1;
        w.active.insert(w.active.begin(), c);
    }

    // One pass of the phase-swap test; true when it changed the condensed set.
    bool phaseSwapPass()
    {
        // A pass makes at most one change and returns, so a caller who wants the set settled
        // repeats it.
        const std::vector<int> snapshot = w.active;
        const double t = st.temperatureK;
        for (const int c : snapshot) {
            if (c == w.pairLow || c == w.pairHigh)
                continue;
            const Species& sc = cond(c);
            const double fc = lastHigh(sc);
            // Together with the 50 K added to the upper end below, this widens the range in which
            // two phases may be set to coexist.
            const double gc = sc.fits.empty() ? -50.0 : firstLow(sc) - 50.0;
            const QString base = sc.baseName();
            // The phases of one substance are recognised by their common base name; c itself is
            // among them.
            std::vector<int> family;
            for (int k = 0; k < condCount; ++k) {
                if (cond(k).baseName() == base)
                    family.push_back(k);
            }
            std::stable_sort(family.begin(), family.end(),
                             [&](int x, int y) { return lastHigh(cond(x)) < lastHigh(cond(y)); });
            // Walks up the phases in order of their upper limits and takes the first that reaches
            // t. With limits 1000 and 2000 and t = 1500, the second is chosen.
            double upper = 0.0;
            int p = -1;
            for (const int k : family) {
                const double u = lastHigh(cond(k));
                upper = std::max(upper, u);
                if (u >= t) {
                    p = k;
                    break;
                }
            }
            if (p < 0) {
                // The hottest phase may be extrapolated by up to a fifth: with an upper limit of
                // 2000 K it is kept to 2400 K and dropped above that.
                if (t > 1.2 * upper) {
                    deactivate(c);
                    w.lastSwappedOut = -1;
                    w.pairLow = w.pairHigh = -1;
                    return true;
                }
                continue;
            }
            const Species& sp = cond(p);
            // Also covers the usual case in which p is c itself and nothing needs to change.
            if (sp.phase == sc.phase)
                continue;
            const double up = lastHigh(sp);
            // At a fixed temperature two phases of one substance cannot coexist: the phase whose
            // range holds the temperature replaces the other, and the temperature stays as given.
            const bool coexist = !fixedTemperature() && std::abs(sp.phase - sc.phase) == 1
                && ((gc <= t && t <= fc + 50.0) || p == w.lastSwappedOut);
            if (coexist) {
                // Starts at the upper limit of the lower phase. With equal atom counts the rows of
                // the two phases differ in their enthalpy and right side alone, and that
                // difference fixes the temperature correction. At a fixed temperature there is no
                // such column and the matrix would be singular.
                st.temperatureK = std::min(up, fc);
                const bool cLower = lastHigh(sc) <= up;
                w.pairLow = cLower ? c : p;
                w.pairHigh = cLower ? p : c;
                activateFront(p);
                // Splitting the amount in two leaves the atoms bound in the substance as they
                // were.
                const double half = condMoles(c) / 2.0;
                condMoles(p) = half;
                condMoles(c) = half;
                return true;
            }
            // The replacement takes the place of c in the list.
            for (int& a : w.active) {
                if (a == c)
                    a = p;
            }
            // p may already have been listed; keep one entry.
            bool seen = false;
            w.active.erase(std::remove_if(w.active.begin(), w.active.end(),
                                          [&](int a) {
                                              if (a != p)
                                                  return false;
                                              const bool dup = seen;
                                              seen = true;
                                              return dup;
                                          }),
                           w.active.end());
            st.condensedActive[static_cast<std::size_t>(c)] = 0;
            st.condensedActive[static_cast<std::size_t>(p)] = 1;
            condMoles(p) = condMoles(c);
            condMoles(c) = 0.0;
            // Remembered so that, if the next test wants this phase back, the two are set to
            // coexist.
            w.lastSwappedOut = c;
            w.pairLow = w.pairHigh = -1;
            return true;
        }
        return false;
    }

    // Called after an update, which left exp(ln n_j) in every gas it kept: those are not taken again.
    void recomputeGasMoles()
    {
        // Called when the trace limit has changed. Going from 18.42 to 25.33 brings back the gases
        // between about 1e-11 and 1e-8 of the total, whose logarithms were carried along while
        // their amounts stood at zero.
        const double floor = std::log(st.totalMoles) - w.traceLimit;
        for (int g = 0; g < gasCount; ++g) {
            const double ln = st.lnMoles[static_cast<std::size_t>(g)];
            double& n = st.moles[static_cast<std::size_t>(g)];
            n = ln > floor ? (n > 0.0 ? n : std::exp(ln)) : 0.0;
        }
    }

    // False when the recoveries are used up.
    bool recoverFromSingular(int column)
    {
        if (recoveries >= kMaxRecoveries) {
            st.message = QStringLiteral("singular equations");
            return false;
        }
        ++recoveries;
        // Stays set for the rest of the solve, so that phaseTests keeps the wide trace limit and
        // does not go back to the narrower one.
        singular = true;
        w.traceLimit = kTraceSingular;
        const int e = elementCount;
        const int a = static_cast<int>(w.active.size());
        int removed = -1;
        // The column counts from 1: first the elements, then the active condensed species, then
        // the total and the temperature. With 3 elements and 2 active species, column 5 means
        // w.active[1].
        if (column > e && column <= e + a) {
            removed = w.active[static_cast<std::size_t>(column - e - 1)];
        } else if (column >= 1 && column <= e && a >= 1) {
            // For an element's column, the active species that contains the element and has the
            // smallest amount gives way; of equal amounts the later one is taken.
            double fewest = std::numeric_limits<double>::infinity();
            for (const int c : w.active) {
                if (std::fabs(condAtoms(c, column - 1)) > 1e-8 && condMoles(c) <= fewest) {
                    fewest = condMoles(c);
                    removed = c;
                }
            }
        }
        // The barred mark keeps phaseTests from adding the species again, which would lead
        // straight back to the same singular matrix.
        if (removed >= 0) {
            deactivate(removed);
            w.lastSwappedOut = removed;
            barred[static_cast<std::size_t>(removed)] = 1;
        } else {
            // With no condensed species to blame, the gases at zero are raised to 1e-6 moles,
            // whose logarithm is -13.815511, so that they add to the matrix again. Amount and
            // logarithm must be set together, as buildSystem trusts a stored amount.
            for (int g = 0; g < gasCount; ++g) {
                if (st.moles[static_cast<std::size_t>(g)] <= 0.0) {
                    st.moles[static_cast<std::size_t>(g)] = 1e-6;
                    st.lnMoles[static_cast<std::size_t>(g)] = -13.815511;
                }
            }
        }
        solver.thermo(w, st.temperatureK);
        return true;
    }
    int recoveries = 0;

    // Decides, after the Newton iteration has settled, whether the set of condensed species is
    // right. It removes, swaps or adds at most one species or pair per call, in that order,
    // because each change alters the equilibrium by which the next would be judged.
    Phase phaseTests()
    {
        w.traceLimit = singular ? kTraceSingular : kTraceConverged;
        recomputeGasMoles();
        // With 4 elements, 12 tests are allowed and the 13th fails, which ends a cycle of adding
        // and removing the same species.
        if (phaseTestsRun >= 3 * elementCount) {
            st.message = QStringLiteral("no stable set of condensed species");
            return Phase::Failed;
        }
        ++phaseTestsRun;
        if (condCount == 0)
            return Phase::Converged;

        // Newton steps can push a condensed amount below zero. With a positive heat capacity the
        // product has the sign of the amount, so zero or less singles out a species that must go;
        // the lowest product goes first.
        int weakest = -1;
        double smallest = std::numeric_limits<double>::infinity();
        for (const int c : w.active) {
            const double product = condMoles(c) * w.cpOverR[ci(c)];
            if (product <= smallest) {
                smallest = product;
                weakest = c;
            }
        }
        if (weakest >= 0 && smallest <= 0.0) {
            deactivate(weakest);
            return Phase::Changed;
        }
        if (phaseSwapPass())
            return Phase::Changed;

        const double t = st.temperatureK;
        // The score is G/RT of the species less the potentials of its atoms, per unit of mass. If
        // it is negative, forming the species from the mixture would lower the Gibbs energy, and
        // the most negative one is added.
        int best = -1;
        double bestScore = 0.0;
        for (int c = 0; c < condCount; ++c) {
            if (st.condensedActive[static_cast<std::size_t>(c)] || barred[static_cast<std::size_t>(c)])
                continue;
            const Species& s = cond(c);
            const double low = firstLow(s);
            // The temperature must lie within the data of the species, except that data starting
            // at exactly 200 K are also used below that.
            if (!((t >= low || low == 200.0) && t <= lastHigh(s)))
                continue;
            double score = w.hOverRT[ci(c)] - w.sOverR[ci(c)];
            for (int i = 0; i < elementCount; ++i)
                score -= condAtoms(c, i) * w.pi[static_cast<std::size_t>(i)];
            score /= s.molecularWeight;
            if (score < 0.0 && (best < 0 || score < bestScore)) {
                best = c;
                bestScore = score;
            }
        }
        // A score this close to zero means that the species is already in balance with the
        // mixture, so adding it would gain nothing beyond rounding.
        if (best < 0 || std::fabs(bestScore) <= 1e-12)
            return Phase::Converged;
        activateFront(best);
        // Starts without any amount; the next Newton steps let it grow. If it comes out at zero or
        // below, the next test removes it.
        condMoles(best) = 0.0;
        return Phase::Changed;
    }
    int phaseTestsRun = 0;

    // Builds the Newton system; returns its size.
    int buildSystem()
    {
        const int e = elementCount;
        const int a = static_cast<int>(w.active.size());
        const bool energy = !fixedTemperature();
        const bool entropy = problem == EquilibriumProblem::EntropyPressure;
        // The unknowns are one potential per element, the change in moles of each active condensed
        // species, the change of ln n and, unless the temperature is given, that of ln T. With 3
        // elements, 1 condensed species and a given enthalpy, n = 6.
        const int n = e + a + 1 + (energy ? 1 : 0);
        const int cols = n + 1;
        const int colN = e + a;
        const int colT = e + a + 1; // only with an energy row
        const int rowN = e + a;
        const int rowE = e + a + 1;
        matrix.assign(static_cast<std::size_t>(n) * cols, 0.0);
        auto m = [&](int r, int c) -> double& { return matrix[static_cast<std::size_t>(r * cols + c)]; };

        const double t = st.temperatureK;
        const double lnN = std::log(st.totalMoles);
        const double lnPn = std::log(pressure / st.totalMoles);
        const double floor = lnN - w.traceLimit;

        usedGases.clear();
        double sumNu = 0.0;
        gasPotentials(w.hOverRT.data(), w.sOverR.data(), st.lnMoles.data(), static_cast<std::size_t>(gasCount), lnPn, mu.data());
        for (int g = 0; g < gasCount; ++g) {
            const std::size_t gi = static_cast<std::size_t>(g);
            const double ln = st.lnMoles[gi];
            if (ln > floor) {
                // A stored amount above zero is taken as exp(ln n_j), which spares the
                // exponential. Code that changes one of the two has to change the other as well.
                const double stored = st.moles[gi];
                nu[gi] = stored > 0.0 ? stored : std::exp(ln);
                usedGases.push_back(g);
                sumNu += nu[gi];
            } else {
                nu[gi] = 0.0;
            }
        }

        // Element residuals and the energy residual.
        for (int i = 0; i < e; ++i)
            m(i, n) = solver.m_elementAmounts[static_cast<std::size_t>(i)];
        // Starts as the required total and loses the share of each species below, so that what
        // remains is the gap the step has to close.
        double h = 0.0;
        if (problem == EquilibriumProblem::EnthalpyPressure)
            h = value / t;
        else if (entropy)
            h = value;

        double* rowNp = &m(rowN, 0);
        double* rowEp = energy ? &m(rowE, 0) : nullptr;
        // The sums of the last two rows that do not depend on the element run in locals, in the
        // same order, and join the matrix after the loop.
        double sumV = 0.0, sumVMu = 0.0, sumVH = 0.0, sumW = 0.0, sumWHVCp = 0.0, sumWMu = 0.0;
        // The gas corrections are no unknowns of their own: d_j is expressed through the other
        // unknowns, as gasCorrections computes it, and inserted into the balances. With 3
        // elements, 1 condensed species and 200 gases, the system keeps 6 rows and not 206.
        for (const int g : usedGases) {
            const std::size_t gi = static_cast<std::size_t>(g);
            const double v = nu[gi];
            const double hr = w.hOverRT[gi];
            const double mj = mu[gi];
            const double sj = hr - mj; // entropy of the gas in the mixture, over R
            // The weight of a gas in the last row: its share of the entropy or of the enthalpy,
            // depending on which one is given.
            const double wj = entropy ? v * sj : v * hr;
            const auto atomsOfGas = solver.nonzeroAtoms(gi);
            for (const AtomEntry& ei : atomsOfGas) {
                const int i = ei.element;
                const double av = ei.count * v;
                double* row = &m(i, 0);
                row[n] += av * mj - av; // residual b0 - sum a nu, plus sum a nu mu
                for (const AtomEntry& ek : atomsOfGas)
                    row[ek.element] += av * ek.count;
                row[colN] += av;
                rowNp[i] += av;
                if (energy) {
                    row[colT] += av * hr;
                    rowEp[i] += ei.count * wj;
                }
            }
            sumV += v;
            sumVMu += v * mj;
            if (energy) {
                sumVH += v * hr;
                sumW += wj;
                // The slope in ln T has two parts: the shift of the composition, through d_j, and
                // the heat capacity of the gas.
                sumWHVCp += wj * hr + v * w.cpOverR[gi];
                sumWMu += wj * mj;
                h -= entropy ? v * sj : v * hr;
            }
        }
        rowNp[colN] += sumV;
        rowNp[n] += sumVMu;
        if (energy) {
            rowNp[colT] += sumVH;
            rowEp[colN] += sumW;
            rowEp[colT] += sumWHVCp;
            rowEp[n] += sumWMu;
        }
        // The total n is an unknown of its own and may differ from the sum of the gas amounts
        // during the iteration; this row drives the two together.
        m(rowN, colN) -= st.totalMoles;
        m(rowN, n) += st.totalMoles - sumNu;

        for (int r = 0; r < a; ++r) {
            const int c = w.active[static_cast<std::size_t>(r)];
            const std::size_t cj = ci(c);
            const double nc = condMoles(c);
            for (int i = 0; i < e; ++i) {
                const double ac = condAtoms(c, i);
                m(i, e + r) = ac;
                m(i, n) -= ac * nc;
                m(e + r, i) = ac;
            }
            // States that G/RT of a condensed species equals the sum of its atoms' potentials. Its
            // amount does not appear, because a pure phase has no mixing term.
            m(e + r, n) = w.hOverRT[cj] - w.sOverR[cj];
            if (energy) {
                m(e + r, colT) = w.hOverRT[cj];
                m(rowE, e + r) = entropy ? w.sOverR[cj] : w.hOverRT[cj];
                m(rowE, colT) += nc * w.cpOverR[cj];
                h -= nc * (entropy ? w.sOverR[cj] : w.hOverRT[cj]);
            }
        }
        if (energy) {
            m(rowE, n) += h;
            // Each gas entropy contains -ln n_j, whose change adds minus the change of the gas
            // amounts. The row of the total gives that change, and its gap between n and the gas
            // sum moves to the right side here.
            if (entropy)
                m(rowE, n) += st.totalMoles - sumNu;
        }
        return n;
    }

    // Over the gases that converged() found held above the trace floor.
    double mixtureEntropy() const
    {
        const double lnPn = std::log(pressure / st.totalMoles);
        double s = 0.0;
        for (const int g : liveGases) {
            const std::size_t gi = static_cast<std::size_t>(g);
            const double nj = st.moles[gi];
            if (nj > 0.0)
                s += nj * (w.sOverR[gi] - st.lnMoles[gi] - lnPn);
        }
        for (const int c : w.active)
            s += st.moles[ci(c)] * w.sOverR[ci(c)];
        return s;
    }

    // Judges the step by the full corrections, not by the damped ones that were applied, so a step
    // cannot pass merely because damping made it short. The amounts and species properties must
    // already be those after the step.
    bool converged(double dLnN, double dLnT)
    {
        constexpr double tol = 5e-6;
        // Only the gases held above the trace floor (amount above 0) enter the tests: a zero
        // amount adds nothing to the sums and fails no test.
        liveGases.clear();
        double gasTotal = 0.0;
        for (int g = 0; g < gasCount; ++g) {
            const double nj = st.moles[static_cast<std::size_t>(g)];
            if (nj != 0.0) {
                gasTotal += nj;
                liveGases.push_back(g);
            }
        }
        double total = gasTotal;
        for (const int c : w.active)
            total += st.moles[ci(c)];
        for (const int g : liveGases) {
            const std::size_t gi = static_cast<std::size_t>(g);
            // The correction is weighted by the share of the gas: at 1 percent of the total, a
            // change of 4e-4 in ln n_j counts as 4e-6 and passes.
            if (st.moles[gi] * std::fabs(w.dLnMoles[gi]) / total > tol)
                return false;
        }
        for (const double d : w.dMolesCondensed) {
            if (std::fabs(d) / total > tol)
                return false;
        }
        if (std::fabs(st.totalMoles * dLnN) / gasTotal > tol)
            return false;
        std::fill(elementSum.begin(), elementSum.end(), 0.0);
        std::fill(elementChange.begin(), elementChange.end(), 0.0);
        for (const int g : liveGases) {
            const std::size_t gi = static_cast<std::size_t>(g);
            const double nj = st.moles[gi];
            for (const AtomEntry& e : solver.nonzeroAtoms(gi)) {
                elementSum[static_cast<std::size_t>(e.element)] += e.count * nj;
                // Magnitudes are added so that opposite changes in two gases of the same element
                // cannot cancel.
                elementChange[static_cast<std::size_t>(e.element)] += std::fabs(e.count) * nj * std::fabs(w.dLnMoles[gi]);
            }
        }
        for (const int c : w.active) {
            for (const AtomEntry& e : solver.nonzeroAtoms(ci(c)))
                elementSum[static_cast<std::size_t>(e.element)] += e.count * st.moles[ci(c)];
        }
        for (int i = 0; i < elementCount; ++i) {
            const double b0 = solver.m_elementAmounts[static_cast<std::size_t>(i)];
            // The limits below are relative to the element's amount, so elements with next to none
            // of it, or none, are not tested.
            if (!(b0 > 1e-6))
                continue;
            if (std::fabs(b0 - elementSum[static_cast<std::size_t>(i)]) > 1e-6 * b0
                || elementChange[static_cast<std::size_t>(i)] > tol * b0)
                return false;
        }
        // At 3000 K this amounts to about 0.3 K.
        if (!fixedTemperature() && std::fabs(dLnT) > 1e-4)
            return false;
        if (problem == EquilibriumProblem::EntropyPressure && std::fabs(value - mixtureEntropy()) > 5e-5)
            return false;
        return true;
    }

    // Repeats linear solve, damped step and convergence test until phaseTests accepts the
    // condensed set. It starts from the state's own amounts and active condensed species, so a
    // neighbouring solution makes a good start. On false, the state keeps the values of the last
    // step, with a message.
    bool run()
    {
        const int e = elementCount;
        w.traceLimit = kTraceStart;
        w.pi.assign(static_cast<std::size_t>(e), 0.0);
        w.dLnMoles.assign(static_cast<std::size_t>(gasCount), 0.0);
        for (int c = 0; c < condCount; ++c) {
            if (st.condensedActive[static_cast<std::size_t>(c)])
                w.active.push_back(c);
        }
        barred.assign(static_cast<std::size_t>(condCount), 0);
        // Every step writes both for every gas before it reads them.
        nu.resize(static_cast<std::size_t>(gasCount));
        mu.resize(static_cast<std::size_t>(gasCount));
        elementSum.assign(static_cast<std::size_t>(e), 0.0);
        elementChange.assign(static_cast<std::size_t>(e), 0.0);
        // The largest system and gas list, so that the steps allocate nothing.
        usedGases.reserve(static_cast<std::size_t>(gasCount));
        liveGases.reserve(static_cast<std::size_t>(gasCount));
        const std::size_t largest = static_cast<std::size_t>(e + condCount + 2);
        matrix.reserve(largest * (largest + 1));
        w.active.reserve(static_cast<std::size_t>(condCount));
        w.dMolesCondensed.reserve(static_cast<std::size_t>(condCount));

        // Brings the condensed phases into line with the starting temperature first. A swap may
        // itself set the temperature, which is why the properties are evaluated after it, and the
        // count keeps alternating swaps from looping.
        for (int pass = 0; pass < condCount + 1 && phaseSwapPass(); ++pass) {
        }
        solver.thermo(w, st.temperatureK);

        int steps = 0;
        pi.assign(static_cast<std::size_t>(e), 0.0);
        while (steps < kMaxSteps) {
            const int n = buildSystem();
            ++steps;
            const int failedColumn = gaussSolve(matrix.data(), n);
            if (failedColumn != 0) {
                if (!recoverFromSingular(failedColumn)) {
                    st.iterations = steps;
                    return false;
                }
                // The recovery has altered the set or the gases, so the system is built anew with
                // the full number of steps.
                steps = 0;
                continue;
            }
            const int a = static_cast<int>(w.active.size());
            auto x = [&](int k) { return matrix[static_cast<std::size_t>(k * (n + 1) + n)]; };
            for (int i = 0; i < e; ++i)
                pi[static_cast<std::size_t>(i)] = x(i);
            w.dMolesCondensed.resize(static_cast<std::size_t>(a));
            for (int r = 0; r < a; ++r)
                w.dMolesCondensed[static_cast<std::size_t>(r)] = x(e + r);
            const double dLnN = x(e + a);
            const double dLnT = fixedTemperature() ? 0.0 : x(e + a + 1);

            const double lnN = std::log(st.totalMoles);
            // The step is cut so that this maximum times the factor is at most 2. ln T and ln n
            // thus move by at most 0.4, and a major gas grows by at most a factor of e squared,
            // about 7.4. With dLnN = 1 the maximum is at least 5 and the factor at most 0.4.
            double largest = std::max(5.0 * std::fabs(dLnT), 5.0 * std::fabs(dLnN));
            double lambda2 = 1.0;
            gasCorrections(mu.data(), w.hOverRT.data(), solver.m_gasAtomsByElement, pi.data(), static_cast<std::size_t>(e),
                           static_cast<std::size_t>(gasCount), dLnN, dLnT, w.dLnMoles.data());
            for (int g = 0; g < gasCount; ++g) {
                const std::size_t gi = static_cast<std::size_t>(g);
                const double d = w.dLnMoles[gi];
                // Shrinking gases need no limit: their logarithm falls, but the amount cannot
                // become negative.
                if (d <= 0.0)
                    continue;
                // Positive for gases above about 1e-8 of the total, the ones that limit the step
                // directly.
                const double depth = st.lnMoles[gi] - lnN + 18.420681;
                if (depth > 0.0) {
                    largest = std::max(largest, d);
                } else if (std::fabs(d - dLnN) >= 9.2103406) {
                    // Stops a trace gas at a share of about 1e-4 after the step. With ln(n_j/n) =
                    // -20 and a relative growth of 21.58 the factor is (20 - 9.21) / 21.58, or
                    // 0.5. A growth below 9.21 cannot reach that share from 1e-8, hence the
                    // condition.
                    lambda2 = std::min(lambda2, std::fabs((lnN - st.lnMoles[gi] - 9.2103404) / (d - dLnN)));
                }
            }
            const double lambda1 = largest > 2.0 ? 2.0 / largest : 1.0;
            const double lambda = std::min(lambda1, lambda2);

            const double floor = lnN - w.traceLimit;
            for (int g = 0; g < gasCount; ++g) {
                const std::size_t gi = static_cast<std::size_t>(g);
                // Trace gases are moved as well, so that their logarithms stay current and they
                // return once they rise above the floor.
                st.lnMoles[gi] += lambda * w.dLnMoles[gi];
            }
            for (int g = 0; g < gasCount; ++g) {
                const std::size_t gi = static_cast<std::size_t>(g);
                st.moles[gi] = st.lnMoles[gi] > floor ? std::exp(st.lnMoles[gi]) : 0.0;
            }
            // Condensed amounts change linearly, since they may have to pass through zero;
            // phaseTests removes those that end there or below.
            for (int r = 0; r < a; ++r)
                condMoles(w.active[static_cast<std::size_t>(r)]) += lambda * w.dMolesCondensed[static_cast<std::size_t>(r)];
            st.totalMoles = std::exp(lnN + lambda * dLnN);
            if (!fixedTemperature())
                st.temperatureK = std::exp(std::log(st.temperatureK) + lambda * dLnT);
            // Tested before the properties are evaluated, which take the logarithm and the
            // reciprocal of the temperature.
            if (!std::isfinite(st.temperatureK) || !(st.temperatureK > 0.0) || !std::isfinite(st.totalMoles)) {
                st.message = QStringLiteral("diverged");
                st.iterations = steps;
                return false;
            }
            solver.thermo(w, st.temperatureK);
            const bool passed = converged(dLnN, dLnT);
            // phaseTests scores the absent condensed species with these potentials, so they must
            // be in place before it is called.
            w.pi = pi;
            if (!passed)
                continue;
            const Phase outcome = phaseTests();
            if (outcome == Phase::Failed) {
                st.iterations = steps;
                return false;
            }
            if (outcome == Phase::Converged) {
                st.iterations = steps;
                return true;
            }
            // A swap to coexisting phases sets the temperature, so the properties are refreshed
            // before the next system is built.
            solver.thermo(w, st.temperatureK);
            steps = 0;
        }
        st.iterations = steps;
        st.message = QStringLiteral("no convergence in %1 iterations").arg(kMaxSteps);
        return false;
    }
};

// Checks the inputs, repairs an unusable start, runs the iteration and derives the mixture
// properties. The result is true only for a converged state within the temperature range of the
// species data; otherwise valid is false and the message gives the reason.
bool EquilibriumSolver::solve(EquilibriumState& state, EquilibriumProblem problem, double value,
                              double pressureBar, bool withTransport) const
{
    const std::size_t g = m_layout->products.gases.size();
    const std::size_t c = m_layout->products.condensed.size();
    if (state.moles.size() != g + c || state.lnMoles.size() != g) {
        // A default or foreign state restarts from the usual chamber estimate when its own
        // temperature is no usable start.
        const double t = std::isfinite(state.temperatureK) && state.temperatureK > 0.0 ? state.temperatureK : 3800.0;
        state = freshState(t);
    }
    // Entries that are set select the condensed species the iteration starts with; a list of the
    // wrong length is replaced by none active.
    if (state.condensedActive.size() != c)
        state.condensedActive.assign(c, 0);
    state.valid = false;
    state.message.clear();
    if (!std::isfinite(pressureBar) || !(pressureBar > 0.0)) {
        state.message = QStringLiteral("the pressure must be a positive finite number of bar");
        return false;
    }
    if (!std::isfinite(value) || (problem == EquilibriumProblem::TemperaturePressure && !(value > 0.0))) {
        state.message = problem == EquilibriumProblem::TemperaturePressure
            ? QStringLiteral("the temperature must be a positive finite number of kelvins")
            : QStringLiteral("the fixed enthalpy or entropy is not a finite number");
        return false;
    }
    if (g == 0) {
        state.message = QStringLiteral("no gaseous products for these elements");
        return false;
    }
    state.pressureBar = pressureBar;
    if (problem == EquilibriumProblem::TemperaturePressure)
        state.temperatureK = value;
    // For a given enthalpy or entropy the state's temperature and total are just a starting guess,
    // but both go into logarithms and must be positive.
    if (!std::isfinite(state.temperatureK) || !(state.temperatureK > 0.0))
        state.temperatureK = 3800.0;
    if (!std::isfinite(state.totalMoles) || !(state.totalMoles > 0.0))
        state.totalMoles = 0.1;

    // Declared before the Solve object and so destroyed after it; the object and the reference w
    // below point into its arrays.
    SolveMemoryLease lease;
    Solve run(*this, state, problem, value, pressureBar, lease.memory());
    if (!run.run())
        return false;

    // Converged: trace gases return with their carried amounts, the derived properties follow.
    // A gas above the trace limit already holds exp(ln n_j) from the last update.
    const Work& w = run.w;
    for (std::size_t j = 0; j < g; ++j) {
        const double ln = state.lnMoles[j];
        // Below exp(-87), about 1.6e-38, the amount becomes zero.
        state.moles[j] = ln > -87.0 ? (state.moles[j] > 0.0 ? state.moles[j] : std::exp(ln)) : 0.0;
    }
    state.valid = true;
    // Needs the refilled amounts and the work record at the converged temperature, so it comes
    // after the loop above.
    derivatives(state, w);
    const double t = state.temperatureK;
    const double lnPn = std::log(pressureBar / state.totalMoles);
    double h = 0.0, s = 0.0, cp = 0.0, all = 0.0, condensedTotal = 0.0;
    for (std::size_t j = 0; j < g + c; ++j) {
        const double nj = state.moles[j];
        if (nj == 0.0 || std::fabs(nj) < m_negligibleMoles)
            continue;
        h += nj * w.hOverRT[j];
        cp += nj * w.cpOverR[j];
        all += nj;
        if (j < g) {
            if (nj > 0.0)
                s += nj * (w.sOverR[j] - state.lnMoles[j] - lnPn);
        } else {
            s += nj * w.sOverR[j];
        }
    }
    // Counts the active species over again, so that their share can be taken out of the mean
    // molecular weight below.
    for (const int k : w.active)
        condensedTotal += state.moles[g + static_cast<std::size_t>(k)];
    state.enthalpyOverR = t * h;
    state.entropyOverR = s;
    state.cpFrozenOverR = cp;
    // Counts the moles of gas alone, while the mixture weight includes the condensed ones. With
    // 0.04 moles of gas and 0.01 condensed, the first is 1 / 0.04 = 25 and the second 25 * (1 -
    // 0.01 / 0.05) = 20.
    state.molecularWeight = 1.0 / state.totalMoles;
    state.mixtureMolecularWeight = all > 0.0 ? (1.0 / state.totalMoles) * (1.0 - condensedTotal / all)
                                             : 1.0 / state.totalMoles;
    state.transport = withTransport ? transportAt(state, true) : TransportProperties{};
    // The amounts and properties stay in the state for inspection, although it is marked as not
    // valid.
    if (t < kMinTemperatureK || t > kMaxTemperatureK) {
        state.valid = false;
        state.message = QStringLiteral("the temperature %1 K is outside 160-22000 K, where the species data hold")
                            .arg(t, 0, 'f', 1);
        return false;
    }
    return true;
}

// Finds how the composition responds to temperature and to pressure at equilibrium, from two
// linear systems with the same matrix, and combines the results into heat capacity, volume
// derivatives and isentropic exponent. The state must be converged and the work record must belong
// to its temperature.
void EquilibriumSolver::derivatives(EquilibriumState& state, const Work& work) const
{
    const std::size_t g = m_layout->products.gases.size();
    const int e = static_cast<int>(m_layout->elementCount);
    // The amounts the sums read: the state's own, or with a coexisting pair merged into its lower
    // phase.
    const bool pair = work.pairLow >= 0 && work.pairHigh >= 0;
    // Working arrays kept per thread, so that the call allocates nothing once they have grown.
    struct Memory {
        std::vector<double> merged;
        std::vector<int> list;
        std::vector<double> scratch;
    };
    thread_local Memory memory;
    std::vector<double>& merged = memory.merged;
    const double* n = state.moles.data();
    std::vector<int>& list = memory.list;
    list = work.active;
    if (pair) {
        // Two phases of one substance would give two equal rows and a singular matrix, so the
        // upper phase is added to the lower one in a copy; the state keeps both.
        merged = state.moles;
        merged[g + static_cast<std::size_t>(work.pairLow)] += merged[g + static_cast<std::size_t>(work.pairHigh)];
        merged[g + static_cast<std::size_t>(work.pairHigh)] = 0.0;
        n = merged.data();
        list.erase(std::remove(list.begin(), list.end(), work.pairHigh), list.end());
    }
    const int a = static_cast<int>(list.size());
    double frozen = 0.0;
    for (std::size_t j = 0; j < state.moles.size(); ++j)
        frozen += n[j] * work.cpOverR[j];

    // One block for the shared matrix, the two systems and the sums by element.
    const int size = e + a + 1;
    const int cols = size + 1;
    const std::size_t cells = static_cast<std::size_t>(size * cols);
    std::vector<double>& scratch = memory.scratch;
    // Clears the whole block, including what an earlier call left. With 4 elements and no
    // condensed species, size is 5, a matrix has 30 cells and the block 3 * 30 + 2 * 5 = 100. The
    // pointers are taken afterwards, as the vector may move.
    scratch.assign(3 * cells + 2 * static_cast<std::size_t>(size), 0.0);
    double* mt = scratch.data();
    double* sys = mt + cells;
    double* sysP = sys + cells;
    double* rhsP = sysP + cells;
    double* elementEnthalpy = rhsP + size;
    auto m = [&](double* v, int r, int c) -> double& { return v[r * cols + c]; };
    double sumH = 0.0, sumH2 = 0.0, sumN = 0.0;
    // rhsP[i] gathers sum_j a_ij n_j, which also fills row and column e + a of the matrix; the
    // element block is symmetric (a_ij a_kj n_j either way round), so its upper half is summed
    // and mirrored.
    for (std::size_t j = 0; j < g; ++j) {
        const double nj = n[j];
        // Amounts far below every element's share add nothing the sums can hold.
        if (nj == 0.0 || std::fabs(nj) < m_negligibleMoles)
            continue;
        const double hr = work.hOverRT[j];
        sumH += nj * hr;
        sumH2 += nj * hr * hr;
        sumN += nj;
        const auto atomsOfGas = nonzeroAtoms(j);
        for (std::size_t p = 0; p < atomsOfGas.size(); ++p) {
            const int i = atomsOfGas[p].element;
            const double ai = atomsOfGas[p].count;
            double* row = mt + static_cast<std::size_t>(i) * cols;
            // Starting at p fills the upper half, because the atoms of a species are listed with
            // ascending element index.
            for (std::size_t q = p; q < atomsOfGas.size(); ++q)
                row[atomsOfGas[q].element] += ai * atomsOfGas[q].count * nj;
            elementEnthalpy[i] += ai * nj * hr;
            rhsP[i] += ai * nj;
        }
    }
    for (int i = 0; i < e; ++i) {
        for (int k = i + 1; k < e; ++k)
            m(mt, k, i) = m(mt, i, k);
        // The sums border the element block as a last row and column. The corner where they meet
        // stays zero, because at convergence the gas amounts add up to the total.
        m(mt, i, e + a) = rhsP[i];
        m(mt, e + a, i) = rhsP[i];
    }
    for (int r = 0; r < a; ++r) {
        const std::size_t cj = g + static_cast<std::size_t>(list[static_cast<std::size_t>(r)]);
        for (int i = 0; i < e; ++i) {
            m(mt, i, e + r) = atoms(cj, static_cast<std::size_t>(i));
            m(mt, e + r, i) = atoms(cj, static_cast<std::size_t>(i));
        }
    }
    rhsP[e + a] = sumN;

    // While two phases coexist, heat added at constant pressure goes into the transition and not
    // into the temperature, so the heat capacity has no finite value. Zero is stored, and the
    // formula for gammaS avoids dividing by it.
    if (pair) {
        state.cpEquilibriumOverR = 0.0;
        state.dLnVdLnT = 0.0;
    } else {
        // gaussSolve overwrites its matrix, so each of the two systems gets a copy of its own.
        std::copy(mt, mt + cells, sys);
        for (int i = 0; i < e; ++i)
            m(sys, i, size) = -elementEnthalpy[i];
        for (int r = 0; r < a; ++r)
            m(sys, e + r, size) = -work.hOverRT[g + static_cast<std::size_t>(list[static_cast<std::size_t>(r)])];
        m(sys, e + a, size) = -sumH;
        if (gaussSolve(sys, size) != 0) {
            // If the system is singular, the values for a fixed composition are used: the frozen
            // heat capacity and a volume proportional to T.
            state.cpEquilibriumOverR = frozen;
            state.dLnVdLnT = 1.0;
        } else {
            // To the frozen part come the contributions of the shifting composition: each solution
            // value times the enthalpy sum that belongs to it.
            double cp = frozen + sumH2;
            for (int i = 0; i < e; ++i)
                cp += elementEnthalpy[i] * m(sys, i, size);
            for (int r = 0; r < a; ++r)
                cp += work.hOverRT[g + static_cast<std::size_t>(list[static_cast<std::size_t>(r)])] * m(sys, e + r, size);
            const double dLnN = m(sys, e + a, size);
            cp += sumH * dLnN;
            state.cpEquilibriumOverR = cp;
            state.dLnVdLnT = 1.0 + dLnN;
        }
    }
    std::copy(mt, mt + cells, sysP);
    for (int r = 0; r < size; ++r)
        m(sysP, r, size) = rhsP[r];
    // The total moles' response to pressure less one, the latter from the ideal gas law. For a
    // singular system the plain ideal gas value -1 remains.
    state.dLnVdLnP = gaussSolve(sysP, size) == 0 ? m(sysP, e + a, size) - 1.0 : -1.0;
    // For a fixed composition the derivatives are 1 and -1; with a heat capacity of 3.5 per mole
    // of gas this gives 1 / (1 - 1 / 3.5) = 1.4. For a coexisting pair the temperature term drops
    // out.
    state.gammaS = pair ? -1.0 / state.dLnVdLnP
                        : -1.0 / (state.dLnVdLnP + state.dLnVdLnT * state.dLnVdLnT * state.totalMoles / state.cpEquilibriumOverR);
}

// Works from the state alone, without the arrays of a solve, by choosing the fit of each species
// anew. The state must come from the same product set, since the position of an amount tells its
// species.
double EquilibriumSolver::enthalpyR(const EquilibriumState& state) const
{
    double h = 0.0;
    for (std::size_t j = 0; j < state.moles.size(); ++j) {
        if (state.moles[j] != 0.0)
            h += state.moles[j] * species(j).fitFor(state.temperatureK).hR(state.temperatureK);
    }
    return h;
}

double EquilibriumSolver::entropyR(const EquilibriumState& state) const
{
    const std::size_t g = m_layout->products.gases.size();
    const double lnPn = std::log(state.pressureBar / state.totalMoles);
    double s = 0.0;
    for (std::size_t j = 0; j < state.moles.size(); ++j) {
        const double nj = state.moles[j];
        if (nj == 0.0)
            continue;
        const double sj = species(j).fitFor(state.temperatureK).sR(state.temperatureK);
        // Gases lose the mixing and pressure terms, condensed species do not. The logarithm is
        // taken of the amount itself, not of the carried lnMoles, so a gas amount must not be
        // negative.
        s += j < g ? nj * (sj - std::log(nj) - lnPn) : nj * sj;
    }
    return s;
}

// Takes the amounts from the state but the temperature from the argument, so it gives the heat
// capacity of a composition held fixed while the temperature changes.
double EquilibriumSolver::frozenCpR(const EquilibriumState& state, double temperatureK) const
{
    double cp = 0.0;
    for (std::size_t j = 0; j < state.moles.size(); ++j) {
        if (state.moles[j] != 0.0)
            cp += state.moles[j] * species(j).fitFor(temperatureK).cpR(temperatureK);
    }
    return cp;
}

// Lists the species by falling mole fraction. The fractions refer to gas and condensed species
// together, including those below minFraction, so the rows returned may add up to less than one.
std::vector<SpeciesFraction> EquilibriumSolver::fractions(const EquilibriumState& state, double minFraction) const
{
    std::vector<SpeciesFraction> rows;
    const Layout& layout = *m_layout;
    const double* weights = layout.molecularWeights.data();
    // A state of other products has no more entries read than these products have species.
    const std::size_t count = std::min(state.moles.size(), layout.molecularWeights.size());
    // Species without moles add nothing to the sums.
    double total = 0.0, mass = 0.0;
    for (std::size_t j = 0; j < count; ++j) {
        const double nj = state.moles[j];
        if (nj != 0.0) {
            total += nj;
            mass += nj * weights[j];
        }
    }
    // Returns no rows when there is nothing to divide by; the negated form also catches a NaN.
    if (!(total > 0.0))
        return rows;
    for (std::size_t j = 0; j < count; ++j) {
        const double nj = state.moles[j];
        if (nj > 0.0 && nj / total >= minFraction) {
            const Species& s = layout.species(j);
            rows.push_back({s.name, nj / total, nj * weights[j] / mass, s.phase > 0});
        }
    }
    // The sort is not stable, so species with equal fractions may come out in either order.
    std::sort(rows.begin(), rows.end(),
              [](const SpeciesFraction& a, const SpeciesFraction& b) { return a.moleFraction > b.moleFraction; });
    return rows;
}

} // namespace thlm::chem
