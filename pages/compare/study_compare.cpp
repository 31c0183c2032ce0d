/*
 * Puts two kept wind-tunnel solves side by side as table rows, then lists what a reader must bear
 * in mind when comparing them. compareStudies first tests whether the reference quantities allow
 * subtraction, then appends its rows in display order through numberRow and textRow. Once the rows
 * stand, it finds two of them again by key and withholds their differences where a value has no
 * meaning. The caveats come last, from the same two records, and are skipped when the caller
 * passes no list.
 */
#include "pages/compare/study_compare.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Equality with a tolerance that is relative above 1 and absolute below it. Reference areas of
// 0.01 and 0.0100000005 differ by 5e-10, under the floor of 1e-9, and count as the same.
bool same(double a, double b)
{
    // NaN matches nothing, not even another NaN, so two records that both lack a reference length
    // count as having different references.
    if (std::isnan(a) || std::isnan(b))
        return false;
    return std::fabs(a - b) <= 1e-9 * std::max({std::fabs(a), std::fabs(b), 1.0});
}

bool inviscid(const WindTunnelStudy& study)
{
    // An exact, case-sensitive match on the stored model text; other texts are treated as viscous
    // throughout the comparison.
    return study.model == QLatin1String("inviscid");
}

bool jetOn(const WindTunnelStudy& study)
{
    // The jet flag counts only when the record's settings are known; otherwise the row reads
    // "off".
    return study.settingsKnown && study.flowSettings.jet.on;
}

// Returns a pointer into the list itself, so a caller can amend the row in place. Appending may
// move the rows and leave the pointer dangling, which is why compareStudies looks rows up after
// its last append.
CompareRow* rowWithKey(QList<CompareRow>& rows, const QString& key)
{
    for (CompareRow& row : rows)
        if (row.key == key)
            return &row;
    return nullptr;
}

// Replaces an already computed difference with a reason. The two values and their presence flags
// stay as they were, so the table can still show both sides.
void withholdWithNote(CompareRow& row, const QString& note)
{
    row.hasDifference = false;
    row.difference = std::numeric_limits<double>::quiet_NaN();
    row.percentState = 2;
    row.note = note;
}

}  // namespace

QString studyDescription(const WindTunnelStudy& study)
{
    const QDateTime at = QDateTime::fromString(study.solvedAtUtc, Qt::ISODate);
    // A stamp that does not parse is shown as stored instead of leaving a gap; a valid one is
    // shown in the viewer's local time.
    const QString kept = at.isValid() ? at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : study.solvedAtUtc;
    // One call with all the arguments fills the markers in a single pass, so a percent sign inside
    // the model text is not taken for a marker.
    return QStringLiteral("Mach %1, %2\u00b0, %3, %4 cells, kept %5")
        .arg(QString::number(study.mach, 'f', 2), QString::number(study.alphaDeg, 'f', 1), study.model,
             QString::number(study.cells), kept);
}

QString studyDisplayName(const WindTunnelStudy& study)
{
    return study.name.isEmpty() ? studyDescription(study) : study.name;
}

void numberRow(QList<CompareRow>& rows, const QString& group, const QString& key, const QString& label,
               const QString& quantity, const QString& note, double baseline, double candidate)
{
    // NaN and infinity both become an unavailable row holding NaN, so an undefined quantity is
    // never passed on as a number.
    const auto kept = [&](double value) {
        KeptRow row{key, group, label, quantity, value, std::isfinite(value)};
        if (!row.available)
            row.value = std::numeric_limits<double>::quiet_NaN();
        return QList<KeptRow>{row};
    };
    // Both sides go in as one-row lists under the same key and one row is taken back; constFirst
    // requires the result not to be empty.
    CompareRow row = compareRows(kept(baseline), kept(candidate)).constFirst();
    // Applied after compareRows, because the note has to override the difference found there.
    if (!note.isEmpty())
        withholdWithNote(row, note);
    rows.append(row);
}

void textRow(QList<CompareRow>& rows, const QString& group, const QString& label, const QString& baseline,
             const QString& candidate)
{
    CompareRow row;
    // The key joins group and label, as in "Conditions.Flow model", while numeric rows carry short
    // keys such as "mach". Renaming a label here therefore changes the row's key.
    row.key = group + QLatin1Char('.') + label;
    row.group = group;
    row.label = label;
    row.quantity = QStringLiteral("text");
    row.inBaseline = true;
    row.inCandidate = true;
    row.baselineText = baseline;
    row.candidateText = candidate;
    rows.append(row);
}

