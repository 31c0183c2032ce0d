/*
 * Turns a kept wind-tunnel study into a JSON object and back. Tables that pair a key with a way to
 * reach its member drive both directions, so the writer and the reader share one set of keys and a
 * new row serves both. Reading goes in passes: it reports wrong keys and types, fills a fresh
 * study with fallbacks for whatever is missing or mistyped, then reads the vehicle, the settings
 * and the history under rules of their own. Problems are appended to the caller's list and do not
 * stop the read; a value that is not an object does.
 */
#include "project/wind_tunnel_study.h"

#include "project/json_member_readers.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>
#include <functional>
#include <limits>

namespace thlm {

namespace {

// Pairs a JSON key with a pointer to member, so one loop can read or write study.*member for a
// whole table.
template <typename Record, typename Value>
struct Member {
    const char* key;
    Value Record::*member;
};

using TextMember = Member<WindTunnelStudy, QString>;
using NumberMember = Member<WindTunnelStudy, double>;
using FlagMember = Member<WindTunnelStudy, bool>;

// The study's plain members; "cells", "iterations", "xcpM" and the four objects have rules of their own.
const TextMember kTexts[] = {
    {"id", &WindTunnelStudy::id},
    {"name", &WindTunnelStudy::name},
    {"shapeKey", &WindTunnelStudy::shapeKey},
    {"model", &WindTunnelStudy::model},
    {"mesh", &WindTunnelStudy::mesh},
    {"limits", &WindTunnelStudy::limits},
    {"solvedAtUtc", &WindTunnelStudy::solvedAtUtc},
    {"appVersion", &WindTunnelStudy::appVersion},
    {"buildCommit", &WindTunnelStudy::buildCommit},
    {"sourceDigest", &WindTunnelStudy::sourceDigest},
    {"sourceNote", &WindTunnelStudy::sourceNote},
};

// A number missing from the file reads as 0.0 without a problem.
const NumberMember kNumbers[] = {
    {"mach", &WindTunnelStudy::mach},
    {"alphaDeg", &WindTunnelStudy::alphaDeg},
    {"pressurePa", &WindTunnelStudy::pressurePa},
    {"temperatureK", &WindTunnelStudy::temperatureK},
    {"momentReferenceXM", &WindTunnelStudy::momentReferenceXM},
    {"updateRms", &WindTunnelStudy::updateRms},
    {"cn", &WindTunnelStudy::cn},
    {"ca", &WindTunnelStudy::ca},
    {"caFriction", &WindTunnelStudy::caFriction},
    {"cm", &WindTunnelStudy::cm},
    {"referenceAreaM2", &WindTunnelStudy::referenceAreaM2},
    {"referenceLengthM", &WindTunnelStudy::referenceLengthM},
    {"launchAltitudeM", &WindTunnelStudy::launchAltitudeM},
};

// A flag added here must also join the literal set of flags in acceptedStudyMember, or the reader
// stores it and still reports its key as unknown.
const FlagMember kFlags[] = {
    {"sting", &WindTunnelStudy::sting},
    {"converged", &WindTunnelStudy::converged},
};

// Texts written only when not empty.
const QSet<QString>& optionalTexts()
{
    // Leaving these out when empty loses nothing: the reader gives an empty text for a missing
    // key.
    static const QSet<QString> keys{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("sourceDigest"),
                                    QStringLiteral("sourceNote")};
    return keys;
}

// A settings value reached through its record; the jet's values sit one record further in.
template <typename Record, typename Value>
struct Access {
    const char* key;
    // Returns a reference into the record, so the same function serves for storing and for
    // fetching.
    Value& (*in)(Record&);
};

// The list a setting stands in decides the JSON type it accepts: a number for wholes and numbers,
// a boolean for flags.
template <typename Record>
struct SettingsTable {
    std::vector<Access<Record, qint32>> wholes;
    std::vector<Access<Record, double>> numbers;
    std::vector<Access<Record, bool>> flags;
};

// The parentheses around r.name make decltype(auto) a reference; without them the lambda would
// return a copy and not convert to the pointer type in Access. The key is the member's own name,
// so renaming a member changes the stored format.
#define THLM_SETTING(Record, name) {#name, [](Record& r) -> decltype(auto) { return (r.name); }}
// The key is given apart from the member because the jet's values are stored flat beside the
// others: "jetGamma" reaches r.jet.gamma.
#define THLM_JET_SETTING(key, name) {key, [](aero3d::FlowSettings& r) -> decltype(auto) { return (r.jet.name); }}

const SettingsTable<aero3d::MeshSettings>& meshTable()
{
    using M = aero3d::MeshSettings;
    // The three brace groups follow the order of SettingsTable: wholes, numbers, flags.
    static const SettingsTable<M> table{
        {THLM_SETTING(M, bodyColumns),
         THLM_SETTING(M, aheadColumns),
         THLM_SETTING(M, wakeColumns),
         THLM_SETTING(M, radialCells),
         THLM_SETTING(M, finSpanCells),
         THLM_SETTING(M, wakeRadialCells),
         THLM_SETTING(M, azimuthalCells)},
        {THLM_SETTING(M, aheadLengths),
         THLM_SETTING(M, wakeLengths),
         THLM_SETTING(M, farRadiusLengths),
         THLM_SETTING(M, firstCellM),
         THLM_SETTING(M, finFirstAngleRad),
         THLM_SETTING(M, nozzleExitRadiusM)},
        {THLM_SETTING(M, finInPitchPlane)}};
    return table;
}

// Here "jet" is a boolean that reaches jet.on, not a nested object.
const SettingsTable<aero3d::FlowSettings>& flowTable()
{
    using F = aero3d::FlowSettings;
    static const SettingsTable<F> table{
        {THLM_SETTING(F, firstOrderIterations),
         THLM_SETTING(F, maxIterations),
         THLM_SETTING(F, sweeps)},
        {THLM_SETTING(F, freeStreamTurbulenceRatio),
         THLM_SETTING(F, pitchRateRadS),
         THLM_SETTING(F, tolerance),
         THLM_SETTING(F, cfl),
         THLM_SETTING(F, freezeLimiterBelow),
         THLM_JET_SETTING("jetPressurePa", exitPressurePa),
         THLM_JET_SETTING("jetTemperatureK", exitTemperatureK),
         THLM_JET_SETTING("jetVelocityMS", exitVelocityMS),
         THLM_JET_SETTING("jetGamma", gamma),
         THLM_JET_SETTING("jetGasConstantJKgK", gasConstantJKgK)},
        {THLM_SETTING(F, secondOrder), THLM_JET_SETTING("jet", on)}};
    return table;
}

#undef THLM_SETTING
#undef THLM_JET_SETTING

// Whether a key of the study object holds a value of its type; unknown keys hold none.
bool acceptedStudyMember(const QString& key, const QJsonValue& value)
{
    // Built once from kNumbers, so a new row there is accepted without a change here; the three
    // keys named outright are the ones that table leaves out.
    static const QSet<QString> numbers = [] {
        QSet<QString> set{QStringLiteral("cells"), QStringLiteral("iterations"), QStringLiteral("xcpM")};
        for (const auto& n : kNumbers)
            set.insert(QLatin1String(n.key));
        return set;
    }();
    static const QSet<QString> texts = [] {
        QSet<QString> set;
        for (const auto& t : kTexts)
            set.insert(QLatin1String(t.key));
        return set;
    }();
    static const QSet<QString> flags{QStringLiteral("sting"), QStringLiteral("converged")};
    static const QSet<QString> objects{QStringLiteral("vehicle"), QStringLiteral("meshSettings"),
                                       QStringLiteral("flowSettings"), QStringLiteral("history")};
    // Null passes for "xcpM" because the writer stores null for a centre of pressure that is not
    // finite.
    if (numbers.contains(key))
        return value.isDouble() || (key == QLatin1String("xcpM") && value.isNull());
    if (texts.contains(key))
        return value.isString();
    if (flags.contains(key))
        return value.isBool();
    if (objects.contains(key))
        return value.isObject();
    return false;
}

// A number truncated toward zero, held within the 64-bit range (JSON numbers are finite).
qint64 truncatedInt64(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double v = std::trunc(value.toDouble());
    constexpr double kLimit = 9223372036854774784.0;  // the largest double below 2^63
    // Casting a double outside the 64-bit range is undefined behaviour, so both ends are caught
    // before the cast: 1e19 gives the maximum, while -2.7 has become -2 and passes through. The
    // negated comparison would send a NaN here too.
    if (!(v >= -kLimit))
        return std::numeric_limits<qint64>::min();
    if (!(v <= kLimit))
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(v);
}

qint32 wholeOrZero(const QJsonValue& value)
{
    // Whatever jsonWholeInt32 may leave in whole when it refuses a value is dropped in favour of
    // 0.
    qint32 whole = 0;
    return jsonWholeInt32(value, whole) ? whole : 0;
}

// Reads the settings object under key into settings; true when none of its keys is missing.
template <typename Record>
bool readStudySettings(const QJsonObject& study, const QString& key, const QString& path,
                       const SettingsTable<Record>& table, Record& settings, QList<QString>& problems)
{
    const QJsonObject object = study.value(key).toObject();
    // The first pass follows the keys present and stores or reports each; the second follows the
    // table and finds the absent ones. A setting that is not stored keeps the value it had on
    // entry.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        bool stored = false;
        for (const auto& w : table.wholes) {
            if (it.key() == QLatin1String(w.key) && it->isDouble()) {
                w.in(settings) = wholeOrZero(*it);
                stored = true;
            }
        }
        for (const auto& n : table.numbers) {
            if (it.key() == QLatin1String(n.key) && it->isDouble()) {
                n.in(settings) = it->toDouble();
                stored = true;
            }
        }
        for (const auto& f : table.flags) {
            if (it.key() == QLatin1String(f.key) && it->isBool()) {
                f.in(settings) = it->toBool();
                stored = true;
            }
        }
        if (!stored)
            problems.append(QStringLiteral("%1.%2.%3: unknown key or wrong type").arg(path, key, it.key()));
    }
    // Presence alone counts here. A key of the wrong type was reported above and does not clear
    // complete.
    bool complete = true;
    auto requireKey = [&](const char* name) {
        if (!object.contains(QLatin1String(name))) {
            problems.append(QStringLiteral("%1.%2.%3: missing").arg(path, key, QLatin1String(name)));
            complete = false;
        }
    };
    for (const auto& w : table.wholes)
        requireKey(w.key);
    for (const auto& n : table.numbers)
        requireKey(n.key);
    for (const auto& f : table.flags)
        requireKey(f.key);
    return complete;
}

// Writes each row whatever its value, because the reader treats an absent setting as a problem.
template <typename Record>
QJsonObject settingsToJson(const SettingsTable<Record>& table, const Record& stored)
{
    Record settings = stored;  // the accessors reach through a writable record
    QJsonObject object;
    for (const auto& w : table.wholes)
        object.insert(QLatin1String(w.key), w.in(settings));
    for (const auto& n : table.numbers)
        object.insert(QLatin1String(n.key), n.in(settings));
    for (const auto& f : table.flags)
        object.insert(QLatin1String(f.key), f.in(settings));
    return object;
}

// The whole history, or nothing: false at the first pair that does not pass.
bool readHistory(const QJsonObject& history, WindTunnelHistory& out)
{
    // A missing key gives an undefined value, which fails the array test below.
    const QJsonValue iteration = history.value(QStringLiteral("iteration"));
    const QJsonValue rms = history.value(QStringLiteral("updateRms"));
    if (!iteration.isArray() || !rms.isArray())
        return false;
    const QJsonArray iterations = iteration.toArray();
    const QJsonArray values = rms.toArray();
    if (iterations.isEmpty() || iterations.size() != values.size())
        return false;
    qint32 previous = 0;
    for (qsizetype i = 0; i < iterations.size(); ++i) {
        qint32 number = 0;
        const QJsonValue value = values.at(i);
        // Starting previous at 0 and asking for a strict rise rules out zero, negative and
        // repeated iterations. With 10, 20, 20 the third entry fails as 20 <= 20.
        if (!jsonWholeInt32(iterations.at(i), number) || number <= 0 || number <= previous || !value.isDouble() ||
            !std::isfinite(value.toDouble()) || value.toDouble() < 0.0)
            return false;
        // Pairs stored before a failure stay in out, so the caller has to reset it when this
        // function returns false.
        out.iteration.push_back(number);
        out.updateRms.push_back(value.toDouble());
        previous = number;
    }
    return true;
}

// Equal lengths let the writer index both lists by the size of the first; an empty history is left
// out because the reader refuses empty lists.
bool historyWritten(const WindTunnelHistory& history)
{
    return !history.iteration.empty() && history.iteration.size() == history.updateRms.size();
}

}  // namespace

