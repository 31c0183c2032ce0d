#include "app/cli/unknown_option.h"

#include "app/cli/cli_modes.h"

#include <algorithm>
#include <vector>

namespace thlm {

namespace {

// Options the window or Qt reads ("--style fusion", "-platform offscreen"); those marked take the
// next argument as their value. Qt reads its own with one hyphen or two; the window's own only as
// written.
struct WindowOption {
    const char* name;  // without its hyphens
    bool takesValue;
    bool qtOwn = true;
};
constexpr WindowOption kWindowOptions[] = {
    {"studio-demo", false, false}, {"platform", true},       {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},              {"qwindowgeometry", true}, {"qwindowtitle", true},      {"qwindowicon", true},
    {"reverse", false},            {"session", true},        {"style", true},              {"stylesheet", true},
    {"widgetcount", false},        {"display", true},        {"geometry", true},           {"nograb", false},
    {"dograb", false},             {"sync", false},          {"qmljsdebugger", false},
};

QString optionName(const QString& argument)
{
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    return equals < 0 ? argument : argument.left(equals);
}

const WindowOption* windowOption(const QString& argument)
{
    const QString name = optionName(argument);
    const bool twoHyphens = name.startsWith(QStringLiteral("--"));
    const QString bare = name.mid(twoHyphens ? 2 : 1);
    for (const WindowOption& option : kWindowOptions)
        if (bare == QLatin1String(option.name) && (option.qtOwn || twoHyphens))
            return &option;
    return nullptr;
}

const CliMode* modeOf(const QString& argument)
{
    for (const CliMode& mode : cliModeTable())
        if (mode.option == argument)
            return &mode;
    return nullptr;
}

// The edit distance of two short texts (insertions, deletions, substitutions).
int editDistance(const QString& a, const QString& b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace

QString unknownOptionIn(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A word is no option (the window takes none); "-", "--", "-h" and the like name nothing.
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        if (const WindowOption* option = windowOption(argument)) {
            if (option->takesValue && !argument.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        const CliMode* mode = modeOf(argument);
        if (!mode || mode->needsFollowingArgument)
            return argument;  // a mode needing its value lacks it here, or no mode would be chosen
    }
    return {};
}

QStringList closestModeOptions(const QString& argument)
{
    const QString given = optionName(argument).toLower();
    // Near: a few letters apart, or the given text is the start of the option or the option the
    // start of the given text.
    const int allowed = std::max<int>(2, int(given.size()) / 4);
    std::vector<std::pair<int, QString>> near;
    for (const CliMode& mode : cliModeTable()) {
        const QString option = mode.option.toLower();
        int distance = editDistance(given, option);
        if (given.size() > 3 && (option.startsWith(given) || given.startsWith(option)))
            distance = std::min(distance, 1);
        if (distance <= allowed &&
            std::none_of(near.begin(), near.end(), [&](const auto& entry) { return entry.second == mode.option; }))
            near.emplace_back(distance, mode.option);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList closest;
    for (const auto& entry : near) {
        if (closest.size() == 3)
            break;
        closest << entry.second;
    }
    return closest;
}

QString unknownOptionSentence(const QString& argument)
{
    if (const CliMode* mode = modeOf(argument); mode && mode->needsFollowingArgument)
        return QStringLiteral("%1 needs a folder after it.").arg(argument);
    QString sentence = QStringLiteral("%1 is not an option of this program.").arg(argument);
    const QStringList closest = closestModeOptions(argument);
    if (!closest.isEmpty())
        sentence += QStringLiteral(" The closest %1 %2.")
                        .arg(closest.size() == 1 ? QStringLiteral("mode is") : QStringLiteral("modes are"),
                             closest.join(QStringLiteral(", ")));
    return sentence + QStringLiteral(" The modes are listed in the README.");
}

} // namespace thlm