QList<CompareRow> compareStudies(const WindTunnelStudy& a, const WindTunnelStudy& b, QList<CompareCaveat>* caveats)
{
    const bool referencesDiffer = !same(a.referenceAreaM2, b.referenceAreaM2) || !same(a.referenceLengthM, b.referenceLengthM);
    const bool stationsDiffer = !same(a.momentReferenceXM, b.momentReferenceXM);
    const QString referenceNote =
        referencesDiffer ? QStringLiteral("coefficients on different reference quantities: not subtracted") : QString();
    // C_m depends on the reference quantities and on the station, so either mismatch withholds it,
    // and the reference note wins when both apply. With equal areas and lengths but stations at
    // 0.5 m and 0.6 m, C_N is still subtracted and C_m is not.
    const QString momentNote =
        referencesDiffer ? referenceNote
        : stationsDiffer ? QStringLiteral("about different moment reference stations: not subtracted")
                         : QString();
    const QString conditions = QStringLiteral("Conditions");
    const QString convergence = QStringLiteral("Convergence");
    const QString references = QStringLiteral("Reference quantities");
    const QString coefficients = QStringLiteral("Coefficients");
    // Stands for the friction of an inviscid solve, so that numberRow marks that side unavailable
    // instead of showing whatever number the record holds.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto base = [](const WindTunnelStudy& s) {
        return s.sting ? QStringLiteral("sting behind the base") : QStringLiteral("real base");
    };
    const auto jet = [](const WindTunnelStudy& s) { return jetOn(s) ? QStringLiteral("on") : QStringLiteral("off"); };
    const auto state = [](const WindTunnelStudy& s) {
        return s.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED");
    };

    QList<CompareRow> rows;
    // Matches the 19 appends below. It only saves reallocation, so a further row would still fit.
    rows.reserve(19);
    numberRow(rows, conditions, QStringLiteral("mach"), QStringLiteral("Mach number"), QStringLiteral("ratio"), {},
              a.mach, b.mach);
    numberRow(rows, conditions, QStringLiteral("alpha"), QStringLiteral("Angle of attack (\u00b0)"),
              QStringLiteral("ratio"), {}, a.alphaDeg, b.alphaDeg);
    textRow(rows, conditions, QStringLiteral("Flow model"), a.model, b.model);
    numberRow(rows, conditions, QStringLiteral("pressure"), QStringLiteral("Free-stream pressure"),
              QStringLiteral("pressure"), {}, a.pressurePa, b.pressurePa);
    numberRow(rows, conditions, QStringLiteral("temperature"), QStringLiteral("Free-stream temperature"),
              QStringLiteral("temperature"), {}, a.temperatureK, b.temperatureK);
    textRow(rows, conditions, QStringLiteral("Base"), base(a), base(b));
    textRow(rows, conditions, QStringLiteral("Motor's jet"), jet(a), jet(b));
    numberRow(rows, QStringLiteral("Mesh"), QStringLiteral("cells"), QStringLiteral("Cells"), QStringLiteral("count"), {},
              double(a.cells), double(b.cells));
    textRow(rows, convergence, QStringLiteral("State"), state(a), state(b));
    numberRow(rows, convergence, QStringLiteral("iterations"), QStringLiteral("Iterations"), QStringLiteral("count"), {},
              double(a.iterations), double(b.iterations));
    numberRow(rows, convergence, QStringLiteral("updateRms"), QStringLiteral("Update RMS at the end"),
              QStringLiteral("ratio"), {}, a.updateRms, b.updateRms);
    numberRow(rows, references, QStringLiteral("area"), QStringLiteral("Reference area (m\u00b2)"),
              QStringLiteral("ratio"), {}, a.referenceAreaM2, b.referenceAreaM2);
    numberRow(rows, references, QStringLiteral("length"), QStringLiteral("Reference length"), QStringLiteral("length"),
              {}, a.referenceLengthM, b.referenceLengthM);
    numberRow(rows, references, QStringLiteral("momentX"), QStringLiteral("Moment reference station from the nose tip"),
              QStringLiteral("length"), {}, a.momentReferenceXM, b.momentReferenceXM);
    numberRow(rows, coefficients, QStringLiteral("cn"), QStringLiteral("Normal force coefficient C_N"),
              QStringLiteral("ratio"), referenceNote, a.cn, b.cn);
    numberRow(rows, coefficients, QStringLiteral("ca"), QStringLiteral("Modelled axial force coefficient C_A"),
              QStringLiteral("ratio"), referenceNote, a.ca, b.ca);
    numberRow(rows, coefficients, QStringLiteral("caFriction"), QStringLiteral("Of which friction (viscous solves only)"),
              QStringLiteral("ratio"), referenceNote, inviscid(a) ? nan : a.caFriction, inviscid(b) ? nan : b.caFriction);
    numberRow(rows, coefficients, QStringLiteral("cm"), QStringLiteral("Pitching moment coefficient C_m"),
              QStringLiteral("ratio"), momentNote, a.cm, b.cm);
    // This is a length from the nose tip, not a coefficient, so differing reference quantities do
    // not withhold its difference.
    numberRow(rows, coefficients, QStringLiteral("xcp"), QStringLiteral("Centre of pressure from the nose tip"),
              QStringLiteral("length"), {}, a.xcpM, b.xcpM);

    // One inviscid side is enough to withhold the friction difference, and this note replaces a
    // reference note set above.
    if (inviscid(a) || inviscid(b))
        if (CompareRow* row = rowWithKey(rows, QStringLiteral("caFriction")))
            withholdWithNote(*row, QStringLiteral("an inviscid solve models no friction"));
    // Either side without a centre of pressure leaves nothing to subtract, though the side that
    // has one keeps its value.
    if (CompareRow* row = rowWithKey(rows, QStringLiteral("xcp")); row && (!row->hasBaseline || !row->hasCandidate))
        withholdWithNote(*row, QStringLiteral("not defined where C_N is 0"));

    if (!caveats)
        return rows;
    QList<CompareCaveat>& out = *caveats;
    // Clearing first lets a caller reuse one list for successive comparisons without old caveats
    // piling up.
    out.clear();
    const auto add = [&out](const QString& text) { out.append({text, {}}); };
    if (!same(a.mach, b.mach) || !same(a.alphaDeg, b.alphaDeg))
        add(QStringLiteral("Different Mach number or angle of attack: the coefficients are of different conditions."));
    if (a.model != b.model)
        add(QStringLiteral("Different flow models (baseline %1, candidate %2).").arg(a.model, b.model));
    if (referencesDiffer)
        add(QStringLiteral("The coefficients are on different reference quantities (area or length): their "
                           "differences are not shown, only the values."));
    // Left out when the references differ too, since the caveat above already says that the
    // coefficient differences are not shown.
    if (stationsDiffer && !referencesDiffer)
        add(QStringLiteral("The pitching moments are about different stations: the C_m difference is not shown."));
    if (!std::isfinite(a.xcpM) || !std::isfinite(b.xcpM))
        add(QStringLiteral("The centre of pressure is not defined where C_N is 0."));
    if (!a.converged && !b.converged)
        add(QStringLiteral("Neither solve converged (both NOT CONVERGED): the coefficients are those of the last "
                           "iteration."));
    else if (!a.converged || !b.converged)
        add(QStringLiteral("The %1 is NOT CONVERGED: its coefficients are those of the last iteration.")
                .arg(a.converged ? QStringLiteral("candidate") : QStringLiteral("baseline")));
    if (a.shapeKey != b.shapeKey)
        add(QStringLiteral("Different vehicle shapes: a design comparison."));
    // Exactly one record is inviscid here, so testing a settles both roles, and the names land in
    // the right places whichever side is the baseline.
    if (inviscid(a) != inviscid(b)) {
        const WindTunnelStudy& viscous = inviscid(a) ? b : a;
        const WindTunnelStudy& plain = inviscid(a) ? a : b;
        add(QStringLiteral("Different models: the viscous record's C_A (%1) includes friction, the inviscid one's (%2) "
                           "does not; the C_A difference is not a design effect alone.")
                .arg(studyDisplayName(viscous), studyDisplayName(plain)));
    }
    const auto inviscidCaveat = [&add](const WindTunnelStudy& s) {
        add(QStringLiteral("%1: inviscid solve; C_A is the pressure force on the modelled surface (%2). It is not the "
                           "vehicle's total drag.")
                .arg(studyDisplayName(s), s.sting ? QStringLiteral("with a sting, the base is not included")
                                                  : QStringLiteral("the real base, without friction")));
    };
    if (inviscid(a))
        inviscidCaveat(a);
    // Skips a second caveat under the same name. Because b is inviscid and the models match, a is
    // inviscid too and has already had its own.
    if (inviscid(b) && !(studyDisplayName(b) == studyDisplayName(a) && b.model == a.model))
        inviscidCaveat(b);
    // The digests decide whether the builds differ; the commits serve only as readable text.
    if (a.sourceDigest != b.sourceDigest)
        add(QStringLiteral("Solved by different builds (baseline %1, candidate %2).").arg(a.buildCommit, b.buildCommit));
    // Added unconditionally, so a caller that passes a list gets at least this one caveat.
    add(QStringLiteral("A difference between two solves is not a statement of the accuracy of either."));
    return rows;
}

}  // namespace thlm
