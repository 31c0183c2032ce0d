/*
 * Turns the command line of the transient video tool into checked settings. The scalar options are
 * read first into one struct, and the list step then takes its turbulence, pacing, backend and
 * fallback field words from that struct, so it has to run second. Mesh counts, the frame limit and
 * the path of each video are computed from the same values without further reading of the command
 * line. Problems come back as text in an error argument; nothing here prints or starts a solve.
 */
#include "app/cli/transient_mp4_options.h"

#include "app/modekit/cli_name_tables.h"
#include "app/modekit/cli_options.h"
#include "app/modekit/ladder_options.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Trimming and lower-casing here lets the later word checks be exact comparisons. The project and
// output paths are read without it, because a path must keep its case.
QString lowered(const QStringList& arguments, const char* option, const char* defaultValue)
{
    return optionValue(arguments, QString::fromLatin1(option), QString::fromLatin1(defaultValue)).trimmed().toLower();
}

// Blank parts are dropped, so "Mach,, pressure" gives mach and pressure, and an absent option
// gives an empty list, which callers take as "not given". Order and duplicates are kept.
QStringList listOption(const QStringList& arguments, const char* option)
{
    QStringList out;
    for (const QString& part : optionValue(arguments, QString::fromLatin1(option), QString()).toLower().split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

// Reads a ranged number; the first and every later error replace the text, as the tool reports
// only the last one.
template <typename T>
T ranged(const QStringList& arguments, QString& error, const char* option, T defaultValue, T minimum, T maximum)
{
    // Each option gets its own error text, so one that reads well leaves an earlier error in
    // place.
    QString one;
    T value;
    // Integers are parsed as 64-bit and narrowed afterwards. The limits are themselves values of
    // T, so a number between them survives the cast.
    if constexpr (std::is_floating_point_v<T>)
        value = parseRangedOption(arguments, one, QString::fromLatin1(option), defaultValue, minimum, maximum);
    else
        value = static_cast<T>(parseRangedOption(arguments, one, QString::fromLatin1(option),
                                                 static_cast<std::int64_t>(defaultValue),
                                                 static_cast<std::int64_t>(minimum), static_cast<std::int64_t>(maximum)));
    if (!one.isEmpty())
        error = one;
    return value;
}

// These words only feed the refusal text. Acceptance is decided by flowfieldFieldFromName, so a
// new field has to be added here as well for the message to list it.
const char* const kFieldWords[] = {"mach", "pressure", "temperature", "density", "velocity", "densitygradient",
                                   "vorticity", "radialvelocity"};
const char* const kColormapWords[] = {"turbo",       "viridis",    "rainbow",       "bluered",
                                      "grayscale",   "blues",      "plumefire",     "shockxray",
                                      "aeroviridis", "blueorange", "vorticityneon", "rs25plume"};

template <size_t N>
QString joined(const char* const (&words)[N])
{
    QStringList list;
    for (const char* w : words)
        list << QString::fromLatin1(w);
    return list.join(QStringLiteral(" | "));
}

}  // namespace

// An unknown word gives the serial CPU without an error, whereas readTransientMp4Lists refuses
// one. The comparison is case-sensitive, so pass the lowered word from the common options.
EulerExecutionBackend transientMp4VideoBackend(const QString& word)
{
    if (word == QLatin1String("metal") || word == QLatin1String("gpu"))
        return EulerExecutionBackend::MetalGpu;
    if (word == QLatin1String("auto"))
        return EulerExecutionBackend::Auto;
    return EulerExecutionBackend::SerialCpu;
}

QString transientMp4FieldWords()
{
    return joined(kFieldWords);
}

QString transientMp4ColormapWords()
{
    return joined(kColormapWords);
}

// The struct comes back even when a range check failed, so the caller has to test the error text
// before using it.
TransientMp4CommonOptions readTransientMp4CommonOptions(const QStringList& a, QString& error)
{
    error.clear();
    TransientMp4CommonOptions o;
    o.turb = lowered(a, "--turb", "inviscid");
    o.backend = lowered(a, "--backend", "cpu");
    o.project = optionValue(a, QStringLiteral("--project"), QString());
    o.field = lowered(a, "--field", "mach");
    o.pacing = lowered(a, "--pacing", "calibrated");
    o.warmStart = hasOption(a, QStringLiteral("--warm-start"));
    o.finalTimeS = ranged(a, error, "--final-time", 1e-4, 1e-9, 10.0);
    // For the frame interval, steps, cells and time scale the default 0 lies below the accepted
    // minimum. It marks an option that was not given, and later code tests for it with "> 0" or a
    // lower bound.
    o.frameIntervalS = ranged(a, error, "--frame-interval", 0.0, 1e-12, 1.0);
    o.steps = ranged<std::int64_t>(a, error, "--steps", 0, 1, 100000000);
    o.cells = ranged<std::int64_t>(a, error, "--cells", 0, 1000, 200000000);
    o.fps = ranged(a, error, "--fps", 24, 1, 120);
    o.timeScale = ranged(a, error, "--time-scale", 0.0, 1e-12, 1.0);
    o.width = ranged(a, error, "--width", 1280, 320, 4096);
    o.height = ranged(a, error, "--height", 720, 240, 2304);
    o.plumeLengthExitDiam = ranged(a, error, "--plume-len", 0.0, 0.0, 200.0);
    o.plumeRadiusExitDiam = ranged(a, error, "--plume-rad", 0.0, 0.0, 100.0);
    o.behindExitDiam = ranged(a, error, "--behind", 0.0, 0.0, 50.0);
    o.radialCells = ranged(a, error, "--radial", 0, 0, 4000);
    o.axialCells = ranged(a, error, "--axial", 0, 0, 40000);
    o.plumeAxialCells = ranged(a, error, "--plume-axial", 0, 0, 60000);
    o.out = optionValue(a, QStringLiteral("--out"), QDir::tempPath() + QStringLiteral("/flowfield_transient_mp4.mp4"));
    // An odd size loses one pixel, 1281 becoming 1280. The lower limits 320 and 240 are even, so
    // rounding cannot push a size below them.
    o.width -= o.width % 2;
    o.height -= o.height % 2;
    return o;
}

// The three outputs are written only after every check has passed, so a refused entry leaves them
// as they were.
bool parseTransientMp4Range(const QString& entry, QString& field, double& lo, double& hi)
{
    // For "mach=0.5:3" the equals sign is at 4 and the colon at 8, so the low text is the 3
    // characters from 5, "0.5", and the high text is "3". An equals sign at 0 or missing means
    // there is no name.
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
    if (eq < 1 || colon <= eq)
        return false;
    const QString name = entry.left(eq).trimmed();
    FlowfieldField known = FlowfieldField::Mach;
    if (name.isEmpty() || !flowfieldFieldFromName(name, known))
        return false;
    bool okLo = false;
    bool okHi = false;
    const double l = entry.mid(eq + 1, colon - eq - 1).trimmed().toDouble(&okLo);
    const double h = entry.mid(colon + 1).trimmed().toDouble(&okHi);
    if (!okLo || !okHi || !std::isfinite(l) || !std::isfinite(h) || !(h > l))
        return false;
    field = name;
    lo = l;
    hi = h;
    return true;
}

// Checks run in a fixed order and stop at the first refusal, so lists may be partly filled when
// this returns false. Entries are appended, so pass a fresh struct; the error text is untouched on
// success.
bool readTransientMp4Lists(const QStringList& a, const TransientMp4CommonOptions& common, TransientMp4Lists& lists,
                           QString& error)
{
    const QString tag = QStringLiteral("[flowfield-transient-mp4] ERROR: ");
    const QString turb = common.turb;
    if (turb == QLatin1String("sst") || turb == QLatin1String("komega") || turb == QLatin1String("k-omega"))
        lists.turbulence = FlowfieldTurbulenceModel::KOmegaSst;
    else if (turb == QLatin1String("sa") || turb == QLatin1String("spalart") || turb == QLatin1String("sa-noft2"))
        lists.turbulence = FlowfieldTurbulenceModel::SpalartAllmaras;
    else if (turb == QLatin1String("inviscid") || turb == QLatin1String("none") || turb == QLatin1String("euler"))
        lists.turbulence = FlowfieldTurbulenceModel::None;
    else {
        error = tag + QStringLiteral("unknown --turb '") + turb + QLatin1Char('\'');
        return false;
    }
    // Pacing is only checked here, not stored. renderTransientMp4 looks for the two calibrated
    // words itself and takes the others as presentation, so a new word has to be added in both
    // places.
    const QString pacing = common.pacing;
    if (pacing != QLatin1String("calibrated") && pacing != QLatin1String("time-calibrated")
        && pacing != QLatin1String("presentation") && pacing != QLatin1String("fps")) {
        error = tag + QStringLiteral("unknown --pacing '") + pacing + QStringLiteral("' (expected: calibrated | presentation)");
        return false;
    }
    const QString backend = common.backend;
    if (!ladderBackendOfWord(backend, lists.backend)) {
        error = tag + QStringLiteral("unknown --backend '") + backend + QStringLiteral("' (expected: cpu | metal | auto)");
        return false;
    }
    // A given --fields list replaces --field altogether. The single word is used only when the
    // list is empty, and it passes the same name check.
    QStringList fieldNames = listOption(a, "--fields");
    if (fieldNames.isEmpty())
        fieldNames << common.field;
    for (const QString& name : fieldNames) {
        FlowfieldField field = FlowfieldField::Mach;
        if (!flowfieldFieldFromName(name, field)) {
            error = tag + QStringLiteral("unknown field '") + name + QStringLiteral("' (expected: ") + transientMp4FieldWords()
                    + QLatin1Char(')');
            return false;
        }
        lists.fields.append({name, field});
    }
    // Log fields stay words, because the renderer looks them up by the word that named the field.
    for (const QString& name : listOption(a, "--log-fields"))
        lists.logFields.insert(name);
    for (const QString& name : listOption(a, "--colormaps")) {
        FlowfieldColormap colormap = FlowfieldColormap::Turbo;
        if (!flowfieldColormapFromName(name, colormap)) {
            error = tag + QStringLiteral("unknown colormap '") + name + QStringLiteral("' (expected: ")
                    + transientMp4ColormapWords() + QLatin1Char(')');
            return false;
        }
        lists.colormaps.append({name, colormap});
    }
    // The unnamed entry gives a loop over fields and colormaps one pass per field, and its empty
    // name adds nothing to the file name.
    if (lists.colormaps.isEmpty())
        lists.colormaps.append({QString(), FlowfieldColormap::Turbo});
    for (const QString& entry : listOption(a, "--ranges")) {
        QString name;
        double lo = 0.0;
        double hi = 0.0;
        if (!parseTransientMp4Range(entry, name, lo, hi)) {
            error = tag + QStringLiteral("invalid --ranges entry '") + entry + QStringLiteral("' (expected field=lo:hi)");
            return false;
        }
        // A later entry for the same name replaces the earlier one: "mach=0:2,mach=0:3" leaves 0
        // to 3.
        lists.ranges.insert(name, {lo, hi});
    }
    return true;
}

// Later steps override earlier ones: the fixed counts first, then the cell target, then explicit
// counts.
FlowfieldMeshSettings transientMp4MeshSettings(const TransientMp4CommonOptions& o)
{
    FlowfieldMeshSettings s;
    s.presetName = QStringLiteral("Custom");
    s.axialCells = 90;
    s.radialCells = 36;
    if (o.cells >= 1000) {
        // A target of 9000 gives sqrt(3600) = 60 radial and 9000 / 60 = 150 axial cells, keeping
        // the 2.5 ratio of the 90 by 36 default. The largest accepted target, 200000000, gives
        // 8944 by 22361, well inside int.
        int radial = static_cast<int>(std::lround(std::sqrt(static_cast<double>(o.cells) / 2.5)));
        int axial = static_cast<int>(o.cells / std::max(radial, 1));
        if (radial < 9)
            radial = 8;
        if (axial < 9)
            axial = 8;
        s.radialCells = radial;
        s.axialCells = axial;
    }
    // One positive plume option is enough to switch the plume on; the sizes that were not given
    // keep the defaults of the mesh settings.
    if (o.plumeLengthExitDiam > 0.0 || o.plumeRadiusExitDiam > 0.0 || o.behindExitDiam > 0.0) {
        s.includePlume = true;
        if (o.plumeLengthExitDiam > 0.0)
            s.plumeLengthExitDiam = o.plumeLengthExitDiam;
        if (o.plumeRadiusExitDiam > 0.0)
            s.plumeRadiusExitDiam = o.plumeRadiusExitDiam;
        if (o.behindExitDiam > 0.0) {
            s.upstreamBoundaryOffsetExitDiam = o.behindExitDiam;
            s.allowUpstreamBoundaryExtension = true;
        }
    }
    // Each explicit count replaces only its own direction and the other is not rebalanced: 9000
    // cells with --radial 50 gives 50 by 150.
    if (o.radialCells >= 1)
        s.radialCells = o.radialCells;
    if (o.axialCells >= 1)
        s.axialCells = o.axialCells;
    if (o.plumeAxialCells >= 1)
        s.plumeAxialCells = o.plumeAxialCells;
    return s;
}

int transientMp4FrameLimit(const TransientMp4CommonOptions& o)
{
    // Written as a negation so that a NaN interval also takes the fixed limit.
    if (!(o.frameIntervalS > 0.0))
        return 200;
    const double endTime = o.steps > 0 ? 1e-3 : o.finalTimeS;
    // A whole number of intervals must not gain a frame from rounding in the division.
    const double intervals = std::ceil(endTime / o.frameIntervalS * (1.0 - 1e-12));
    // The cap is applied while the value is still a double. A 10 s run at an interval of 1e-12 s
    // gives 1e13, which would not fit the int cast.
    return static_cast<int>(std::min(intervals + 4.0, 2000.0));
}

QString transientMp4OutputPath(const QString& out, const QString& fieldName, int fieldCount,
                               const QString& colormapName, int colormapCount)
{
    // A single video keeps the path exactly as given, even without a suffix.
    if (fieldCount <= 1 && colormapCount <= 1)
        return out;
    const QFileInfo info(out);
    // Only the last suffix is cut, so "run.v2.mp4" keeps "run.v2". With two fields and one
    // colormap, "out/run.mp4" becomes "out/run_mach.mp4": a word is added only for a choice that
    // varies.
    QString name = info.completeBaseName();
    if (fieldCount >= 2)
        name += QLatin1Char('_') + fieldName;
    if (colormapCount >= 2 && !colormapName.isEmpty())
        name += QLatin1Char('_') + colormapName;
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("mp4") : info.suffix();
    return info.path() + QLatin1Char('/') + name + QLatin1Char('.') + suffix;
}

}  // namespace thlm
