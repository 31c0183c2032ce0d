/*
 * Reads two fixed-column NASA text files into species and transport records and derives integer
 * look-up tables from them. Each parser splits its bytes into lines, skips to a header and walks
 * the records with one running line index, so a wrong line count in one record would misread those
 * after it. Loading parses the thermodynamic file first, the transport file only if that
 * succeeded, and builds the tables last, because they store positions in the finished lists. A
 * failed parse keeps the records read before the error, so the load error has to be checked before
 * the lists are used.
 */
#include "chem/nasa_database.h"

#include "resources/resource_paths.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace thlm::chem {

namespace {

// Fixed-column numeric field: blanks removed, Fortran D exponents read as E; empty or bad gives 0.
double readNumber(const QByteArray& line, qsizetype start, qsizetype width)
{
    // A line may end before the field begins, for instance when its trailing blanks were trimmed;
    // the field then counts as blank.
    if (start >= line.size())
        return 0.0;
    QByteArray field = line.mid(start, width);
    // Blanks go from inside the number too, since Fortran may write a blank for the exponent's
    // plus sign: "1.25D 02" becomes "1.25E02", which is 125.
    field.replace(' ', QByteArray()).replace('\t', QByteArray());
    for (char& c : field) {
        if (c == 'D' || c == 'd')
            c = 'E';
    }
    if (field.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = field.toDouble(&ok);
    // The conversion accepts the words nan and inf, so the finite check is needed to keep them out
    // of the coefficients.
    return ok && std::isfinite(v) ? v : 0.0;
}

// A small integer field (counts, phase); the fields are one or two columns wide.
int readCount(const QByteArray& line, qsizetype start, qsizetype width)
{
    // Clamping comes before the cast because converting a double outside the range of int is
    // undefined. The cast drops any fraction.
    return static_cast<int>(std::clamp(readNumber(line, start, width), -99.0, 99.0));
}

// Latin-1 maps one byte to one character, so columns and characters agree. Unlike in readNumber,
// blanks inside the field are kept.
QString readText(const QByteArray& line, qsizetype start, qsizetype width)
{
    if (start >= line.size())
        return {};
    return QString::fromLatin1(line.mid(start, width)).trimmed();
}

std::vector<QByteArray> splitLines(const QByteArray& bytes)
{
    std::vector<QByteArray> lines;
    qsizetype begin = 0;
    // The test is <= so that a last line without a newline is kept. Text ending in a newline
    // therefore gives one more, empty line: "a\n" becomes "a" and "". Both parsers skip lines with
    // a blank name, so this does no harm.
    while (begin <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', begin);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(begin, end - begin);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

// Reads one temperature interval from its three lines: range and exponents, five coefficients,
// then two more coefficients and the two integration constants. Slot a[p + 2] holds the
// coefficient of T^p, so exponent -2 goes to a[0], 0 to a[2] and 4 to a[6].
ThermoFit readFit(const QByteArray& l1, const QByteArray& l2, const QByteArray& l3)
{
    ThermoFit fit;
    fit.tLowK = readNumber(l1, 0, 11);
    fit.tHighK = readNumber(l1, 11, 11);
    const int terms = readCount(l1, 22, 1);
    const double c[7] = {readNumber(l2, 0, 16),  readNumber(l2, 16, 16), readNumber(l2, 32, 16),
                         readNumber(l2, 48, 16), readNumber(l2, 64, 16), readNumber(l3, 0, 16),
                         readNumber(l3, 16, 16)};
    // The term count must limit this loop: a blank exponent field reads as 0 and would overwrite
    // the constant term in a[2].
    for (int j = 0; j < terms && j < 7; ++j) {
        const double exponent = readNumber(l1, 23 + 5 * j, 5);
        for (int p = -2; p <= 4; ++p) {
            if (exponent == p)
                fit.a[static_cast<std::size_t>(p + 2)] = c[j];
        }
    }
    fit.b1 = readNumber(l3, 48, 16);
    fit.b2 = readNumber(l3, 64, 16);
    return fit;
}

// The third gas interval when the data stop at tStar: Cp/R linear in T up to its high-temperature
// limit at 1e6 K, continuous in Cp, H and S at tStar.
ThermoFit synthesisedFit(const Species& s, const ThermoFit& below, double tStar, double tLow,
                         double tHigh)
{
    double atoms = 0.0;
    for (const ElementCount& e : s.formula) {
        // Stopping at the electron entry keeps an ion's charge out of the atom count. A species
        // made of E alone stays at 0 atoms and gets the monatomic limit below.
        if (e.symbol == QLatin1String("E"))
            break;
        atoms += e.count;
    }
    // One atom gives 2.5, two give 4.5 and three give 3 * 3 - 1.75 = 7.25. The thresholds 1.9 and
    // 2.1 leave room for counts that are not exact integers.
    const double cInf = atoms <= 1.9 ? 2.5 : (atoms <= 2.1 ? 4.5 : 3.0 * atoms - 1.75);
    const double cStar = below.cpR(tStar);
    // Slope of the straight line through (tStar, cStar) and (1e6 K, cInf); c0 is that line's value
    // at T = 0.
    const double m = (cStar - cInf) / (tStar - 1.0e6);
    const double c0 = cStar - m * tStar;
    ThermoFit fit;
    fit.tLowK = tLow;
    fit.tHighK = tHigh;
    fit.a[2] = c0;
    fit.a[3] = m;
    // Integrating Cp/R = c0 + m T gives c0 T + m T^2 / 2 for the enthalpy and c0 ln T + m T for
    // the entropy. The two constants take up what is left at tStar, so neither property jumps
    // there.
    fit.b1 = below.hR(tStar) - c0 * tStar - m * tStar * tStar / 2.0;
    fit.b2 = below.sR(tStar) - c0 * std::log(tStar) - m * tStar;
    return fit;
}

} // namespace

// A record is a name line, a head line, and then either one temperature line or three lines per
// fit interval; with two intervals it takes 2 + 3 * 2 = 8 lines. Species are appended to the
// caller's lists, which are not cleared first.
bool NasaDatabase::parseThermo(const QByteArray& bytes, std::vector<Species>& products,
                               std::vector<Species>& reactants, QString& error)
{
    const std::vector<QByteArray> lines = splitLines(bytes);
    std::size_t i = 0;
    while (i < lines.size() && !lines[i].trimmed().toLower().startsWith("ther"))
        ++i;
    if (i == lines.size()) {
        error = QStringLiteral("thermo.inp: no 'thermo' header");
        return false;
    }
    ++i;
    if (i >= lines.size()) {
        error = QStringLiteral("thermo.inp: no temperature ranges");
        return false;
    }
    // Four temperatures bound the three gas intervals: interval k runs from bounds[k] to bounds[k
    // + 1].
    const double bounds[4] = {readNumber(lines[i], 0, 10), readNumber(lines[i], 10, 10),
                              readNumber(lines[i], 20, 10), readNumber(lines[i], 30, 10)};
    ++i;

    bool inReactants = false;
    while (i < lines.size()) {
        const QByteArray& nameLine = lines[i];
        const QString name = readText(nameLine, 0, 15);
        if (name.isEmpty()) {
            ++i;
            continue;
        }
        // The letters ROD tell "END PRODUCTS" from "END REACTANTS", whatever the case of the
        // letters.
        if (name.startsWith(QLatin1String("END"), Qt::CaseInsensitive)) {
            // Only the end-of-reactants line ends the reading; an end-of-products line,
            // wherever it stands, opens the reactants.
            if (!name.contains(QLatin1String("ROD"), Qt::CaseInsensitive))
                break;
            inReactants = true;
            ++i;
            continue;
        }
        if (i + 1 >= lines.size()) {
            error = QStringLiteral("thermo.inp: record cut short at ") + name;
            return false;
        }
        const QByteArray& head = lines[i + 1];
        Species s;
        s.name = name;
        const int intervals = readCount(head, 0, 2);
        // Five formula slots of eight columns start at column 10: two for the symbol, six for the
        // count. Upper case is needed because later tests compare the symbol with "E". Slots with
        // a zero count are padding, while negative counts are kept.
        for (int k = 0; k < 5; ++k) {
            const QString symbol = readText(head, 10 + 8 * k, 2).toUpper();
            const double count = readNumber(head, 12 + 8 * k, 6);
            if (!symbol.isEmpty() && count != 0.0)
                s.formula.push_back({symbol, count});
        }
        // Zero marks a gas and a positive value a condensed phase, which decides below how the
        // fits are stored. A blank or negative field counts as gas.
        s.phase = std::max(0, readCount(head, 50, 2));
        s.molecularWeight = readNumber(head, 52, 13);
        s.enthalpyJMol = readNumber(head, 65, 15);

        // Without fits the record has a single third line, whose first field is the temperature
        // belonging to the enthalpy just read.
        if (intervals <= 0) {
            if (i + 2 >= lines.size()) {
                error = QStringLiteral("thermo.inp: no temperature for ") + name;
                return false;
            }
            s.enthalpyTemperatureK = readNumber(lines[i + 2], 0, 11);
            i += 3;
        } else {
            if (i + 2 + 3 * static_cast<std::size_t>(intervals) > lines.size()) {
                error = QStringLiteral("thermo.inp: fit cut short at ") + name;
                return false;
            }
            std::vector<ThermoFit> read;
            for (int k = 0; k < intervals; ++k) {
                const std::size_t at = i + 2 + 3 * static_cast<std::size_t>(k);
                read.push_back(readFit(lines[at], lines[at + 1], lines[at + 2]));
            }
            i += 2 + 3 * static_cast<std::size_t>(intervals);
            // Condensed species keep the temperature ranges of their own record; they are not
            // fitted to the common intervals.
            if (s.phase > 0) {
                s.fits = std::move(read);
            } else {
                if (read.size() > 3) {
                    error = QStringLiteral("thermo.inp: more than three gas fits for ") + name;
                    return false;
                }
                // Gases get the file's three common intervals; the record only supplies coefficients.
                s.fits.resize(3);
                bool filled[3] = {false, false, false};
                for (std::size_t k = 0; k < 3; ++k) {
                    s.fits[k].tLowK = bounds[k];
                    s.fits[k].tHighK = bounds[k + 1];
                    // An interval starting at or above the slot's upper bound does not belong in
                    // it. A slot left unfilled has its bounds set but no coefficients from the
                    // record.
                    if (k < read.size() && read[k].tLowK < bounds[k + 1]) {
                        s.fits[k].a = read[k].a;
                        s.fits[k].b1 = read[k].b1;
                        s.fits[k].b2 = read[k].b2;
                        filled[k] = true;
                    }
                }
                // The extension joins where the record's own data stop, which need not be
                // bounds[2]. A filled second slot also means that read is not empty, so back() is
                // valid.
                if (!filled[2] && filled[1])
                    s.fits[2] = synthesisedFit(s, s.fits[1], read.back().tHighK, bounds[2], bounds[3]);
            }
        }
        (inReactants ? reactants : products).push_back(std::move(s));
    }
    // An empty reactant list is accepted, an empty product list is not.
    if (products.empty()) {
        error = QStringLiteral("thermo.inp: no product species");
        return false;
    }
    return true;
}

// Each record is a head line with one or two species names and two counts, followed by that many
// fit lines. An empty partner marks data for a single species.
bool NasaDatabase::parseTransport(const QByteArray& bytes, std::vector<TransportRecord>& transport,
                                  QString& error)
{
    const std::vector<QByteArray> lines = splitLines(bytes);
    std::size_t i = 0;
    while (i < lines.size() && !lines[i].trimmed().toLower().startsWith("tran"))
        ++i;
    if (i == lines.size()) {
        error = QStringLiteral("trans.inp: no 'transport' header");
        return false;
    }
    ++i;
    while (i < lines.size()) {
        const QByteArray& head = lines[i];
        TransportRecord r;
        r.species = readText(head, 0, 16);
        if (r.species.isEmpty()) {
            ++i;
            continue;
        }
        // These are exact matches, so a species whose name merely begins with one of the words
        // does not end the reading.
        if (r.species == QLatin1String("end") || r.species == QLatin1String("LAST")
            || r.species == QLatin1String("END"))
            break;
        r.partner = readText(head, 16, 16);
        // A one-column field cannot hold a negative number, so only the upper limit needs a test.
        const int nv = readCount(head, 35, 1);
        const int nc = readCount(head, 37, 1);
        if (nv > 3 || nc > 3) {
            error = QStringLiteral("trans.inp: bad record ") + r.species;
            return false;
        }
        ++i;
        // The line index advances together with k, which leaves it on the next head line. At the
        // end of the file the loop stops, and the record keeps the fits read so far.
        for (int k = 0; k < nv + nc && i < lines.size(); ++k, ++i) {
            const QByteArray& l = lines[i];
            TransportFit f{readNumber(l, 2, 9),   readNumber(l, 11, 9),  readNumber(l, 20, 15),
                           readNumber(l, 35, 15), readNumber(l, 50, 15), readNumber(l, 65, 15)};
            // The letter in the second column decides the list, not the order of the lines;
            // anything other than C counts as viscosity.
            const bool conductivity = l.size() > 1 && l[1] == 'C';
            (conductivity ? r.conductivity : r.viscosity).push_back(f);
        }
        transport.push_back(std::move(r));
    }
    if (transport.empty()) {
        error = QStringLiteral("trans.inp: no records");
        return false;
    }
    return true;
}

NasaDatabase NasaDatabase::load(const QString& thermoPath, const QString& transportPath)
{
    NasaDatabase db;
    QFile thermo(thermoPath);
    QFile trans(transportPath);
    if (!thermo.open(QIODevice::ReadOnly) || !trans.open(QIODevice::ReadOnly)) {
        db.loadError = QStringLiteral("The built-in NASA thermodynamic data are missing from this build.");
        return db;
    }
    // The data files are about 1.3 MB together; anything far larger is not one of them.
    constexpr qint64 maxBytes = 64 * 1024 * 1024;
    QString error;
    // The || skips the transport file once the thermodynamic file has failed, so error holds the
    // first failure.
    if (!parseThermo(thermo.read(maxBytes), db.products, db.reactants, error)
        || !parseTransport(trans.read(maxBytes), db.transport, error))
        db.loadError = error;
    // Built after a parse error too, so that the index always matches the lists it is returned
    // with.
    db.index = NasaDatabaseIndex::build(db.products, db.transport);
    return db;
}

// Symbols are numbered in a first pass, because the mask width depends on how many there are. The
// result stores positions in both lists, so reordering or changing either list afterwards makes it
// stale.
NasaDatabaseIndex NasaDatabaseIndex::build(const std::vector<Species>& products,
                                           const std::vector<TransportRecord>& transport)
{
    NasaDatabaseIndex index;
    QHash<QString, int> symbolIds;
    QHash<QString, int> firstProduct;
    for (std::size_t p = 0; p < products.size(); ++p) {
        const Species& s = products[p];
        // Writes back the index already stored, if there is one, so the first product of a name
        // wins: a name at 3 and again at 8 stays at 3.
        firstProduct.insert(s.name, firstProduct.value(s.name, static_cast<int>(p)));
        std::vector<int> ids;
        bool electron = false;
        for (const ElementCount& e : s.formula) {
            electron = electron || e.symbol == QLatin1String("E");
            auto it = symbolIds.constFind(e.symbol);
            if (it == symbolIds.constEnd()) {
                it = symbolIds.insert(e.symbol, static_cast<int>(index.symbols.size()));
                index.symbols.append(e.symbol);
            }
            ids.push_back(it.value());
        }
        index.productSymbols.push_back(std::move(ids));
        index.productCandidate.push_back(!s.formula.empty() && !s.fits.empty() && !electron ? 1 : 0);
    }
    // Rounds up to whole words: 64 symbols need one word, 65 need two.
    index.maskWords = (static_cast<std::size_t>(index.symbols.size()) + 63) / 64;
    index.productMasks.assign(products.size() * index.maskWords, 0);
    for (std::size_t p = 0; p < products.size(); ++p) {
        // The masks lie one product after another, maskWords apart. Symbol 70 sets bit 6 of the
        // product's second word. The one being shifted must be 64 bits wide, as the shift can
        // reach 63.
        for (const int id : index.productSymbols[p])
            index.productMasks[p * index.maskWords + static_cast<std::size_t>(id) / 64] |= std::uint64_t{1} << (id % 64);
    }
    QHash<QString, int> pureRecord;
    for (std::size_t r = 0; r < transport.size(); ++r) {
        // Only the first single-species record of a name is entered, which is also the one
        // pureTransport() finds.
        if (transport[r].partner.isEmpty() && !pureRecord.contains(transport[r].species))
            pureRecord.insert(transport[r].species, static_cast<int>(r));
    }
    index.productTransport.reserve(products.size());
    for (const Species& s : products)
        index.productTransport.push_back(pureRecord.value(s.name, -1));
    for (std::size_t r = 0; r < transport.size(); ++r) {
        const TransportRecord& t = transport[r];
        if (t.partner.isEmpty())
            continue;
        const int a = firstProduct.value(t.species, -1);
        const int b = firstProduct.value(t.partner, -1);
        // Pairs naming a species that is not a product, or the same product twice, are left out.
        if (a < 0 || b < 0 || a == b)
            continue;
        // Ordering the two indices makes A with B and B with A the same pair, so that the first
        // record covers both orders.
        const int lo = std::min(a, b);
        const int hi = std::max(a, b);
        bool known = false;
        for (const Pair& p : index.pairs)
            known = known || (p.first == lo && p.second == hi);
        if (!known)
            index.pairs.push_back({lo, hi, static_cast<int>(r)});
    }
    return index;
}

const NasaDatabase& NasaDatabase::instance()
{
    // A local static is initialised once even when several threads arrive together. A failed load
    // is kept as well and is not tried again.
    static const NasaDatabase db = load(nasaThermoResourcePath(), nasaTransportResourcePath());
    return db;
}

// Returns the first match, or null. The pointer refers into the list, so it lasts only as long as
// the database is neither changed nor destroyed.
const Species* NasaDatabase::product(const QString& name) const
{
    for (const Species& s : products) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// A name found in both lists gives the reactant record; null means that neither list has it.
const Species* NasaDatabase::reactant(const QString& name) const
{
    for (const Species& s : reactants) {
        if (s.name == name)
            return &s;
    }
    return product(name);
}

const TransportRecord* NasaDatabase::pureTransport(const QString& name) const
{
    for (const TransportRecord& r : transport) {
        if (r.partner.isEmpty() && r.species == name)
            return &r;
    }
    return nullptr;
}

// The names may come in either order; the first matching record is returned, or null if there is
// none.
const TransportRecord* NasaDatabase::binaryTransport(const QString& first, const QString& second) const
{
    for (const TransportRecord& r : transport) {
        if (!r.partner.isEmpty()
            && ((r.species == first && r.partner == second) || (r.species == second && r.partner == first)))
            return &r;
    }
    return nullptr;
}

} // namespace thlm::chem
