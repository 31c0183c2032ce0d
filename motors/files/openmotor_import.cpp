/*
 * Turns the parsed text of a .ric motor file into the project's solid motor inputs, with notes on
 * what was converted, derived or left behind. readOpenMotorFile runs readInto, which checks the
 * document, then reads the grains, the nozzle and the propellant, and throws a Refusal when
 * something cannot be carried over. Absent or malformed required numbers do not throw by
 * themselves: they are gathered in one list, which reportMissing turns into a single refusal. Most
 * notes are written at the end, once no later step can refuse the file.
 */
#include "motors/files/openmotor_import.h"

#include "chem/nozzle_relations.h"
#include "motors/files/ric_port_outlines.h"
#include "motors/files/ric_yaml.h"
#include "motors/solid/port_shape.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace thlm {
namespace {

// A star's outline takes 400 points per star point; beyond this many star points the outline is
// refused before it is built.
constexpr int kMaxStarPoints = 1000;

// Thrown from any depth of the reading and caught in readOpenMotorFile, where the sentence becomes
// the error text shown to the user.
struct Refusal {
    QString sentence;
};

std::optional<double> ricNumber(const QVariant& node)
{
    if (node.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const double v = node.toString().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// For optional keys: an absent key and an unreadable value both give the fallback, without a
// message.
double ricNumberOr(const QVariantMap& map, const QString& key, double fallback)
{
    return ricNumber(map.value(key)).value_or(fallback);
}

// Returns 0.0 and records a phrase instead of throwing, so that reading can go on and name further
// gaps. The caller has to run reportMissing before it relies on the value.
double requireRicNumber(const QVariantMap& map, const QString& key, const QString& context, QStringList& missing)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd()) {
        missing << QStringLiteral("%1 has no %2").arg(context, key);
        return 0.0;
    }
    if (const auto v = ricNumber(*it))
        return *v;
    missing << QStringLiteral("%1: %2 is not a number").arg(context, key);
    return 0.0;
}

// Whole numbers, halves away from zero, kept inside the range of a 32-bit count.
int wholeNumber(double v)
{
    // The clamp has to come before the cast, because converting a double outside the range of int
    // is undefined. 3e12 becomes 1000000000.
    return int(std::clamp(std::round(v), -1e9, 1e9));
}

QString g(double v, int digits)
{
    return QString::number(v, 'g', digits);
}

// Takes metres and keeps five significant digits: 0.0123456 gives "12.346 mm".
QString millimetreText(double m)
{
    return g(m * 1000.0, 5) + QStringLiteral(" mm");
}

// Points are compared in order, so the same shape drawn from another starting point counts as
// different.
bool sameOutline(const QList<QPointF>& a, const QList<QPointF>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].x() != b[i].x() || a[i].y() != b[i].y())  // exact, not QPointF's fuzzy ==
            return false;
    return true;
}

// Decides whether a grain can join the row before it. The count is left out because that row may
// already stand for several grains. The comparison is exact, so lengths that differ in the last
// digit make separate rows.
bool sameSegment(const SolidGrainSegment& a, const SolidGrainSegment& b)
{
    return a.outerDiameterM == b.outerDiameterM && a.coreDiameterM == b.coreDiameterM && a.lengthM == b.lengthM &&
           a.coreBurning == b.coreBurning && a.forwardEndBurning == b.forwardEndBurning &&
           a.aftEndBurning == b.aftEndBurning && a.port == b.port && a.portPoints == b.portPoints &&
           a.portTipDiameterM == b.portTipDiameterM && a.finWidthM == b.finWidthM && a.coreOffsetM == b.coreOffsetM &&
           sameOutline(a.portPolygonM, b.portPolygonM);
}

QList<QPointF> toList(const std::vector<QPointF>& points)
{
    return QList<QPointF>(points.begin(), points.end());
}

