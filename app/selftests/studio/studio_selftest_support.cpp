#include "app/selftests/studio/studio_selftest_support.h"

#include "project/project_json.h"
#include "studio/studio_document.h"

#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace thlm::studioselftest {

void printLine(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Checks::check(const QString& label, bool pass, const QString& detail)
{
    QString line = QStringLiteral("  [%1] %2").arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"), label);
    if (!detail.isEmpty())
        line += QStringLiteral(" — ") + detail;
    printLine(line);
    if (!pass)
        failed_ = true;
}

void Checks::skip(const QString& label, const QString& reason)
{
    printLine(QStringLiteral("  [SKIP] %1 (%2)")
                  .arg(label, reason.isEmpty() ? QStringLiteral("needs the 3-D vehicle flow solver") : reason));
}

int Checks::finish() const
{
    printLine(failed_ ? QStringLiteral("RESULT: FAIL") : QStringLiteral("RESULT: PASS"));
    return failed_ ? 1 : 0;
}

QJsonObject readProjectObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    return root.contains(QStringLiteral("project")) ? root.value(QStringLiteral("project")).toObject() : root;
}

bool readFixture(const QString& path, ProjectData& project)
{
    const QJsonObject object = readProjectObject(path);
    if (object.isEmpty())
        return false;
    project = projectFromJson(object);
    return !project.flight.vehicle.body.isEmpty() && !project.flight.vehicle.fins.isEmpty();
}

ProjectData projectWithOutline(const ProjectData& project, const std::vector<QPointF>& outline)
{
    studio::Document document;
    document.reset(project);
    document.setFinOutline({static_cast<qint32>(studio::PartKind::FinSet), 0}, outline, nullptr);
    ProjectData copy = project;
    copy.flight.vehicle = document.vehicle();
    return copy;
}

}  // namespace thlm::studioselftest
