/*
 * Chooses the tutorial for a main tab and composes the support mail link. Title and address both
 * go through the same table lookup, so they name the same page, and a null result from it means
 * the page of all tutorials. For the mail, the subject and body are first built as plain text and
 * percent-encoded only when the link is put together.
 */
#include "app/window/help_links.h"

#include "identity/build_identity.h"

#include <QUrl>

namespace thlm {

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be private to its source file. Each path starts with a slash because
// siteLink puts it directly after the host.
const TutorialLink kTutorialGettingStarted = {"Getting Started with Version 2.0", "/tutorials/v2-getting-started/"};
const TutorialLink kTutorialMotorToFlight = {"From the Motor to the Flight", "/tutorials/v2-motor-to-flight/"};
const TutorialLink kTutorialCfd = {"CFD of the Port and of the Rocket", "/tutorials/v2-cfd/"};
const TutorialLink kGuideNewEngineCase = {"A New Liquid Engine Case", "/tutorials/new-engine-case/"};
const TutorialLink kGuideInjector = {"Injector Sizing", "/tutorials/injector-sizing/"};
const TutorialLink kGuideReports = {"Reports, Images and Video", "/tutorials/reports-images-video/"};
const TutorialLink kGuideFlowfield = {"Flowfield Studio", "/tutorials/flowfield-studio/"};

namespace {

// A null pointer marks a tab that has no tutorial of its own for that kind of project.
struct PageTutorials {
    const char* tab;
    const TutorialLink* liquid;
    const TutorialLink* motor;
};

const PageTutorials kPageTutorials[] = {
    {"Home", &kGuideNewEngineCase, &kTutorialGettingStarted},
    {"Define", &kGuideNewEngineCase, &kTutorialGettingStarted},
    {"Review", &kGuideReports, &kTutorialGettingStarted},
    {"Systems", &kGuideInjector, nullptr},
    {"Flight", nullptr, &kTutorialMotorToFlight},
    {"Motor CFD", &kGuideFlowfield, &kTutorialCfd},
};

QString siteLink(const char* path) { return QStringLiteral("https://") + siteHost() + QString::fromLatin1(path); }

// The encoder works on UTF-8 and returns plain ASCII, so the Latin-1 conversion loses nothing. An
// ampersand in the user's text becomes %26 and cannot end the body field early.
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

} // namespace

const TutorialLink* tutorialForPage(const QString& tabText, bool liquidProject)
{
    // The tab text must match exactly, case included. A matching row ends the search even when its
    // pointer is null: "Systems" for a motor project gives the same null as an unknown tab.
    for (const PageTutorials& row : kPageTutorials)
        if (tabText == QLatin1String(row.tab))
            return liquidProject ? row.liquid : row.motor;
    return nullptr;
}

QString tutorialTitle(const QString& tabText, bool liquidProject)
{
    const TutorialLink* link = tutorialForPage(tabText, liquidProject);
    return link ? QString::fromUtf8(link->title) : QStringLiteral("All Tutorials");
}

QString tutorialUrl(const QString& tabText, bool liquidProject)
{
    const TutorialLink* link = tutorialForPage(tabText, liquidProject);
    // The fallback is a path as well, so both cases get their scheme and host from siteLink.
    return siteLink(link ? link->path : "/tutorials/");
}

QString supportMailSubject(const QString& subject)
{
    // A subject of blanks only counts as empty and gets the general subject line.
    const QString s = subject.trimmed();
    return s.isEmpty() ? QStringLiteral("KVR Thrustloom Support Request") : QStringLiteral("KVR Thrustloom Support: ") + s;
}

QString supportMailBody(const QString& name, const QString& replyTo, const QString& description)
{
    // Used for the name and reply address only; a blank description is left empty, without the
    // placeholder.
    const auto given = [](const QString& text) {
        const QString t = text.trimmed();
        return t.isEmpty() ? QStringLiteral("(not provided)") : t;
    };
    // Plain concatenation: text the user typed is never scanned for place markers.
    const QString diagnostics = QStringLiteral("Diagnostics:\nApp: ") + QString::fromUtf8(productName) + QLatin1Char(' ') +
                                QString::fromUtf8(applicationVersionText) + QStringLiteral("\nBuild channel: ") +
                                buildChannelName() + QLatin1Char('\n');
    return QStringLiteral("Name: ") + given(name) + QStringLiteral("\nReply-to: ") + given(replyTo) +
           QStringLiteral("\n\n") + description.trimmed() + QStringLiteral("\n\n") + diagnostics;
}

QString supportMailtoLink(const QString& name, const QString& replyTo, const QString& subject,
                          const QString& description)
{
    // Subject and body are encoded separately, so the question mark, ampersand and equals signs
    // written here stay the link's separators.
    return QStringLiteral("mailto:") + supportAddress() + QStringLiteral("?subject=") + encoded(supportMailSubject(subject)) +
           QStringLiteral("&body=") + encoded(supportMailBody(name, replyTo, description));
}

} // namespace thlm