// The drawn outline of a custom grain, cleaned; notes of merged points go to notes.
QList<QPointF> customOutline(const QVariantMap& properties, int index, QStringList& notes)
{
    const QVariantList outlines = properties.value(QStringLiteral("points")).toList();
    if (outlines.size() != 1)
        throw Refusal{QStringLiteral("Grain %1 is a custom grain with %2 outlines; this program takes one port outline.")
                          .arg(index)
                          .arg(outlines.size())};
    // An absent unit means metres, while a unit that is present but unknown refuses the file.
    const auto unitIt = properties.constFind(QStringLiteral("dxfUnit"));
    const QString unit = unitIt == properties.constEnd() ? QStringLiteral("m") : unitIt->toString();
    const auto scale = ricOutlineUnitScale(unit);
    if (!scale)
        throw Refusal{QStringLiteral("Grain %1: unknown outline unit \"%2\".").arg(QString::number(index), unit)};
    std::vector<QPointF> points;
    for (const QVariant& item : outlines.front().toList()) {
        const QVariantList pair = item.toList();
        // The size is tested first because pair[0] and pair[1] may be read only when both exist.
        const auto x = pair.size() == 2 ? ricNumber(pair[0]) : std::nullopt;
        const auto y = pair.size() == 2 ? ricNumber(pair[1]) : std::nullopt;
        if (item.typeId() != QMetaType::QVariantList || !x || !y)
            throw Refusal{QStringLiteral("Grain %1: an outline point is not two numbers.").arg(index)};
        // Points are scaled to metres before cleaning, so the merge tolerance reported below is in
        // metres whatever unit the file uses.
        points.emplace_back(*x * *scale, *y * *scale);
    }
    const CleanedRicOutline cleaned = cleanRicOutline(points);
    if (cleaned.merged > 0) {
        const bool one = cleaned.merged == 1;
        notes << QStringLiteral("Grain %1: %2 outline point%3 within %4 of the one before %5 merged with it.")
                     .arg(QString::number(index), QString::number(cleaned.merged), one ? QString() : QStringLiteral("s"),
                          millimetreText(cleaned.toleranceM), one ? QStringLiteral("was") : QStringLiteral("were"));
    }
    // Counted after cleaning, since merging close points can leave a drawn outline with too few
    // corners to enclose an area.
    if (cleaned.points.size() < 3)
        throw Refusal{QStringLiteral("Grain %1: the outline has fewer than 3 points.").arg(index)};
    return toList(cleaned.points);
}

