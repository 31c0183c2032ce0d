#include "studio/studio_document.h"

#include "flight/stage_split.h"

#include <QRegularExpression>

namespace thlm::studio {

void Document::reset(const ProjectData& loaded)
{
    project = loaded;
    steps.clear();
    cursor = -1;
    revision = 0;
    nextSequence = 1;
    lastMessage.clear();
    Step base;
    base.vehicle = project.flight.vehicle;
    base.sustainerBodySections = project.flight.stage2.sustainerBodySections;
    base.sequence = 0;
    steps.push_back(base);
    cursor = 0;
    rebuild();
}

void Document::rebuild()
{
    stageJointStation = -1.0;
    QList<QString> stagingErrors;
    const ProjectData* built = &project;
    ProjectData stack;
    if (project.flight.stage2.enabled) {
        ProjectData sustainer;
        double joint = -1.0;
        if (stagedProjects(project, stack, sustainer, stagingErrors, nullptr, &joint)) {
            stageJointStation = joint;
            built = &stack;
        } else {
            stageJointStation = -1.0;
        }
    }
    build = buildVehicle(*built);
    issues.clear();
    for (const QString& message : stagingErrors)
        noteBuildIssue(message, true);
    for (const QString& message : build.errors)
        noteBuildIssue(message, true);
    for (const QString& message : build.warnings)
        noteBuildIssue(message, false);
}

PartId partOfMessage(const VehicleInputs& vehicle, const QString& message)
{
    static const QRegularExpression kPath(
        QStringLiteral("^flight\\.vehicle\\.(nose|body|fins|masses|motor|launchGuides)(?:\\[(\\d+)\\])?"));
    const PartId whole{static_cast<qint32>(PartKind::Vehicle), -1};
    const QRegularExpressionMatch match = kPath.match(message);
    if (!match.hasMatch())
        return whole;
    const QString name = match.captured(1);
    if (name == QLatin1String("nose"))
        return {static_cast<qint32>(PartKind::Nose), -1};
    if (name == QLatin1String("motor"))
        return {static_cast<qint32>(PartKind::Motor), -1};
    if (name == QLatin1String("launchGuides"))
        return {static_cast<qint32>(PartKind::LaunchGuides), -1};
    if (!match.hasCaptured(2))
        return whole;
    bool ok = false;
    const int n = match.captured(2).toInt(&ok, 10);
    if (!ok || n < 0)
        return whole;
    if (name == QLatin1String("fins"))
        return n < vehicle.fins.size() ? PartId{static_cast<qint32>(PartKind::FinSet), n} : whole;
    if (name == QLatin1String("masses"))
        return n < vehicle.masses.size() ? PartId{static_cast<qint32>(PartKind::Mass), n} : whole;
    return n < vehicle.body.size() ? PartId{static_cast<qint32>(PartKind::BodySection), n} : whole;
}

void Document::noteBuildIssue(const QString& message, bool error)
{
    issues.push_back({partOfMessage(project.flight.vehicle, message), error, message});
}

Document::Step Document::presentStep() const
{
    Step step;
    step.vehicle = project.flight.vehicle;
    step.sustainerBodySections = project.flight.stage2.sustainerBodySections;
    return step;
}

void Document::commit(const QString& text, const QString& mergeKey)
{
    if (cursor >= 0 && cursor + 1 < static_cast<int>(steps.size()))
        steps.resize(static_cast<size_t>(cursor + 1));
    Step step = presentStep();
    step.text = text;
    step.mergeKey = mergeKey;
    step.sequence = nextSequence++;
    if (!mergeKey.isEmpty() && cursor > 0 && steps[static_cast<size_t>(cursor)].mergeKey == mergeKey) {
        steps[static_cast<size_t>(cursor)] = step;
    } else {
        steps.push_back(step);
        cursor = static_cast<int>(steps.size()) - 1;
    }
    revision = step.sequence;
    lastMessage = text;
    rebuild();
}

void Document::restore(const Step& step)
{
    project.flight.vehicle = step.vehicle;
    project.flight.stage2.sustainerBodySections = step.sustainerBodySections;
    revision = step.sequence;
    rebuild();
}

bool Document::refuse(QString* error, const QString& message) const
{
    if (error)
        *error = message;
    return false;
}

bool Document::undo()
{
    if (cursor <= 0)
        return false;
    const QString text = steps[static_cast<size_t>(cursor)].text;
    --cursor;
    restore(steps[static_cast<size_t>(cursor)]);
    lastMessage = QStringLiteral("Undone: ") + text;
    return true;
}

bool Document::redo()
{
    if (cursor + 1 >= static_cast<int>(steps.size()))
        return false;
    ++cursor;
    restore(steps[static_cast<size_t>(cursor)]);
    lastMessage = QStringLiteral("Redone: ") + steps[static_cast<size_t>(cursor)].text;
    return true;
}

QString Document::undoText() const
{
    if (cursor > 0 && cursor < static_cast<int>(steps.size()))
        return steps[static_cast<size_t>(cursor)].text;
    return {};
}

QString Document::redoText() const
{
    if (cursor >= 0 && cursor + 1 < static_cast<int>(steps.size()))
        return steps[static_cast<size_t>(cursor + 1)].text;
    return {};
}

void Document::setSurroundings(const ProjectData& surroundings)
{
    const VehicleInputs keptVehicle = project.flight.vehicle;
    const qint32 keptSections = project.flight.stage2.sustainerBodySections;
    project = surroundings;
    project.flight.vehicle = keptVehicle;
    project.flight.stage2.sustainerBodySections = keptSections;
    rebuild();
}

void Document::settle(const VehicleInputs& settled, int sustainerBodySections)
{
    project.flight.vehicle = settled;
    project.flight.stage2.sustainerBodySections = sustainerBodySections;
    if (cursor >= 0 && cursor < static_cast<int>(steps.size())) {
        steps[static_cast<size_t>(cursor)].vehicle = settled;
        steps[static_cast<size_t>(cursor)].sustainerBodySections = sustainerBodySections;
    }
    rebuild();
}

bool Document::replaceVehicle(const VehicleInputs& replacement, int sustainerBodySections, const QString& text)
{
    if (vehicleInputsToJson(replacement) == vehicleInputsToJson(project.flight.vehicle)
        && sustainerBodySections == project.flight.stage2.sustainerBodySections)
        return false;
    project.flight.vehicle = replacement;
    project.flight.stage2.sustainerBodySections = sustainerBodySections;
    commit(text, QString());
    return true;
}

bool Document::contains(const PartId& id) const
{
    const VehicleInputs& v = project.flight.vehicle;
    switch (static_cast<PartKind>(id.kind)) {
    case PartKind::BodySection:
        return id.index >= 0 && id.index < v.body.size();
    case PartKind::FinSet:
        return id.index >= 0 && id.index < v.fins.size();
    case PartKind::Mass:
        return id.index >= 0 && id.index < v.masses.size();
    default:
        return true;
    }
}

}  // namespace thlm::studio
