/*
 * Turns a grid-sensitivity report into one rich-text card and keeps a list of captured mesh levels
 * keyed by cell count. The card grows from top to bottom in a single string: title and badge, the
 * table of levels, the table of changes between the two finest meshes, then the verdict and notes.
 * The cell helpers escape their text, so the builder hands them plain text and appends only
 * finished markup itself. The capture functions do not call one another: a caller has to ask for
 * the refusal text first and store a level only when that text is empty.
 */
#include "pages/flowfield_status/flowfield_mesh_trust_card.h"

#include "pages/flowfield_status/status_card_html.h"

#include <algorithm>

namespace thlm {
namespace {

const QString kStaleStyle = QStringLiteral("color:#b3261e;font-weight:600;");
const QString kNoStyle = QStringLiteral("color:#b3261e;");

QString headerCell(const QString& text)
{
    return QStringLiteral("<td style='color:%1;font-weight:700;border-bottom:1px solid #d2d2d7;padding-right:12px;'>%2</td>")
        .arg(QLatin1String(kStatusGrey), statusHtmlEscaped(text));
}

QString cell(const QString& text, const QString& style = QString())
{
    // The two-argument arg call fills both markers in one pass, so a "%2" inside an inserted value
    // is not taken for a marker, as it could be with chained calls. The style is inserted
    // unescaped and must be valid CSS.
    return QStringLiteral("<td style='padding-right:12px;%1'>%2</td>").arg(style, statusHtmlEscaped(text));
}

QString headerRow(std::initializer_list<const char*> names)
{
    QString html = QStringLiteral("<tr>");
    // The names are decoded as UTF-8 because several headings hold characters outside Latin-1,
    // such as the arrow and the delta.
    for (const char* name : names)
        html += headerCell(QString::fromUtf8(name));
    return html + QStringLiteral("</tr>");
}

const QString kTableOpen = QStringLiteral("<table cellspacing='0' cellpadding='3' style='font-size:12px;'>");

}  // namespace

QString meshTrustClassColour(MeshTrustClass trustClass)
{
    switch (trustClass) {
    case MeshTrustClass::GridStable:
        return QStringLiteral("#1a7f37");
    case MeshTrustClass::MildSensitivity:
        return QStringLiteral("#8a5a00");
    case MeshTrustClass::Caution:
        return QStringLiteral("#c86c00");
    case MeshTrustClass::GridSensitive:
        return QStringLiteral("#b3261e");
    default:
        return QString::fromLatin1(kStatusGrey);
    }
}

void captureMeshTrustLevel(std::vector<MeshTrustLevel>& levels, MeshTrustLevel level)
{
    // The count is read before the level is moved from. It alone decides a match, so 120x128
    // replaces 240x64: both have 15360 cells.
    const std::int64_t cells = level.cellCount;
    const auto same = std::find_if(levels.begin(), levels.end(), [cells](const MeshTrustLevel& l) { return l.cellCount == cells; });
    if (same != levels.end())
        *same = std::move(level);
    else
        levels.push_back(std::move(level));
}

QString meshTrustCaptureLabel(const FlowfieldMesh& mesh)
{
    return QStringLiteral("%1x%2 (%3 cells)")
        .arg(QString::number(mesh.axialCells), QString::number(mesh.radialCells), QString::number(mesh.cellCount));
}

QString meshTrustCaptureRefusal(bool viewShowsEulerField, const EulerSolverResult& result, bool transientAvailable)
{
    // Tested before the transient case, so someone without a usable field is told to run a solve
    // rather than to switch to a steady one.
    if (!viewShowsEulerField || !result.valid || !result.marched)
        return QStringLiteral("Run a 2D Euler field solve first, then capture it as a mesh-trust level.");
    if (transientAvailable)
        return QStringLiteral("Mesh trust compares steady solves. The current result is a transient frame — run a steady solve "
                              "before capturing.");
    return QString();
}

QString buildFlowfieldMeshTrustHtml(const MeshTrustReport& report)
{
    QString html = statusTitleHtml(QStringLiteral("Mesh trust (grid sensitivity)"),
                                   statusBadgeHtml(meshTrustClassColour(report.overall), meshTrustClassLabel(report.overall).toUpper()));
    // Without levels there is nothing to tabulate: the verdict and a shorter disclaimer end the
    // card here.
    if (report.levelCount == 0) {
        html += QStringLiteral("<div>") + statusHtmlEscaped(report.verdict) + QStringLiteral("</div>");
        html += QStringLiteral("<p style='color:%1;font-size:11px;margin-top:6px;'>Numerical repeatability / discretization check "
                               "only — not validation or proof of physical accuracy.</p>")
                    .arg(QLatin1String(kStatusGrey));
        return html;
    }

    html += kTableOpen;
    html += headerRow({"Level (coarse→fine)", "Cells", "Axial×Radial", "Converged", "Stale"});
    // Rows follow the order of the report, and the "coarse→fine" heading is right only while the
    // report delivers its levels sorted that way.
    for (const MeshTrustReportLevel& level : report.levels) {
        html += QStringLiteral("<tr>");
        html += cell(level.label);
        html += cell(QString::number(level.totalCells));
        html += cell(QStringLiteral("%1×%2").arg(QString::number(level.axialCells), QString::number(level.radialCells)));
        html += level.converged ? cell(QStringLiteral("yes")) : cell(QStringLiteral("no"), kNoStyle);
        html += level.stale ? cell(QStringLiteral("STALE"), kStaleStyle) : cell(QStringLiteral("no"));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");

    if (report.comparisonAvailable) {
        html += QStringLiteral("<div style='margin-top:8px;font-weight:600;'>QoI change between the two finest meshes</div>");
        html += kTableOpen;
        html += headerRow({"QoI", "Unit", "Finest", "Δ%", "Class", "GCI (fine)"});
        for (const MeshTrustQoi& q : report.qois) {
            // A quantity with neither a change nor a GCI is left out; with just one of them it
            // keeps its row and the other column shows a dash.
            if (!q.changeAvailable && !q.gciAvailable)
                continue;
            const QString classStyle = QStringLiteral("color:") + meshTrustClassColour(q.classification) + QStringLiteral(";");
            html += QStringLiteral("<tr>");
            html += cell(q.label);
            html += cell(q.unit);
            // Six significant digits suit quantities of very different size: 12345.678 reads
            // "12345.7" and 1234567 reads "1.23457e+06".
            html += cell(q.finestAvailable ? QString::number(q.finestValue, 'g', 6) : QStringLiteral("n/a"));
            // The change is already in percent, so it is not multiplied by 100: 1.236 reads
            // "1.24%".
            html += cell(q.changeAvailable ? QString::number(q.lastChangePct, 'f', 2) + QStringLiteral("%")
                                           : QString::fromUtf8(kStatusDash),
                         classStyle);
            html += cell(meshTrustClassLabel(q.classification), classStyle);
            html += cell(q.gciAvailable ? QString::number(q.gciFinePct, 'f', 2) + QStringLiteral("%") : QString::fromUtf8(kStatusDash));
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }

    // The verdict and the GCI note stand outside the comparison block, so a report with levels but
    // no comparison still explains itself.
    html += QStringLiteral("<div style='margin-top:8px;'>") + statusHtmlEscaped(report.verdict) + QStringLiteral("</div>");
    html += QStringLiteral("<div style='margin-top:4px;color:%1;font-size:11px;'>%2</div>")
                .arg(QLatin1String(kStatusGrey), statusHtmlEscaped(report.gciNote));
    // This literal is appended as markup, hence the "&lt;" and "&gt;" written by hand. Its percent
    // signs are followed by a space, not a digit, so arg leaves them alone.
    html += QStringLiteral("<p style='color:%1;font-size:11px;margin-top:4px;'>Numerical repeatability / discretization check only "
                           "— it shows whether the answer moved when the mesh changed. NOT validation or proof of physical "
                           "accuracy. Thresholds (&lt;1% stable, 1–3% mild, 3–5% caution, &gt;5% grid-sensitive) are default "
                           "engineering heuristics. Reflects the captured solves — only the mesh should differ between captures; "
                           "Clear and re-capture after changing any other input.</p>")
                .arg(QLatin1String(kStatusGrey));
    return html;
}

}  // namespace thlm