// Reads one grain into a segment with a count of 1; index starts at 1 and appears in the messages.
// Values common to the types come first, then the branch for the type sets the port, and the
// finished shape is checked once at the end. starOrXCore is set but never cleared here, so it
// gathers over the grains.
SolidGrainSegment readGrain(const QVariant& item, int index, QStringList& missing, QStringList& notes,
                            bool& starOrXCore)
{
    const QVariantMap grain = item.toMap();
    const QString type = grain.value(QStringLiteral("type")).toString();
    const QVariantMap properties = grain.value(QStringLiteral("properties")).toMap();
    const QString context = QStringLiteral("grain %1 (%2)").arg(QString::number(index), type);
    auto required = [&](const char* key) { return requireRicNumber(properties, QLatin1String(key), context, missing); };

    SolidGrainSegment s;
    s.count = 1;
    // All surfaces burn unless the inhibited ends or the grain type switch one off below.
    s.coreBurning = s.forwardEndBurning = s.aftEndBurning = true;
    s.port = SolidPortKind::Circular;
    s.outerDiameterM = required("diameter");
    s.lengthM = required("length");
    const auto inhibitedIt = properties.constFind(QStringLiteral("inhibitedEnds"));
    // "Top" is the forward end and "Bottom" the aft end. Any text other than these two and "Both"
    // leaves both ends burning.
    const QString inhibited = inhibitedIt == properties.constEnd() ? QStringLiteral("Neither") : inhibitedIt->toString();
    if (inhibited == QLatin1String("Top") || inhibited == QLatin1String("Both"))
        s.forwardEndBurning = false;
    if (inhibited == QLatin1String("Bottom") || inhibited == QLatin1String("Both"))
        s.aftEndBurning = false;

    if (type == QLatin1String("BATES")) {
        s.coreDiameterM = required("coreDiameter");
    } else if (type == QLatin1String("Finocyl")) {
        const QString inverted = properties.value(QStringLiteral("invertedFins")).toString();
        // The value is compared as text, so both spellings of true have to be listed.
        if (inverted == QLatin1String("true") || inverted == QLatin1String("True"))
            throw Refusal{
                QStringLiteral("Grain %1 is a finocyl with inverted fins, which this program does not have.").arg(index)};
        s.port = SolidPortKind::Finocyl;
        s.coreDiameterM = required("coreDiameter");
        s.portPoints = wholeNumber(required("numFins"));
        s.finWidthM = required("finWidth");
        // The fin length counts on both sides of the core: a 20 mm core with 5 mm fins has a tip
        // diameter of 30 mm.
        s.portTipDiameterM = s.coreDiameterM + 2.0 * required("finLength");
        s.slotsThrough = false;
    } else if (type == QLatin1String("Moon Burner")) {
        s.port = SolidPortKind::Moon;
        s.coreDiameterM = required("coreDiameter");
        s.coreOffsetM = required("coreOffset");
    } else if (type == QLatin1String("Star Grain")) {
        // Kept as a double until the limits below have passed, so that a huge count is refused
        // before it is cast to int. Rounding comes first: 1.5 becomes 2 and is accepted, 1.4
        // becomes 1 and is not.
        const double points = std::round(required("numPoints"));
        const double width = required("pointWidth");
        const double length = required("pointLength");
        if (!(points > 1.0 && width > 0.0 && length > 0.0))
            throw Refusal{QStringLiteral("Grain %1: a star needs at least 2 points and a point width and length "
                                         "above 0.")
                              .arg(index)};
        // Has to stand before the call to starPortOutline, which would otherwise build the whole
        // outline. The sentence quotes the size it would have had: 1001 star points give 400400.
        if (points > kMaxStarPoints)
            throw Refusal{QStringLiteral("Grain %1 (%2) is not a port this program can burn: grain %1.portPolygonM: a "
                                         "custom port needs 3 to 20,000 points (got %3).")
                              .arg(QString::number(index), type, g(400.0 * points, 12))};
        s.port = SolidPortKind::Custom;
        s.portPolygonM = toList(starPortOutline(int(points), width, length));
        starOrXCore = true;
    } else if (type == QLatin1String("X Core")) {
        const double width = required("slotWidth");
        const double length = required("slotLength");
        // With a slot 10 mm wide, a length of 5 mm is refused and one of 5.1 mm is accepted.
        if (!(width > 0.0 && length > width / 2.0))
            throw Refusal{QStringLiteral("Grain %1: an X core needs a slot width above 0 and a slot length beyond half "
                                         "of it.")
                              .arg(index)};
        s.port = SolidPortKind::Custom;
        s.portPolygonM = toList(xCorePortOutline(width, length));
        starOrXCore = true;
    } else if (type == QLatin1String("End Burner")) {
        // Overrides the inhibited ends read above: an end burner burns on its aft face alone,
        // whatever the file says about its ends.
        s.coreDiameterM = 0.0;
        s.coreBurning = false;
        s.forwardEndBurning = false;
        s.aftEndBurning = true;
    } else if (type == QLatin1String("Custom Grain")) {
        s.port = SolidPortKind::Custom;
        s.portPolygonM = customOutline(properties, index, notes);
    } else if (type == QLatin1String("C Grain") || type == QLatin1String("D Grain") ||
               type == QLatin1String("Rod and Tube") || type == QLatin1String("Conical")) {
        // These types are recognised, so the user gets a way round them; a type that is not in the
        // list falls to the plainer refusal below.
        throw Refusal{QStringLiteral("Grain %1 is a %2 grain, which this program does not have. Its port can be drawn "
                                     "as a custom outline on the Grain page instead.")
                          .arg(QString::number(index), type)};
    } else {
        throw Refusal{QStringLiteral("Grain %1 has the type \"%2\", which is not a .ric grain type known here.")
                          .arg(QString::number(index), type)};
    }

    QStringList problems;
    // Runs for each accepted type, so a circular or finocyl port with impossible sizes is refused
    // here too, with its problems joined in one sentence.
    checkSolidPortShape(s, QStringLiteral("grain %1").arg(index), problems);
    if (!problems.isEmpty())
        throw Refusal{QStringLiteral("Grain %1 (%2) is not a port this program can burn: %3.")
                          .arg(QString::number(index), type, problems.join(QStringLiteral("; ")))};
    // A custom port has no core diameter of its own, so it gets that of the circle with equal
    // area: from A = πd²/4, d = 2√(A/π). A port of 314 mm² gives about 20 mm. The area is taken
    // only after the shape check has passed.
    if (s.port == SolidPortKind::Custom)
        s.coreDiameterM = 2.0 * std::sqrt(solidPortInitialAreaM2(s) / std::numbers::pi);
    return s;
}

