/*
 * Reads motor files in two formats into one kind of record, with sizes in metres and masses in
 * kilograms, and gathers sentences about what it could not use. readMotorFile checks the length,
 * drops a byte order mark and hands the text to the line reader or the XML reader. Both build one
 * motor at a time in an optional and move it to the shared result once it is finished. Faults go
 * through one ProblemList laid over the caller's list; they skip a line, a point or the rest of
 * the text, and motors already finished are kept.
 */
#include "motors/files/motor_file_reader.h"

#include <algorithm>
#include <QStringView>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace thlm {
namespace {

// Collects problem sentences up to a limit, so that a huge faulty file cannot fill memory.
class ProblemList {
public:
    explicit ProblemList(QStringList& list) : list_(list), start_(list.size()) {}
    void add(const QString& sentence)
    {
        // Counted from the size at construction, so sentences the caller already had do not use up
        // the limit. With a limit of 100, the 101st call adds the closing sentence and later ones
        // add nothing, since the difference then stays at 101.
        const qsizetype added = list_.size() - start_;
        if (added < kMotorFileMaxProblems)
            list_ << sentence;
        else if (added == kMotorFileMaxProblems)
            list_ << QStringLiteral("More than %1 problems; the rest are not listed.").arg(kMotorFileMaxProblems);
    }
    bool any() const { return list_.size() > start_; }

private:
    QStringList& list_;
    qsizetype start_;
};

std::optional<double> countingNumber(QStringView text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The fields are views into the caller's text and must not outlive it. A run of spaces or tabs
// counts as one break, so no field is empty.
std::vector<QStringView> whitespaceFields(QStringView line)
{
    std::vector<QStringView> fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !line[i].isSpace())
            ++i;
        if (i > start)
            fields.push_back(line.mid(start, i - start));
    }
    return fields;
}

MotorFileData newRecord(const QString& format, const QString& fileName)
{
    MotorFileData m;
    m.format = format;
    m.fileName = fileName;
    return m;
}

// Whether text left over after the motor cap holds anything but blank and comment lines, that is,
// whether motors were really left out.
bool holdsMoreThanComments(QStringView rest)
{
    for (QStringView line : rest.tokenize(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(u';'))
            return true;
    }
    return false;
}

