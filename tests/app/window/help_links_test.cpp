// The support mail and the tutorial that fits a page.

#include "app/window/help_links.h"

#include "identity/build_identity.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// The expected body is spelled out whole, so a lost line break, an extra space or a changed order
// of the blocks fails here, not just a wrong word.
TEST(SupportMail, BlankFieldsAreNotProvidedAndTheDiagnosticsCloseTheBody)
{
    const QString expected = QStringLiteral("Name: (not provided)\nReply-to: (not provided)\n\n%1 fails\n\n"
                                            "Diagnostics:\nApp: KVR Thrustloom 2.1.1\nBuild channel: ") +
                             buildChannelName() + QLatin1Char('\n');
    // An empty name and a reply address of three spaces give the same text, so a field counts as
    // blank by what is left after trimming.
    EXPECT_EQ(supportMailBody(QString(), QStringLiteral("   "), QStringLiteral("%1 fails")), expected);
    // The comparison above takes the channel from the function itself and would accept whatever it
    // returns; this line pins the value.
    EXPECT_EQ(buildChannelName(), QStringLiteral("Release"));  // this build's channel

    // Place markers typed by the user are left as they are, wherever they are typed.
    const QString body = supportMailBody(QStringLiteral("%1"), QStringLiteral("%2@x.org"), QStringLiteral(" %3 "));
    EXPECT_TRUE(body.startsWith(QStringLiteral("Name: %1\nReply-to: %2@x.org\n\n%3\n\nDiagnostics:"))) << body.toStdString();

    EXPECT_EQ(supportMailSubject(QStringLiteral("  ")), QStringLiteral("KVR Thrustloom Support Request"));
    EXPECT_EQ(supportMailSubject(QStringLiteral(" crash ")), QStringLiteral("KVR Thrustloom Support: crash"));
}

TEST(SupportMail, TheLinkCarriesOnlyTheEncodedSubjectAndTheEncodedBody)
{
    // Left raw, `&` would start a new field of the link, `=` would divide one and `+` may be read
    // as a space.
    const QString subject = QStringLiteral("a,b/c+d&cc=x@y");
    const QString description = QStringLiteral("Läuft nicht & bcc=me@there\n?x=1");
    const QString link = supportMailtoLink(QStringLiteral("Ann"), QString(), subject, description);
    const QString head = QStringLiteral("mailto:") + supportAddress() + QStringLiteral("?subject=");
    ASSERT_TRUE(link.startsWith(head)) << link.toStdString();
    EXPECT_EQ(supportAddress(), QStringLiteral("support@thrustloom.example"));

    const QString query = link.mid(head.size());
    const qsizetype split = query.indexOf(QStringLiteral("&body="));
    // indexOf() gives -1 when the marker is missing and 0 when nothing stands before it; both stop
    // the test before left() and mid() cut at a meaningless place.
    ASSERT_GT(split, 0);
    // Traced: the colon and space after the fixed words become `%3A%20`, and `c+d&cc` becomes
    // `c%2Bd%26cc`.
    EXPECT_EQ(query.left(split), QStringLiteral("KVR%20Thrustloom%20Support%3A%20a%2Cb%2Fc%2Bd%26cc%3Dx%40y"));
    // No other separator survives unencoded, so no mail client can read a third field.
    EXPECT_EQ(link.count(QLatin1Char('&')), 1);
    // The one `?` opens the query and the two `=` belong to `subject=` and `body=`; the `?x=1`
    // typed in the description adds to neither count.
    EXPECT_EQ(link.count(QLatin1Char('?')), 1);
    EXPECT_EQ(link.count(QLatin1Char('=')), 2);

    // 6 is the length of `&body=`.
    const QString bodyPart = query.mid(split + 6);
    for (QChar c : bodyPart)
        EXPECT_TRUE(c.isLetterOrNumber() || QStringLiteral("%-._~").contains(c)) << QString(c).toStdString();
    // Decoding has to give back the plain body exactly, including the umlaut, sent as its two
    // UTF-8 bytes `%C3%A4`, and the bare line breaks.
    EXPECT_EQ(QUrl::fromPercentEncoding(bodyPart.toLatin1()),
              supportMailBody(QStringLiteral("Ann"), QString(), description));
}

TEST(TutorialLinks, TheCurrentTabAndTheEngineTypePickTheTutorial)
{
    struct Case {
        const char* tab;
        bool liquid;
        const char* title;
        const char* path;
    };
    // Systems, Flight and Motor CFD stand here with both engine types, since the type changes
    // their tutorial. An unknown or empty tab falls back to the full list.
    const Case cases[] = {
        {"Home", true, "A New Liquid Engine Case", "/tutorials/new-engine-case/"},
        {"Define", false, "Getting Started with Version 2.0", "/tutorials/v2-getting-started/"},
        {"Review", true, "Reports, Images and Video", "/tutorials/reports-images-video/"},
        {"Systems", true, "Injector Sizing", "/tutorials/injector-sizing/"},
        {"Systems", false, "All Tutorials", "/tutorials/"},
        {"Flight", true, "All Tutorials", "/tutorials/"},
        {"Flight", false, "From the Motor to the Flight", "/tutorials/v2-motor-to-flight/"},
        {"Motor CFD", true, "Flowfield Studio", "/tutorials/flowfield-studio/"},
        {"Motor CFD", false, "CFD of the Port and of the Rocket", "/tutorials/v2-cfd/"},
        {"home", true, "All Tutorials", "/tutorials/"},  // letter case counts
        {"", false, "All Tutorials", "/tutorials/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + (c.liquid ? " liquid" : " motor"));
        const QString tab = QString::fromUtf8(c.tab);
        EXPECT_EQ(tutorialTitle(tab, c.liquid), QString::fromUtf8(c.title));
        EXPECT_EQ(tutorialUrl(tab, c.liquid), QStringLiteral("https://") + siteHost() + QString::fromUtf8(c.path));
    }
}

} // namespace
} // namespace thlm