// Called twice in readInto: once for the grains, nozzle and propellant together, and again for the
// burn-rate ranges. With an empty list it does nothing.
void reportMissing(const QStringList& missing)
{
    if (!missing.isEmpty())
        throw Refusal{QStringLiteral("The .ric file is missing values: ") + missing.join(QStringLiteral("; ")) +
                      QLatin1Char('.')};
}

// One pressure range with the numbers as the file gives them: a and n end up as the burn-rate
// coefficient and exponent, k, t and m as the gas properties.
struct RicRange {
    double a = 0, n = 0, k = 0, t = 0, m = 0, minPressure = 0, maxPressure = 0;
};

// Only the first two parts count: 0.7 is newer, 0.6.9 is not. A version with fewer than two parts,
// or whose first part is not 0, counts as newer; a second part that is not a number does not. The
// answer adds a note and never refuses the file.
bool newerVersion(const QVariantList& version)
{
    if (version.size() < 2 || version[0].toString() != QLatin1String("0"))
        return true;
    bool ok = false;
    const int minor = version[1].toString().toInt(&ok);
    return ok && minor >= 7;
}

// Fills out step by step and may throw halfway, leaving it partly filled; the caller discards it
// then.
void readInto(OpenMotorImport& out, const QString& text, const QString& fileName)
{
    // An editor may have saved the file with a byte-order mark, which would spoil the first key.
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    QString parseError;
    const QVariant document = parseRicYaml(body, parseError);
    if (!parseError.isEmpty())
        throw Refusal{QStringLiteral("Not read as a .ric motor file: ") + parseError + QLatin1Char('.')};
    const QVariantMap top = document.toMap();
    if (!top.contains(QStringLiteral("data")) || !top.contains(QStringLiteral("version")))
        throw Refusal{QStringLiteral("Not a .ric motor file: it has no data or version.")};
    const QVariantList kind = top.value(QStringLiteral("type")).toList();
    if (!kind.isEmpty()) {
        const auto first = ricNumber(kind.front());
        // A file without a type, or whose first type item is not a number, passes here and is
        // judged by the sections it holds.
        if (first && *first != 3.0)
            throw Refusal{QStringLiteral("This .ric file is not a motor (it holds preferences or a propellant library).")};
    }
    const QVariantList version = top.value(QStringLiteral("version")).toList();
    QStringList versionParts;
    for (const QVariant& part : version)
        versionParts << part.toString();
    out.formatVersion = versionParts.join(QLatin1Char('.'));

    // toMap and toList give an empty container for an absent or wrongly typed node, so the isEmpty
    // tests below cover both cases. An empty config is accepted and leaves the ambient pressure at
    // 0.
    const QVariantMap data = top.value(QStringLiteral("data")).toMap();
    const QVariantMap config = data.value(QStringLiteral("config")).toMap();
    const QVariantMap nozzle = data.value(QStringLiteral("nozzle")).toMap();
    const QVariantMap propellant = data.value(QStringLiteral("propellant")).toMap();
    const QVariantList grains = data.value(QStringLiteral("grains")).toList();
    if (grains.isEmpty())
        throw Refusal{QStringLiteral("The .ric file has no grains.")};
    if (nozzle.isEmpty())
        throw Refusal{QStringLiteral("The .ric file has no nozzle.")};
    if (propellant.isEmpty())
        throw Refusal{QStringLiteral("The .ric file has no propellant selected.")};
    out.ambientPressurePa = ricNumberOr(config, QStringLiteral("ambPressure"), 0.0);

    SolidMotorInputs& motor = out.motor;
    QStringList missing;
    QStringList grainNotes;
    bool starOrXCore = false;
    for (qsizetype i = 0; i < grains.size(); ++i) {
        const SolidGrainSegment s = readGrain(grains[i], int(i + 1), missing, grainNotes, starOrXCore);
        // Only neighbours are merged, which keeps the order from forward to aft: grains A, A, B, A
        // become rows of 2, 1 and 1.
        if (!motor.segments.isEmpty() && sameSegment(motor.segments.back(), s))
            ++motor.segments.back().count;
        else
            motor.segments.append(s);
    }

    const QString nozzleContext = QStringLiteral("the nozzle");
    const double throat = requireRicNumber(nozzle, QStringLiteral("throat"), nozzleContext, missing);
    const double exit = requireRicNumber(nozzle, QStringLiteral("exit"), nozzleContext, missing);
    const double fileEfficiency = requireRicNumber(nozzle, QStringLiteral("efficiency"), nozzleContext, missing);
    const bool hasDivAngle = nozzle.contains(QStringLiteral("divAngle"));
    const double divAngle = ricNumberOr(nozzle, QStringLiteral("divAngle"), 15.0);
    const double convAngle = ricNumberOr(nozzle, QStringLiteral("convAngle"), 55.0);
    // The fallback depends on the throat. An absent throat makes it 0 here, which does no harm
    // because reportMissing refuses the file before anything is divided by the throat.
    const double throatLength = ricNumberOr(nozzle, QStringLiteral("throatLength"), 0.35 * throat);

    const QString propellantContext = QStringLiteral("the propellant");
    const QString name = propellant.value(QStringLiteral("name")).toString();
    const double density = requireRicNumber(propellant, QStringLiteral("density"), propellantContext, missing);
    QVariantList tabs = propellant.value(QStringLiteral("tabs")).toList();
    bool singleLawFromPropellant = false;
    if (tabs.isEmpty() && propellant.contains(QStringLiteral("a"))) {
        // Older layout: the burn-rate law stands in the propellant itself. A copy of the
        // propellant with pressure limits added has the keys of a range, so the loop below serves
        // both layouts. The limits are inserted as text because ricNumber accepts strings only.
        QVariantMap range = propellant;
        range.insert(QStringLiteral("minPressure"), QStringLiteral("0"));
        range.insert(QStringLiteral("maxPressure"), QStringLiteral("10342000"));
        tabs = {range};
        singleLawFromPropellant = true;
    }
    if (tabs.isEmpty())
        missing << QStringLiteral("the propellant has no burn-rate ranges");
    // Past this call tabs holds at least one entry, which ranges.front() below depends on.
    reportMissing(missing);

    std::vector<RicRange> ranges;
    for (qsizetype j = 0; j < tabs.size(); ++j) {
        const QVariantMap tab = tabs[j].toMap();
        // Numbered in the file's order, before sorting.
        const QString context = QStringLiteral("propellant range %1").arg(j + 1);
        auto required = [&](const char* key) { return requireRicNumber(tab, QLatin1String(key), context, missing); };
        RicRange r;
        r.a = required("a");
        r.n = required("n");
        r.k = required("k");
        r.t = required("t");
        r.m = required("m");
        r.minPressure = required("minPressure");
        r.maxPressure = required("maxPressure");
        ranges.push_back(r);
    }
    reportMissing(missing);
    // Puts the lowest pressure first; ranges with equal lower limits keep the file's order. Range
    // numbers in the messages and sources below follow this sorted order.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const RicRange& x, const RicRange& y) { return x.minPressure < y.minPressure; });

    SolidPropellant& p = motor.propellant;
    p.name = name.isEmpty() ? QStringLiteral("Imported propellant") : name;
    p.densityKgM3 = density;
    const QString source = QStringLiteral(".ric motor file %1").arg(fileName);
    p.densitySource = p.gammaSource = p.flameTemperatureSource = p.molecularWeightSource = source;
    const RicRange& first = ranges.front();
    for (size_t j = 1; j < ranges.size(); ++j) {
        const RicRange& r = ranges[j];
        // The comparison is exact: a k of 1.2 in one range and 1.21 in another refuses the file,
        // since the motor holds a single gamma, flame temperature and molecular weight.
        if (r.k != first.k || r.t != first.t || r.m != first.m)
            throw Refusal{QStringLiteral("The propellant's pressure range %1 gives k %2, T %3 K, M %4 kg/kmol, where "
                                         "range 1 gives %5, %6 K, %7 kg/kmol. This program uses one set for the whole "
                                         "burn; enter the propellant with one set, or as separate motors per range.")
                              .arg(QString::number(j + 1), g(r.k, 6), g(r.t, 6), g(r.m, 6), g(first.k, 6),
                                   g(first.t, 6), g(first.m, 6))};
    }
    p.gamma = first.k;
    p.flameTemperatureK = first.t;
    p.molecularWeightKgKmole = first.m;
    // Left at 0 because c* is to follow from k, T and M, as the propellant note tells the user.
    p.cStarMS = 0.0;
    for (size_t j = 0; j < ranges.size(); ++j) {
        BurnRateRange r;
        r.minPressurePa = ranges[j].minPressure;
        r.maxPressurePa = ranges[j].maxPressure;
        r.coefficient = ranges[j].a;
        // The coefficient is passed on unconverted, so the basis has to name the file's own unit,
        // m/(s·Paⁿ).
        r.coefficientBasis = BurnRateCoefficientBasis::MSPa;
        r.exponent = ranges[j].n;
        r.source = QStringLiteral("%1, pressure range %2").arg(source, QString::number(j + 1));
        p.burnRateRanges.append(r);
    }

    // Protects the divisions by the throat below and keeps the area ratio above 1; an exit equal
    // to the throat is refused as well.
    if (!(throat > 0.0) || !(exit > throat))
        throw Refusal{QStringLiteral("The .ric nozzle needs a throat above 0 and an exit larger than the throat.")};
    motor.throatDiameterM = throat;
    // Areas go with the square of the diameter: a 30 mm exit on a 10 mm throat gives 9.
    const double areaRatio = (exit / throat) * (exit / throat);
    motor.expansionRatio = areaRatio;
    motor.nozzleHalfAngleDeg = divAngle;
    motor.convergingAngleDeg = convAngle;
    motor.cStarEfficiency = 1.0;
    // The share of the thrust that points along the axis of a conical nozzle: a half angle of 15°
    // gives (1 + 0.966) / 2 = 0.983.
    const double divergence = (1.0 + std::cos(divAngle * std::numbers::pi / 180.0)) / 2.0;
    const double lengthRatio = throatLength / throat;
    // A throat of 0.35 diameters gives 0.99 - 0.0333 × 0.35 = 0.978. Beyond 0.45 diameters the
    // factor is a flat 0.95, a step down from the 0.975 reached at that limit.
    const double throatFactor = lengthRatio > 0.45 ? 0.95 : 0.99 - 0.0333 * lengthRatio;
    const double cf = idealVacuumThrustCoefficient(first.k, areaRatio);
    // A k of 1 or less has no ideal thrust coefficient; its efficiency, not a number or a meaningless
    // one, would be carried into the project and its files.
    if (!(first.k > 1.0) || !std::isfinite(cf))
        throw Refusal{QStringLiteral("The propellant's k %1 gives the nozzle no thrust coefficient: a ratio of "
                                     "specific heats must be above 1.")
                          .arg(g(first.k, 6))};
    // The format's skin loss turns C_F into 0.99·C_F + 0.01. Dividing that by C_F makes it a
    // factor like the others: at a C_F of 1.6 it is 0.99 + 0.00625 = 0.996.
    const double skin = 0.99 + 0.01 / cf;
    // With a file efficiency of 0.95 and the example values above, the product is about 0.91.
    motor.nozzleEfficiency = fileEfficiency * divergence * throatFactor * skin;

    const double erosion = ricNumberOr(nozzle, QStringLiteral("erosionCoeff"), 0.0);
    const double slag = ricNumberOr(nozzle, QStringLiteral("slagCoeff"), 0.0);
    const bool lossesNotCarried = erosion != 0.0 || slag != 0.0;
    // Stored in the motor itself as well as in the notes, so that the remark stays with the inputs
    // after the import result is gone.
    if (lossesNotCarried)
        motor.importNote = QStringLiteral("the .ric file %1 gives a throat erosion coefficient %2 m/(s·Pa) and a slag "
                                          "coefficient %3; this program keeps the throat at its starting diameter, so "
                                          "the burn is solved without them")
                               .arg(fileName, g(erosion, 6), g(slag, 6));

    QStringList& notes = out.notes;
    notes << grainNotes;
    // Counts grains rather than rows: four equal grains in succession read as 4 segments in 1 row.
    int segmentTotal = 0;
    for (const SolidGrainSegment& s : motor.segments)
        segmentTotal += s.count;
    notes << QStringLiteral("Grain: %1 segment%2 in %3 row%4, forward to aft as the file lists them.")
                 .arg(QString::number(segmentTotal), segmentTotal == 1 ? QString() : QStringLiteral("s"),
                      QString::number(motor.segments.size()),
                      motor.segments.size() == 1 ? QString() : QStringLiteral("s"));
    if (starOrXCore)
        notes << QStringLiteral("Star and X-core ports are drawn as port outlines (custom ports here) and burnt back "
                                "exactly.");
    notes << QStringLiteral("Nozzle: throat %1, exit %2 (area ratio %3), divergence %4°, convergence %5°.")
                 .arg(millimetreText(throat), millimetreText(exit), g(areaRatio, 4), g(divAngle, 4), g(convAngle, 4));
    notes << QStringLiteral("Nozzle efficiency %1 = divergence %2 × throat length %3 × the file's efficiency %4 × skin "
                            "loss %5 (the format's 0.99·C_F + 0.01 at the ideal vacuum C_F %6). c* efficiency 1: the "
                            "format has none.")
                 .arg(g(motor.nozzleEfficiency, 4), g(divergence, 4), g(throatFactor, 4), g(fileEfficiency, 4),
                      g(skin, 4), g(cf, 4));
    notes << QStringLiteral("Propellant \"%1\": density %2 kg/m³, k %3, T %4 K, M %5 kg/kmol (c* from these), %6 "
                            "burn-rate range%7 r = a·pⁿ with a in m/(s·Paⁿ).")
                 .arg(p.name, g(density, 6), g(first.k, 6), g(first.t, 6), g(first.m, 6),
                      QString::number(ranges.size()), ranges.size() == 1 ? QString() : QStringLiteral("s"));
    if (!hasDivAngle)
        notes << QStringLiteral("The file is in the format's version 0.2 and gives no nozzle angles or throat length: "
                                "15°, 55° and 0.35 throat diameters, the format's own defaults for that version.");
    if (singleLawFromPropellant)
        notes << QStringLiteral("The file is in a format version before 0.4 and gives one burn-rate law: one range "
                                "from 0 to 10.342 MPa, the format's own default for those versions.");
    if (lossesNotCarried)
        notes << QStringLiteral("Not carried across: the nozzle's throat erosion (%1) and slag (%2) coefficients. This "
                                "program keeps the throat at its starting diameter; every solve of this motor says so.")
                     .arg(g(erosion, 6), g(slag, 6));
    if (out.ambientPressurePa > 0.0)
        notes << QStringLiteral("The file's ambient pressure (%1 kPa) is not applied: the project's site sets it.")
                     .arg(g(out.ambientPressurePa / 1000.0, 5));
    if (newerVersion(version))
        notes << QStringLiteral("The file is in format version %1, newer than 0.6.2, the version this reader follows.")
                     .arg(out.formatVersion);
}

}  // namespace

