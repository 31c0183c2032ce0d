#include "app/modekit/cli_options.h"

#include <cmath>

namespace thlm {
namespace {

const QString kMissing = QStringLiteral("<missing>");

QString rangeError(const QString& option, const QString& value, const QString& minimum, const QString& maximum)
{
    return QStringLiteral("invalid %1 '%2' (need %3..%4)").arg(option, value, minimum, maximum);
}

} // namespace

bool hasOption(const QStringList& arguments, const QString& option)
{
    return arguments.contains(option, Qt::CaseSensitive);
}

QString pathOptionValue(const QStringList& arguments, const QString& option)
{
    const QString value = optionValue(arguments, option, QString());
    return value.startsWith(QLatin1String("--")) ? QString() : value;
}

QString optionValue(const QStringList& arguments, const QString& option, const QString& defaultValue)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size())
        return defaultValue;
    return arguments.at(at + 1);
}

double parseRangedOption(const QStringList& arguments, QString& error, const QString& option, double defaultValue,
                         double minimum, double maximum)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0)
        return defaultValue;
    const auto bound = [](double value) { return QStringLiteral("%1").arg(value, 0, 'g', -1); };
    if (at + 1 >= arguments.size()) {
        error = rangeError(option, kMissing, bound(minimum), bound(maximum));
        return 0.0;
    }
    const QString& text = arguments.at(at + 1);
    bool read = false;
    const double value = text.toDouble(&read);
    if (read && std::isfinite(value) && value >= minimum && value <= maximum)
        return value;
    error = rangeError(option, text, bound(minimum), bound(maximum));
    return read ? value : 0.0;
}

std::int64_t parseRangedOption(const QStringList& arguments, QString& error, const QString& option,
                               std::int64_t defaultValue, std::int64_t minimum, std::int64_t maximum)
{
    const qsizetype at = arguments.indexOf(option);
    if (at < 0)
        return defaultValue;
    if (at + 1 >= arguments.size()) {
        error = rangeError(option, kMissing, QString::number(minimum), QString::number(maximum));
        return 0;
    }
    const QString& text = arguments.at(at + 1);
    bool read = false;
    qlonglong value = text.toLongLong(&read, 10);
    if (!read) {
        // A count may be written as the ladders read theirs ("2e8", "1.5e6") when it is whole.
        bool number = false;
        const double given = text.toDouble(&number);
        if (number && std::isfinite(given) && given == std::floor(given) && std::fabs(given) <= 9.0e18) {
            value = static_cast<qlonglong>(given);
            read = true;
        }
    }
    if (read && value >= minimum && value <= maximum)
        return value;
    error = rangeError(option, text, QString::number(minimum), QString::number(maximum));
    return read ? value : 0;
}

} // namespace thlm
