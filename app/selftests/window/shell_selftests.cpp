/*
 * Runs the self-tests of the appearance setting, of the build's name, version and channel, and of
 * the update-file parser. Checks go on after a failure: a shared flag records it, and the flag
 * decides between exit code 0 and 1. The update checks stand in a function that takes a report
 * callback and returns its own verdict, so they don't depend on how the results are printed; the
 * mode at the end supplies a callback that goes through reportCheck. The parser is fed fixed
 * texts, and the title functions are mostly given sample branch and commit names, so those results
 * don't depend on the machine.
 */
#include "app/selftests/window/shell_selftest_modes.h"

#include "identity/build_identity.h"
#include "ui/theme.h"
#include "app/window/update_check.h"
#include "app/selftests/selftest_report.h"
#include "app/modekit/text_from_codes.h"

#include <QSettings>

#include <cstdio>

namespace thlm {

namespace {

// Flushing after each line keeps the results already printed if a later check brings the process
// down. The text goes out as UTF-8, whatever the console's own encoding is.
void printLine(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

// Goes from key parsing to the effective appearance to a save and reload. No RESULT line is
// printed here, so a caller has to read the exit code.
int runThemeSelftestMode(const CliContext&)
{
    printLine(QStringLiteral("[theme-selftest]"));
    bool ok = true;
    // ok is captured by reference and and-ed with each result, so one failure stays recorded
    // whatever passes after it. Labels are read as Latin-1 and should stay plain ASCII.
    const auto check = [&ok](const char* label, bool pass) {
        printLine(QStringLiteral("  ") + (pass ? QStringLiteral("PASS ") : QStringLiteral("FAIL ")) + QString::fromLatin1(label));
        ok = ok && pass;
    };
    // A null string stands for a key that was never stored; it must land on the same fallback as
    // the unknown word further down.
    check("default key parses to System", appearanceModeFromKey(QString()) == AppearanceMode::System);
    check("light key parses", appearanceModeFromKey(QStringLiteral("light")) == AppearanceMode::Light);
    check("dark key parses", appearanceModeFromKey(QStringLiteral("dark")) == AppearanceMode::Dark);
    check("unknown key falls back to System", appearanceModeFromKey(QStringLiteral("future")) == AppearanceMode::System);
    check("light override is effective light", effectiveAppearanceForMode(AppearanceMode::Light) == EffectiveAppearance::Light);
    check("dark override is effective dark", effectiveAppearanceForMode(AppearanceMode::Dark) == EffectiveAppearance::Dark);
    // A store of its own, so the user's settings are never touched.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kavrix Theme Selftest"),
                    QStringLiteral("Loomwright"));
    // A run that was stopped halfway can leave its dark setting on disk, and the missing-setting
    // check would then fail; hence the clearing before the first load.
    store.clear();
    check("missing stored setting defaults to System", loadAppearanceMode(store) == AppearanceMode::System);
    saveAppearanceMode(store, AppearanceMode::Dark);
    // sync writes the pending value to the INI file before it is loaded again.
    store.sync();
    check("stored dark setting reloads", loadAppearanceMode(store) == AppearanceMode::Dark);
    // Emptied and written once more, so that the test leaves no stored mode behind.
    store.clear();
    store.sync();
    return ok ? 0 : 1;
}

// Judges the titles with sample names first; the channel this binary really resolved to is
// compared with a wanted one only where the command line names it.
int runBuildIdentitySelftestMode(const CliContext& context)
{
    printLine(QStringLiteral("[build-identity-selftest]"));
    bool ok = true;
    const QString product = QString::fromUtf8(productName);
    const QString version = QString::fromUtf8(applicationVersionText);
    // Samples given to the title functions in place of the build's own branch and commit, so the
    // title checks answer the same on any checkout.
    const QString branch = QStringLiteral("Release");
    const QString commit = QStringLiteral("6f275dbb");
    // Words no customer-facing title may hold; the assistant and firm names are of AI coding tools.
    QStringList banned = {QStringLiteral("feature/"), QStringLiteral("dev"), QStringLiteral("TODO"),
                          QStringLiteral("@"), QStringLiteral("+dirty")};
    // Kept as character codes and joined to the list below. The count passed to qStringFromCodes
    // has to equal the array's length, so changing an entry means changing both.
    static const std::int32_t claude[] = {67, 108, 97, 117, 100, 101};
    static const std::int32_t anthropic[] = {65, 110, 116, 104, 114, 111, 112, 105, 99};
    static const std::int32_t copilot[] = {67, 111, 112, 105, 108, 111, 116};
    static const std::int32_t openAi[] = {79, 112, 101, 110, 65, 73};
    static const std::int32_t codex[] = {67, 111, 100, 101, 120};
    static const std::int32_t cursor[] = {67, 117, 114, 115, 111, 114};
    banned << qStringFromCodes(claude, 6) << qStringFromCodes(anthropic, 9) << qStringFromCodes(copilot, 7)
           << qStringFromCodes(openAi, 6) << qStringFromCodes(codex, 5) << qStringFromCodes(cursor, 6);
    // Looks for each word anywhere in the title, ignoring case, so "dev" also rejects "Developer"
    // or "device". The product name is part of the titles: a word that occurs in it would make the
    // Release checks fail.
    const auto clean = [&banned](const QString& title) {
        for (const QString& word : banned)
            if (title.contains(word, Qt::CaseInsensitive))
                return false;
        return true;
    };
    // Only parseBuildChannel's return value is judged below; the channel it writes here is not
    // used.
    BuildChannel parsed = BuildChannel::Developer;
    // The dot is the whole test: 2.0.0 passes, and a fallback text without a dot fails.
    reportCheck(ok, QStringLiteral("app version was injected by the build (not the fallback sentinel)"), version.contains(QLatin1Char('.')));
    reportCheck(ok, QStringLiteral("app version label is single-sourced (appName + ' v' + appVersion)"),
                appVersionLabel() == product + QStringLiteral(" v") + version);
    reportCheck(ok, QStringLiteral("KVR_BUILD_CHANNEL is a recognized channel"), parseBuildChannel(buildChannelText(), parsed));
    reportCheck(ok, QStringLiteral("buildChannelName() is non-empty"), !buildChannelName().isEmpty());
    // Two functions can give the Release title, and both must return the bare product name, even
    // though one of them is handed a branch and a commit.
    reportCheck(ok, QStringLiteral("Release title is exactly the product name"),
                productTitleForChannel(BuildChannel::Release) == product &&
                    channelWindowTitle(BuildChannel::Release, branch, commit) == product);
    reportCheck(ok, QStringLiteral("customer-facing titles contain no branch/dev/internal wording"),
                clean(channelWindowTitle(BuildChannel::Release, branch, commit)));
    // The composed title also takes a document name, so it is searched separately: a word could
    // enter here even where the channel title passed.
    reportCheck(ok, QStringLiteral("assembled customer-facing window title is clean (no branch/commit via composition)"),
                clean(composeWindowTitle(QStringLiteral("Untitled"), BuildChannel::Release, branch, commit)));
    const QString developer = channelWindowTitle(BuildChannel::Developer, branch, commit);
    reportCheck(ok, QStringLiteral("Developer title exposes branch and commit"),
                developer.contains(branch) && developer.contains(commit));

    // Optional: indexOf gives -1 when the flag is absent, and the channel comparison is then left
    // out without counting as a failure.
    const qsizetype at = context.arguments.indexOf(QStringLiteral("--expect-channel"));
    if (at >= 0) {
        // With the flag as the last argument there is no word to read, and the size test keeps the
        // index inside the list.
        const QString word = at + 1 < context.arguments.size() ? context.arguments[at + 1].trimmed() : QString();
        printLine(QStringLiteral("  expected channel: ") + word + QStringLiteral(" | resolved channel: ") + buildChannelName());
        BuildChannel expected = BuildChannel::Developer;
        const bool recognised = parseBuildChannel(word, expected);
        reportCheck(ok, QStringLiteral("--expect-channel names a recognized channel"), recognised);
        // expected starts as Developer, so an unrecognised word must not reach the comparison: it
        // could match a Developer build by accident.
        if (recognised) {
            const bool matches = buildChannel() == expected;
            reportCheck(ok, QStringLiteral("this binary's resolved channel matches --expect-channel (") + word + QLatin1Char(')'),
                        matches);
            // This time the build's real branch and commit go in. Other channels are left out, as
            // a Developer title is meant to show both.
            if (expected == BuildChannel::Release && matches)
                reportCheck(ok, QStringLiteral("resolved customer-facing title is exactly the product title (no branch/commit)"),
                            channelWindowTitle(buildChannel(), buildGitBranch(), buildGitCommit()) ==
                                productTitleForChannel(buildChannel()));
        }
    }
    printLine(ok ? QStringLiteral("RESULT: PASS") : QStringLiteral("RESULT: FAIL"));
    return ok ? 0 : 1;
}

// Makes no request itself: it hands texts to the parser and the version comparison. Each result
// goes to report and is also folded into the returned verdict.
bool runUpdateCheckSelfTest(const std::function<void(const QString&, bool)>& report)
{
    bool ok = true;
    const auto check = [&](const QString& label, bool pass) {
        report(QStringLiteral("update check: ") + label, pass);
        ok = ok && pass;
    };
    // The running version the sample files are measured against: 2.0.1 is newer, 2.0.0 the same
    // and 1.0.0 older.
    const QString current = QStringLiteral("2.0.0");
    const QString site = siteHost();
    // Parts have to be compared as numbers: as text, 2.0.10 would come before 2.0.9, because "1"
    // sorts before "9".
    check(QStringLiteral("2.0.10 is later than 2.0.9"), compareVersions(QStringLiteral("2.0.10"), QStringLiteral("2.0.9")) == 1);
    // A missing part counts as zero, so two and three parts can be equal.
    check(QStringLiteral("2.1 equals 2.1.0"), compareVersions(QStringLiteral("2.1"), QStringLiteral("2.1.0")) == 0);
    check(QStringLiteral("1.9.9 is earlier than 2.0.0"), compareVersions(QStringLiteral("1.9.9"), QStringLiteral("2.0.0")) == -1);
    check(QStringLiteral("text after the numbers is ignored"),
          compareVersions(QStringLiteral("2.0.1-beta"), QStringLiteral("2.0.1")) == 0);
    check(QStringLiteral("not a version compares as equal (never 'newer')"),
          compareVersions(QStringLiteral("latest"), QStringLiteral("2.0.0")) == 0);
    // The number is beyond what a 64-bit integer can hold. If the failed reading passed for equal,
    // the user would be told that nothing is newer; the file must be refused with a message
    // instead.
    UpdateCheckResult r = parseUpdateFile("{\"version\":\"99999999999999999999\"}", current);
    check(QStringLiteral("a version number too large to read is refused, not taken as this version"), !r.ok && !r.message.isEmpty());
    const QString page = QStringLiteral("https://%1/download/v2/").arg(site);
    r = parseUpdateFile(QStringLiteral("{\"version\":\"2.0.1\",\"date\":\"2026-11-15\",\"downloadPage\":\"%1\"}").arg(page).toUtf8(),
                        current);
    check(QStringLiteral("a newer version is reported with its date and page"),
          r.ok && r.updateAvailable && r.version == QLatin1String("2.0.1") && r.date == QLatin1String("2026-11-15") &&
              r.downloadPage == page);
    r = parseUpdateFile("{\"version\":\"2.0.0\"}", current);
    check(QStringLiteral("the same version is not newer; the default page is used"),
          r.ok && !r.updateAvailable && r.downloadPage == defaultDownloadPage());
    r = parseUpdateFile("{\"version\":\"1.0.0\"}", current);
    check(QStringLiteral("an older version is not newer"), r.ok && !r.updateAvailable);
    // The links break one rule apiece: plain http, a foreign host, the site's name at the front of
    // another host, a user name before the host, an explicit port, and a scheme that is no web
    // address. The version 9.0.0 is valid, so the file is still accepted and only its link gives
    // way to the default page.
    const QStringList links = {QStringLiteral("http://%1/download/").arg(site),
                               QStringLiteral("https://example.com/download/"),
                               QStringLiteral("https://%1.example.net/download/").arg(site),
                               QStringLiteral("https://user@%1/download/").arg(site),
                               QStringLiteral("https://%1:8443/download/").arg(site),
                               QStringLiteral("javascript:alert(1)")};
    for (const QString& link : links) {
        r = parseUpdateFile(QStringLiteral("{\"version\":\"9.0.0\",\"downloadPage\":\"%1\"}").arg(link).toUtf8(), current);
        check(QStringLiteral("a link that is not https on the company site is replaced (%1)").arg(link),
              r.ok && r.downloadPage == defaultDownloadPage());
    }
    r = parseUpdateFile("{\"version\":\"2.0.1\",\"date\":\"soon\"}", current);
    check(QStringLiteral("an invalid date is dropped"), r.date.isEmpty());
    // None of these gives a usable version: an empty body, a web page, an array in place of an
    // object, a version that is a number, a word or five parts long, and an object without a
    // version.
    const QByteArray refused[] = {"",
                                  "<html>captive portal</html>",
                                  "[]",
                                  "{\"version\":2}",
                                  "{\"version\":\"two\"}",
                                  "{\"version\":\"2.0.0.0.1\"}",
                                  "{\"date\":\"2026-11-15\"}"};
    for (const QByteArray& body : refused) {
        r = parseUpdateFile(body, current);
        check(QStringLiteral("refused: %1").arg(QString::fromLatin1(body).left(40)),
              !r.ok && !r.updateAvailable && !r.message.isEmpty());
    }
    r = parseUpdateFile(QByteArray(kUpdateFileMaxBytes + 1, ' '), current);
    check(QStringLiteral("a file over 64 KB is refused"), !r.ok && !r.updateAvailable);
    return ok;
}

int runUpdateCheckSelftestMode(const CliContext&)
{
    printLine(QStringLiteral("[update-check-selftest]"));
    bool ok = true;
    // The call stands to the left of &&, so ok is read after the callbacks have run, and a failure
    // they recorded is not lost.
    ok = runUpdateCheckSelfTest([&ok](const QString& label, bool pass) { reportCheck(ok, label, pass); }) && ok;
    printLine(ok ? QStringLiteral("RESULT: PASS") : QStringLiteral("RESULT: FAIL"));
    return ok ? 0 : 1;
}

} // namespace thlm