// The vehicle, the settings and the history are optional: their keys are absent unless the study
// says it holds them, and the reader accepts their absence.
QJsonObject windTunnelStudyToJson(const WindTunnelStudy& study)
{
    QJsonObject object;
    for (const auto& t : kTexts) {
        const QString& text = study.*t.member;
        if (!optionalTexts().contains(QLatin1String(t.key)) || !text.isEmpty())
            object.insert(QLatin1String(t.key), text);
    }
    for (const auto& n : kNumbers)
        object.insert(QLatin1String(n.key), study.*n.member);
    for (const auto& f : kFlags)
        object.insert(QLatin1String(f.key), study.*f.member);
    // JSON numbers are doubles, which hold whole counts exactly up to 2^53; the reader goes back
    // through truncatedInt64.
    object.insert(QStringLiteral("cells"), double(study.cells));
    object.insert(QStringLiteral("iterations"), study.iterations);
    // JSON has no NaN or infinity. Either is written as null, which reads back as NaN.
    object.insert(QStringLiteral("xcpM"), std::isfinite(study.xcpM) ? QJsonValue(study.xcpM) : QJsonValue());
    if (study.vehicleRecorded)
        object.insert(QStringLiteral("vehicle"), vehicleInputsToJson(study.vehicle));
    // Both objects are written under one flag because the reader reports one without the other.
    if (study.settingsKnown) {
        object.insert(QStringLiteral("meshSettings"), settingsToJson(meshTable(), study.meshSettings));
        object.insert(QStringLiteral("flowSettings"), settingsToJson(flowTable(), study.flowSettings));
    }
    if (historyWritten(study.history)) {
        QJsonArray iterations;
        QJsonArray values;
        for (size_t i = 0; i < study.history.iteration.size(); ++i) {
            iterations.append(study.history.iteration[i]);
            values.append(study.history.updateRms[i]);
        }
        object.insert(QStringLiteral("history"), QJsonObject{{QStringLiteral("iteration"), iterations},
                                                             {QStringLiteral("updateRms"), values}});
    }
    return object;
}