// Needs gamma above 1, because gamma - 1 is a divisor. The exit Mach number gives the exit
// pressure over the chamber pressure: at gamma 1.2 and Mach 3 it is 1.9 to the power -6, about
// 0.021. The result adds the momentum term to the exit pressure term, from which nothing is
// subtracted since the outside pressure is zero.
double idealVacuumThrustCoefficient(double gamma, double areaRatio)
{
    const double me = exitMach(areaRatio, gamma);
    const double pressureRatio = std::pow(1.0 + (gamma - 1.0) / 2.0 * me * me, -gamma / (gamma - 1.0));
    const double momentum = std::sqrt(2.0 * gamma * gamma / (gamma - 1.0) *
                                      std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (gamma - 1.0)) *
                                      (1.0 - std::pow(pressureRatio, (gamma - 1.0) / gamma)));
    return areaRatio * pressureRatio + momentum;
}

OpenMotorImport readOpenMotorFile(const QString& text, const QString& fileName)
{
    OpenMotorImport out;
    try {
        readInto(out, text, fileName);
        // Reached only when readInto returns without a refusal.
        out.ok = true;
    } catch (const Refusal& refusal) {
        // The reset has to come before the error is set. It drops a half-read motor, so a refused
        // file yields nothing but the sentence.
        out = OpenMotorImport{};
        out.error = refusal.sentence;
    }
    return out;
}

}  // namespace thlm
