#pragma once

#include <QString>

namespace thlm {

// A tutorial page on the maker's site.
struct TutorialLink {
    const char* title;
    const char* path;  // on siteHost, over https
};

extern const TutorialLink kTutorialGettingStarted;
extern const TutorialLink kTutorialMotorToFlight;
extern const TutorialLink kTutorialCfd;
extern const TutorialLink kGuideNewEngineCase;
extern const TutorialLink kGuideInjector;
extern const TutorialLink kGuideReports;
extern const TutorialLink kGuideFlowfield;

// The tutorial that fits a main tab for a liquid or a motor project; null for the page of all
// tutorials.
const TutorialLink* tutorialForPage(const QString& tabText, bool liquidProject);
// Title and https link of the fitting tutorial, or "All Tutorials" and "/tutorials/".
QString tutorialTitle(const QString& tabText, bool liquidProject);
QString tutorialUrl(const QString& tabText, bool liquidProject);

// The support ticket as a mail: the subject line, the body (name and reply-to "(not provided)"
// when blank, the description, the diagnostics) and the mailto link that carries both, every byte
// but the unreserved characters percent-encoded. The user's texts are inserted as they are.
QString supportMailSubject(const QString& subject);
QString supportMailBody(const QString& name, const QString& replyTo, const QString& description);
QString supportMailtoLink(const QString& name, const QString& replyTo, const QString& subject,
                          const QString& description);

} // namespace thlm