bool windTunnelStudyFromJson(const QJsonValue& value, qsizetype index, WindTunnelStudy& out,
                             QList<QString>& problems)
{
    const QString path = jsonElementPath(QStringLiteral("flight.windTunnelStudies"), index);
    if (!value.isObject()) {
        problems.append(QStringLiteral("%1: must be an object").arg(path));
        return false;
    }
    const QJsonObject object = value.toObject();
    // This pass reports and stores nothing. The reads below test each type again and fall back, so
    // a mistyped member is both reported and replaced.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!acceptedStudyMember(it.key(), *it))
            problems.append(QStringLiteral("%1.%2: unknown key or wrong type").arg(path, it.key()));
    }

    // Filled apart from out, which stays untouched on the early return above and is replaced whole
    // at the end.
    WindTunnelStudy study;
    for (const auto& t : kTexts) {
        const QJsonValue v = object.value(QLatin1String(t.key));
        study.*t.member = v.isString() ? v.toString() : QString();
    }
    for (const auto& n : kNumbers) {
        const QJsonValue v = object.value(QLatin1String(n.key));
        study.*n.member = v.isDouble() ? v.toDouble() : 0.0;
    }
    for (const auto& f : kFlags) {
        const QJsonValue v = object.value(QLatin1String(f.key));
        study.*f.member = v.isBool() && v.toBool();
    }
    study.cells = truncatedInt64(object.value(QStringLiteral("cells")));
    study.iterations = wholeOrZero(object.value(QStringLiteral("iterations")));
    const QJsonValue xcp = object.value(QStringLiteral("xcpM"));
    // Missing, null and mistyped all become NaN, so a value of 0.0 can only come from a stored
    // number.
    study.xcpM = xcp.isDouble() ? xcp.toDouble() : std::numeric_limits<double>::quiet_NaN();

    const QJsonValue vehicle = object.value(QStringLiteral("vehicle"));
    if (vehicle.isObject()) {
        study.vehicleRecorded = true;
        study.vehicle = vehicleInputsFromJson(vehicle);
        // The vehicle's problems move to the study's list with the study's path in front, then
        // leave the vehicle so that they are held once.
        for (const QString& problem : study.vehicle.problems)
            problems.append(QStringLiteral("%1.vehicle: %2").arg(path, problem));
        study.vehicle.problems.clear();
    }

    const QString meshKey = QStringLiteral("meshSettings");
    const QString flowKey = QStringLiteral("flowSettings");
    const bool hasMesh = object.contains(meshKey);
    const bool hasFlow = object.contains(flowKey);
    // Neither object is read unless both are objects. With both keys absent nothing is reported
    // and settingsKnown stays false; with both present but one mistyped, the first pass has
    // already reported it.
    if (object.value(meshKey).isObject() && object.value(flowKey).isObject()) {
        // The two results are kept in variables rather than joined in one && expression, which
        // would skip the flow settings, and their problems, after an incomplete mesh.
        const bool meshComplete =
            readStudySettings(object, meshKey, path, meshTable(), study.meshSettings, problems);
        const bool flowComplete =
            readStudySettings(object, flowKey, path, flowTable(), study.flowSettings, problems);
        // One absent setting is enough to leave this false. The values read stay in the study, but
        // the writer then leaves both objects out.
        study.settingsKnown = meshComplete && flowComplete;
    } else if (hasMesh != hasFlow) {
        problems.append(QStringLiteral("%1: meshSettings and flowSettings come together").arg(path));
    }

    const QJsonValue history = object.value(QStringLiteral("history"));
    if (history.isObject()) {
        const QJsonObject h = history.toObject();
        for (auto it = h.constBegin(); it != h.constEnd(); ++it) {
            const bool known = it.key() == QLatin1String("iteration") || it.key() == QLatin1String("updateRms");
            if (!known || !it->isArray())
                problems.append(QStringLiteral("%1.history.%2: unknown key or wrong type").arg(path, it.key()));
        }
        if (!readHistory(h, study.history)) {
            problems.append(QStringLiteral("%1.history: needs iteration and updateRms as two lists of one length, "
                                           "whole increasing iteration numbers and RMS values of 0 or more")
                                .arg(path));
            // Drops the pairs readHistory stored before it failed, so a history is kept whole or
            // not at all.
            study.history = WindTunnelHistory{};
        }
    }

    // A missing model has become an empty text and is reported here, unlike the other texts. The
    // study keeps whatever text it was given.
    if (study.model != QLatin1String("inviscid") && study.model != QLatin1String("laminar") &&
        study.model != QLatin1String("turbulent"))
        problems.append(QStringLiteral("%1.model: must be inviscid, laminar or turbulent").arg(path));

    out = std::move(study);
    return true;
}

}  // namespace thlm