// RASP text: a two-state machine over the lines, a motor open or not.
void readRasp(const QString& text, const QString& fileName, std::vector<MotorFileData>& motors, ProblemList& problems)
{
    std::optional<MotorFileData> open;
    bool pointCapHit = false;
    // The reset matters because an optional whose value was moved out still counts as holding one.
    auto closeOpen = [&] {
        if (open)
            motors.push_back(std::move(*open));
        open.reset();
    };

    int lineNumber = 0;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos <= n && int(motors.size()) < kMotorFileMaxMotors) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = QStringView(text).mid(pos, end - pos).trimmed();
        ++lineNumber;
        // A CR LF pair is one line break; taken as two it would throw off the line numbers in the
        // sentences.
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        pos = end + 1;
        auto where = [lineNumber] { return QStringLiteral("line %1").arg(lineNumber); };

        if (line.isEmpty() || line.startsWith(u';')) {
            // A blank or comment line ends a motor only once its curve is back at 0. Earlier ones,
            // such as a comment between header and first point, are passed over. The size test
            // keeps the starting point at 0 thrust from counting as the end.
            if (open && open->timeS.size() >= 2 && open->thrustN.back() == 0.0)
                closeOpen();
            continue;
        }
        const std::vector<QStringView> fields = whitespaceFields(line);
        // A third field is taken as a note only if it starts with a semicolon: "0.5 12 ;peak" is a
        // point, "0.5 12 30" is not.
        const bool pointShape = fields.size() == 2 || (fields.size() >= 3 && fields[2].startsWith(u';'));
        if (open && pointShape) {
            const auto t = countingNumber(fields[0]);
            const auto f = countingNumber(fields[1]);
            if (t && f) {
                if (open->timeS.size() > 1 && open->thrustN.back() == 0.0) {
                    problems.add(where() + QStringLiteral(
                                             ": thrust points after the curve reached 0 (a zero thrust ends the curve)"));
                } else if (*t == 0.0 && open->timeS.size() == 1) {
                    // A file point at time 0 replaces the starting point set with the header
                    // instead of adding a second one at the same time: "0 35" and "0.1 60" give
                    // times 0, 0.1 and thrusts 35, 60. A curve first given at 0.1 keeps its start
                    // at 0 thrust.
                    open->thrustN.front() = *f;
                } else if (open->timeS.size() >= size_t(kMotorFileMaxPoints)) {
                    // One sentence per motor, however many points are over the limit.
                    if (!pointCapHit)
                        problems.add(motorFilePointCapSentence(where()));
                    pointCapHit = true;
                } else {
                    open->timeS.push_back(*t);
                    open->thrustN.push_back(*f);
                }
                continue;
            }
        }
        // A line that is no point ends the open motor, whatever its last thrust, before it is
        // tried as a header.
        closeOpen();
        if (fields.size() >= 7) {
            const auto diameter = countingNumber(fields[1]);
            const auto length = countingNumber(fields[2]);
            const auto propellant = countingNumber(fields[4]);
            const auto loaded = countingNumber(fields[5]);
            if (!diameter || !length || !propellant || !loaded) {
                problems.add(where() + QStringLiteral(": the header's diameter, length or masses are not numbers"));
                continue;
            }
            MotorFileData m = newRecord(QStringLiteral("eng"), fileName);
            m.name = fields[0].toString();
            // Millimetres to metres, so 18 becomes 0.018; the masses are already in kilograms.
            m.diameterM = *diameter / 1000.0;
            m.lengthM = *length / 1000.0;
            m.delays = fields[3].toString();
            m.propellantMassKg = *propellant;
            m.loadedMassKg = *loaded;
            QStringList maker;
            for (size_t i = 6; i < fields.size(); ++i)
                maker << fields[i].toString();
            m.manufacturer = maker.join(QLatin1Char(' '));
            m.timeS = {0.0};
            m.thrustN = {0.0};
            open = std::move(m);
            pointCapHit = false;
        } else {
            problems.add(where() + QStringLiteral(": not a motor header (name, diameter mm, length mm, delays, "
                                                "propellant kg, loaded kg, maker) nor a data point"));
        }
    }
    // pos can stand one past the end, hence the min. The line that closed the last allowed motor
    // may itself have opened another; with more text left over, that half-read one is dropped.
    if (int(motors.size()) >= kMotorFileMaxMotors && holdsMoreThanComments(QStringView(text).mid(std::min(pos, n)))) {
        problems.add(QStringLiteral("The file holds more than %1 motors; the rest are left out.").arg(kMotorFileMaxMotors));
        open.reset();
    }
    // A motor still open here is kept even if its thrust never came back to 0.
    closeOpen();
}

std::optional<double> attributeNumber(const QXmlStreamAttributes& attributes, QLatin1StringView name)
{
    if (!attributes.hasAttribute(name))
        return std::nullopt;
    return countingNumber(attributes.value(name));
}

void finishRockSimMotor(MotorFileData& m)
{
    // A point adds at most one value to a column, so equal sizes mean that no point lacked it. A
    // shorter column can no longer be matched to its times and is dropped whole.
    if (m.massKg.size() != m.timeS.size())
        m.massKg.clear();
    if (m.cgFromForwardM.size() != m.timeS.size())
        m.cgFromForwardM.clear();
    // Gives the curve a start at time 0 with no thrust. The optional columns repeat their first
    // reading there, so that they stay as long as the times.
    if (!m.timeS.empty() && m.timeS.front() > 0.0) {
        m.timeS.insert(m.timeS.begin(), 0.0);
        m.thrustN.insert(m.thrustN.begin(), 0.0);
        if (!m.massKg.empty())
            m.massKg.insert(m.massKg.begin(), m.massKg.front());
        if (!m.cgFromForwardM.empty())
            m.cgFromForwardM.insert(m.cgFromForwardM.begin(), m.cgFromForwardM.front());
    }
}

