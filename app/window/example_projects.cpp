/*
 * Lists the example projects held in the program's resources and recognises a project body that a
 * user tries to load as a project file. The list is built from the resource folder on each call,
 * with a fixed table supplying the wording and order of known examples. The load advice uses that
 * same list, so the entry it names matches the one in the menu.
 */
#include "app/window/example_projects.h"

#include "project/project_file.h"
#include "project/project_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace thlm {

namespace {

struct DescribedExample {
    const char* text;
    const char* file;
};

// The order here is the order of the entries. The second string must equal the resource's file
// name, otherwise the row is skipped and the file is listed under its project name.
constexpr DescribedExample kDescribed[] = {
    {"Solid rocket: KNSB motor, dual deployment", "solid_rocket_knsb.json"},
    {"Hybrid rocket: nitrous oxide and HTPB", "hybrid_rocket_nitrous.json"},
    {"Two-stage rocket", "two_stage_rocket.json"},
    {"Liquid engine: the reference case (Apollo LMAE)", "reference_case.json"},
};

const QString kExampleFolder = QStringLiteral(":/examples");

// Example resources are small; anything larger is not one of ours.
constexpr qint64 kExampleNameMaxBytes = 4 * 1024 * 1024;

QString projectNameOf(const QString& path)
{
    QFile file(path);
    // An unreadable or oversized file still gets an entry, named after the file: "my.rocket.json"
    // becomes "my.rocket". The same holds when the JSON is invalid or has no project name.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kExampleNameMaxBytes)
        return QFileInfo(path).completeBaseName();
    const QString name = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("projectName")).toString();
    return name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
}

}  // namespace

std::vector<ExampleProject> shippedExampleProjects()
{
    const QStringList files = QDir(kExampleFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    std::vector<ExampleProject> out;
    // A described example is entered only if its resource exists, so no entry points at a missing
    // file.
    for (const DescribedExample& e : kDescribed)
        if (files.contains(QLatin1String(e.file)))
            out.push_back({QString::fromUtf8(e.text), kExampleFolder + QLatin1Char('/') + QLatin1String(e.file)});
    for (const QString& file : files) {
        const QString resource = kExampleFolder + QLatin1Char('/') + file;
        // Compared by full resource path with what is already entered, which keeps a described
        // example from appearing twice.
        bool listed = false;
        for (const ExampleProject& e : out)
            listed = listed || e.resource == resource;
        if (!listed)
            out.push_back({projectNameOf(resource), resource});
    }
    return out;
}

QString projectBodyLoadAdvice(const QString& path)
{
    QFile file(path);
    // An empty answer means there is nothing to add to the refusal, so a file that cannot be
    // opened or is too large ends here quietly.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kProjectFileMaxBytes)
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // A "format" member marks a project file, and an object without body members is unrelated
    // JSON; neither gets this advice.
    if (object.contains(QStringLiteral("format")) || !hasProjectBodyMember(object))
        return {};
    QString advice = QStringLiteral("This file is a project body: a project's inputs without the project file around "
                                    "them, as the examples shipped with the program are. ");
    const QString name = QFileInfo(path).fileName();
    // Only the file name is compared, not the folder or contents, so an edited copy of
    // two_stage_rocket.json is also pointed to the shipped example. The single arg() call fills
    // both %1 places with the entry's text.
    for (const ExampleProject& e : shippedExampleProjects())
        if (QFileInfo(e.resource).fileName() == name)
            return advice + QStringLiteral("It is the shipped example \"%1\": open it with File \u203a Open Example \u203a "
                                           "%1, then Save As keeps it as a project file.")
                                .arg(e.text);
    return advice + QStringLiteral("The shipped examples open with File \u203a Open Example; any project body solves "
                                   "on the command line with thrustloom --solve %1.")
                        .arg(name);
}

}  // namespace thlm
