// The Compare scenario, fifth phase: the caveats of an inviscid and a viscous copy of a study, then
// the kept results through the project JSON, a project file saved and reopened onto the screen,
// the file's result summary, and damaged records read safely with their problems.
#include "app/selftests/window/compare_selftest_run.h"

#include "app/window/main_window.h"
#include "pages/compare/compare_panel.h"
#include "pages/compare/study_compare.h"
#include "project/project_file.h"
#include "project/project_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <iostream>
#include <limits>

namespace thlm {
namespace {

// Works on two copies of the first kept study, so the project is not touched and no further solve
// is needed. Without a kept study it returns and reports nothing.
void checkStudyCaveats(CompareRun& run)
{
    const QList<WindTunnelStudy>& studies = run.window->project.flight.windTunnelStudies;
    if (studies.isEmpty())
        return;
    // Only the name is changed, so this copy is inviscid because the first kept study is. The
    // mixed-pair check depends on that.
    WindTunnelStudy inviscid = studies.front();
    inviscid.name = QStringLiteral("Inviscid copy");
    WindTunnelStudy viscous = studies.front();
    viscous.name = QStringLiteral("Viscous copy");
    viscous.model = QStringLiteral("turbulent");
    // The axial force rises by exactly the friction given on the next line: a C_A of 0.30 would
    // become 0.42, of which 0.12 is friction.
    viscous.ca += 0.12;
    viscous.caFriction = 0.12;

    QList<CompareCaveat> caveats;
    const QList<CompareRow> rows = compareStudies(inviscid, viscous, &caveats);
    const QString mixed = caveatLines(caveats);
    // replace() changes the string it is called on, so a copy is taken and `mixed` keeps its line
    // breaks for the checks.
    std::cout << "    mixed pair caveats: " << QString(mixed).replace(QLatin1Char('\n'), QStringLiteral(" | ")).toStdString()
              << std::endl;
    run.check(QStringLiteral("study compare (mixed inviscid/viscous): the pressure-only statement names only the "
                             "inviscid record; its own caveat names both"),
              mixed.contains(QStringLiteral("Inviscid copy: inviscid solve; C_A is the pressure force")) &&
                  !mixed.contains(QStringLiteral("Viscous copy: inviscid solve")) &&
                  mixed.contains(QStringLiteral("the viscous record's C_A (Viscous copy) includes friction, the inviscid "
                                                "one's (Inviscid copy) does not")));
    // Both pointers lead into `rows`, which is why the comparison's result is held in a named
    // list.
    const CompareRow* ca = findCompareRow(rows, QStringLiteral("ca"));
    const CompareRow* friction = findCompareRow(rows, QStringLiteral("caFriction"));
    // The exact comparison with 0.12 holds because the value was assigned, not computed. With
    // friction on one side only there is nothing to subtract, so no difference may be shown.
    run.check(QStringLiteral("study compare (mixed): C_A is \"Modelled axial force coefficient C_A\"; friction shown for "
                             "the viscous record only"),
              ca && ca->label == QLatin1String("Modelled axial force coefficient C_A") && friction &&
                  !friction->hasBaseline && friction->hasCandidate && friction->candidate == 0.12 &&
                  !friction->hasDifference);

    // The same list is passed again, and the mixed pair left "inviscid solve" in it. The check can
    // pass only if compareStudies replaces the list's earlier contents instead of adding to them.
    compareStudies(viscous, viscous, &caveats);
    run.check(QStringLiteral("study compare (both viscous): no record is called pressure-only"),
              !caveatLines(caveats).contains(QStringLiteral("inviscid solve")));
}

// The record's JSON with one member of its first row replaced.
QJsonObject withFirstRow(QJsonObject record, const QString& key, const QJsonValue& value)
{
    // toArray() and toObject() give copies, so the changed row goes back into the array and the
    // array back into the record. A record without rows gets one row holding only the given
    // member.
    QJsonArray rows = record.value(QStringLiteral("rows")).toArray();
    QJsonObject first = rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    first.insert(key, value);
    if (rows.isEmpty())
        rows.append(first);
    else
        rows.replace(0, first);
    record.insert(QStringLiteral("rows"), rows);
    return record;
}

}  // namespace

// Relies on earlier phases having left two kept results and three wind-tunnel studies, the first
// of them "Study A". The screen holds the reopened project afterwards, and the last phase starts
// from that.
void runCompareProjectFile(CompareRun& run)
{
    MainWindow& window = *run.window;
    checkStudyCaveats(run);

    // The project JSON body, written and read back.
    window.readProjectFromUi();
    // A copy, not a reference: the window's project is replaced twice below, and p stays the
    // standard that each later reading is compared with.
    const ProjectData p = window.project;
    const QByteArray records = keptRecordsJson(p.keptResults);
    const ProjectData p2 = projectFromJson(projectToJson(p));
    // The counts stand beside the text comparison because two empty lists would also compare
    // equal.
    run.check(QStringLiteral("json: projectToJson / projectFromJson gives equal records, no problems"),
              keptRecordsJson(p2.keptResults) == records && p2.keptResultProblems.isEmpty() &&
                  p2.keptResults.size() == 2 && p2.flight.windTunnelStudies.size() == 3 &&
                  p2.flight.windTunnelStudies.front().name == QLatin1String("Study A"),
              joinedReasons({run.studiesMissing, QStringList(p2.keptResultProblems).join(QLatin1Char(' '))}));

    // A project file saved, opened again and put on the screen.
    ProjectDocument d;
    d.project = p;
    d.engineeringUnitSystem = EngineeringUnitSystem::Si;
    ProjectDocument reopened;
    const QString path = run.temp.path() + QStringLiteral("/compare.kvrproj");
    QString fileError;
    QList<QString> warnings;
    const bool written = writeProjectFile(path, d, QStringLiteral("selftest"), fileError);
    // Reading is skipped when writing failed, so fileError still holds the reason for the write.
    const bool read = written && readProjectFile(path, reopened, fileError, warnings);
    // The fixture, which has no records, goes on the screen first. Otherwise records left from
    // before could pass for ones that came from the file.
    window.testProjectAfterUiRoundTrip(run.fixture, EngineeringUnitSystem::Si, run.messages);
    window.testProjectAfterUiRoundTrip(reopened.project, EngineeringUnitSystem::Si, run.messages);
    window.readProjectFromUi();
    const ProjectData q = window.project;
    run.check(QStringLiteral("save and reopen (project file, then the screen's read/apply): equal records, no warnings"),
              written && read && warnings.isEmpty() && keptRecordsJson(q.keptResults) == records &&
                  q.flight.windTunnelStudies.size() == 3,
              joinedReasons({fileError, run.studiesMissing}));
    // If the file cannot be opened, root stays empty, the count reads as 0 and the check for 2
    // fails.
    QJsonObject root;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        root = QJsonDocument::fromJson(file.readAll()).object();
    run.check(QStringLiteral("save: the file's resultState counts the kept results"),
              root.value(QStringLiteral("resultState")).toObject().value(QStringLiteral("archivedKeptResults")).toInt(0) ==
                  2);

    window.showCompare(0);
    if (run.panel)
        run.panel->selectRecordRow(0);
    // Read after the first record is selected, since the wording looked for belongs to a kept
    // record on show.
    const QString shown = run.panel ? run.panel->resultsText() : QString();
    run.check(QStringLiteral("reopened: a record is labelled as a kept record of an earlier solve, not the present state"),
              shown.contains(QStringLiteral("Kept record of an earlier solve")) &&
                  shown.contains(QStringLiteral("(not the present state)")));

    // Row values that are null or not finite read as not available.
    const QJsonObject j = keptResultToJson(p.keptResults.value(0));
    // Null must give a row marked unavailable with NaN as its value. std::isnan is needed because
    // NaN equals nothing, itself included.
    QJsonObject changed = withFirstRow(j, QStringLiteral("value"), QJsonValue(QJsonValue::Null));
    KeptResult k;
    QString readError;
    bool accepted = keptResultFromJson(changed, k, readError);
    run.check(QStringLiteral("json: a row value of null reads as not available, never 0"),
              accepted && !k.rows.isEmpty() && !k.rows.front().available && std::isnan(k.rows.front().value), readError);
    // The infinity is handed over as an in-memory value, because JSON text has no way to write it.
    // A trip through text would therefore test the null case again.
    changed = withFirstRow(changed, QStringLiteral("value"), std::numeric_limits<double>::infinity());
    accepted = keptResultFromJson(changed, k, readError);
    run.check(QStringLiteral("json: a row value that is not finite reads as not available"),
              accepted && !k.rows.isEmpty() && !k.rows.front().available, readError);

    // Damaged records are left out, one problem each.
    const QJsonObject l1 = withFirstRow(j, QStringLiteral("quantity"), QStringLiteral("furlongs"));
    QJsonObject l2 = j;
    l2.remove(QStringLiteral("solveKey"));
    QJsonObject l3 = j;
    l3.insert(QStringLiteral("flightSolved"), QStringLiteral("yes"));
    QJsonObject body = projectToJson(p);
    // Five entries, of which only j is sound: l1 has an unknown quantity, l2 lacks its key, l3 has
    // text in place of a flag, and 5 is no object. So one record and four problems are expected.
    body.insert(QStringLiteral("keptResults"), QJsonArray{j, l1, l2, l3, 5});
    const ProjectData p3 = projectFromJson(body);
    std::cout << "    read problems: " << QStringList(p3.keptResultProblems).join(QStringLiteral(" | ")).toStdString()
              << std::endl;
    const QString problems = QStringList(p3.keptResultProblems).join(QLatin1Char(' '));
    run.check(QStringLiteral("json: malformed records (unknown quantity, missing field, wrong type, not an object) are "
                             "left out, each with a problem"),
              p3.keptResults.size() == 1 && p3.keptResultProblems.size() == 4 &&
                  problems.contains(QStringLiteral("furlongs")) && problems.contains(QStringLiteral("solveKey: missing")));

    ProjectDocument damaged;
    damaged.project = p3;
    damaged.engineeringUnitSystem = EngineeringUnitSystem::Si;
    QJsonObject document = projectDocumentToJson(damaged, QStringLiteral("selftest"));
    // Writing p3 would give a document with only the good record, since the damaged ones were
    // dropped on reading. The document is therefore built from p3 for its outer members, and the
    // damaged body is then put in its place.
    document.insert(QStringLiteral("project"), body);
    ProjectDocument opened;
    QList<QString> openingWarnings;
    QString openError;
    // The returned value is not used: the check looks only at whether the record problems arrived
    // among the warnings.
    projectDocumentFromJson(document, opened, openError, openingWarnings);
    run.check(QStringLiteral("open: the problems reach the opening warnings"),
              QStringList(openingWarnings).join(QLatin1Char(' ')).contains(QStringLiteral("Kept result not read")));
}

}  // namespace thlm