// RockSim XML: engine elements carry the motor in attributes, eng-data elements its points.
void readRockSim(const QString& text, const QString& fileName, std::vector<MotorFileData>& motors,
                 ProblemList& problems)
{
    QXmlStreamReader xml(text);
    std::optional<MotorFileData> engine;
    bool pointCapHit = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1StringView("engine")) {
            const QXmlStreamAttributes a = xml.attributes();
            MotorFileData m = newRecord(QStringLiteral("rse"), fileName);
            m.name = a.value(QLatin1StringView("code")).toString();
            m.manufacturer = a.value(QLatin1StringView("mfg")).toString();
            m.delays = a.value(QLatin1StringView("delays")).toString();
            // Sizes come in millimetres and masses in grams. A missing or unreadable attribute
            // becomes 0 without a sentence here.
            m.diameterM = attributeNumber(a, QLatin1StringView("dia")).value_or(0.0) * 0.001;
            m.lengthM = attributeNumber(a, QLatin1StringView("len")).value_or(0.0) * 0.001;
            m.loadedMassKg = attributeNumber(a, QLatin1StringView("initWt")).value_or(0.0) * 0.001;
            m.propellantMassKg = attributeNumber(a, QLatin1StringView("propWt")).value_or(0.0) * 0.001;
            engine = std::move(m);
            pointCapHit = false;
        } else if (token == QXmlStreamReader::StartElement && engine && xml.name() == QLatin1StringView("eng-data")) {
            const QXmlStreamAttributes a = xml.attributes();
            const auto t = attributeNumber(a, QLatin1StringView("t"));
            const auto f = attributeNumber(a, QLatin1StringView("f"));
            if (!t || !f) {
                problems.add(QStringLiteral("%1: a data point without a time and thrust").arg(engine->name));
                continue;
            }
            if (engine->timeS.size() >= size_t(kMotorFileMaxPoints)) {
                if (!pointCapHit)
                    problems.add(motorFilePointCapSentence(engine->name));
                pointCapHit = true;
                continue;
            }
            engine->timeS.push_back(*t);
            engine->thrustN.push_back(*f);
            if (const auto mass = attributeNumber(a, QLatin1StringView("m")))
                engine->massKg.push_back(*mass * 0.001);
            if (const auto cg = attributeNumber(a, QLatin1StringView("cg")))
                engine->cgFromForwardM.push_back(*cg * 0.001);
        } else if (token == QXmlStreamReader::EndElement && engine && xml.name() == QLatin1StringView("engine")) {
            // A motor enters the result only at its closing tag, so one cut off by an XML error is
            // not returned, while those finished before it are.
            finishRockSimMotor(*engine);
            motors.push_back(std::move(*engine));
            engine.reset();
            if (int(motors.size()) >= kMotorFileMaxMotors) {
                problems.add(
                    QStringLiteral("The file holds more than %1 motors; the rest are left out.").arg(kMotorFileMaxMotors));
                return;
            }
        }
    }
    if (xml.hasError())
        problems.add(QStringLiteral("XML: %1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber()));
}

}  // namespace

std::vector<MotorFileData> readMotorFile(const QString& text, const QString& format, const QString& fileName,
                                         QStringList& problemList)
{
    std::vector<MotorFileData> motors;
    ProblemList problems(problemList);
    if (text.size() > kMotorFileMaxChars) {
        problems.add(QStringLiteral("The file is %1 characters long; a motor file may be at most %2 characters.")
                         .arg(text.size())
                         .arg(kMotorFileMaxChars));
        return motors;
    }
    // Left in place, the mark would stick to the first line of a RASP text and hide a leading
    // semicolon or become part of the motor's name.
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    if (format == QLatin1StringView("rse"))
        readRockSim(body, fileName, motors, problems);
    else
        readRasp(body, fileName, motors, problems);
    // Added only when this call has reported nothing else; otherwise the faults listed already
    // tell why the result is empty.
    if (motors.empty() && !problems.any())
        problems.add(QStringLiteral("no motor found in the file"));
    return motors;
}

}  // namespace thlm
