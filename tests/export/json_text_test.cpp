/*
 * Checks compactJsonText byte for byte against Qt's own compact writer, which serves as the
 * reference instead of stored expected text. One test compares numbers, the next strings, keys and
 * nesting, and the last the exported results of solver runs. In every comparison both writers get
 * the same QJsonObject, so a difference can come from the writing alone.
 */
#include "export/json_text.h"
#include "export/mesh_trust_json.h"
#include "export/solve_result_json.h"

#include "engine/liquid_solver.h"
#include "flowfield/euler/euler_solver_result.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace thlm;

namespace {

QByteArray qtText(const QJsonObject& o)
{
    // Compact drops the indentation and line breaks that toJson adds by default, which would make
    // a byte comparison fail.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

}  // namespace

TEST(JsonText, NumbersMatchTheQtWriterAcrossEveryMagnitude)
{
    // The fixed seed gives the same bit patterns on each run, so a failure comes back at the same
    // element.
    std::mt19937_64 random(20240614);
    QJsonArray numbers;
    // Random bit patterns cover every exponent and digit count.
    for (int i = 0; i < 200000; ++i) {
        // An exponent field of all ones yields a NaN or an infinity, so the random part can reach
        // those too.
        const std::uint64_t bits = random();
        double d;
        // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a
        // pointer cast would.
        std::memcpy(&d, &bits, sizeof d);
        numbers.append(d);
    }
    // Decimal-looking values: short digit strings at every power of ten.
    std::uniform_int_distribution<int> digits(1, 99999);
    // The range runs past both ends of double: 1e-330 underflows to zero and 1e310 overflows to
    // infinity.
    for (int e = -330; e <= 310; ++e) {
        for (int k = 0; k < 20; ++k)
            numbers.append(digits(random) * std::pow(10.0, e));
        numbers.append(std::pow(10.0, e));
    }
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; the literal becomes
    // 9007199254740992.
    for (double d : {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1e-5, 1e-4, 1e-3, 1e5, 1e6, 1e15, 1e16, 1e17, 1e21, 1e22, 123456.0,
                     1234567.0, 9007199254740993.0, std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                     std::numeric_limits<double>::epsilon(), std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        numbers.append(d);
    // These go in as 64-bit integers; the largest qint64 would lose its last digits as a double.
    for (qint64 n : {qint64(0), qint64(-1), qint64(42), std::numeric_limits<qint64>::max(),
                     std::numeric_limits<qint64>::min()})
        numbers.append(n);
    const QJsonObject o{{QStringLiteral("numbers"), numbers}};
    const QByteArray ours = compactJsonText(o);
    const QByteArray theirs = qtText(o);
    if (ours != theirs) {
        // Name the first number that differs.
        const QList<QByteArray> a = ours.split(','), b = theirs.split(',');
        // No number holds a comma, so each piece is one element, the first with the key still in
        // front of it.
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            ASSERT_EQ(a[i].toStdString(), b[i].toStdString()) << "element " << i;
        // Reached when all shared pieces agree but one text has more of them.
        FAIL() << "lengths differ";
    }
}

TEST(JsonText, StringsKeysAndNestingMatchTheQtWriter)
{
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    // The surrogate string mixes halves without a partner with one valid pair, 0xdbff 0xdc00, so
    // pairing must resume correctly after a stray half.
    const QJsonObject o{
        {QStringLiteral("controls"), controls},
        {QStringLiteral("quotes"), QStringLiteral("say \"hi\" \\ back/slash \x7f")},
        {QStringLiteral("unicode"), QStringLiteral("é 中 — ≈ 😀")},
        {QStringLiteral("lone surrogates"), QString(QChar(0xd800)) + QStringLiteral("x") + QChar(0xdc01) + QChar(0xdfff)
                                                + QChar(0xdbff) + QChar(0xdbff) + QChar(0xdc00) + QChar(0xd83d)},
        {QStringLiteral("empty"), QString()},
        // Longer than the writer's first buffer, three UTF-8 bytes a character.
        {QStringLiteral("long"), QString(100000, QChar(0x4e2d))},
        {QStringLiteral("key \"with\" escapes\n"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("null"), QJsonValue::Null},
        {QStringLiteral("empty object"), QJsonObject()},
        {QStringLiteral("empty array"), QJsonArray()},
        {QStringLiteral("nested"), QJsonObject{{QStringLiteral("b"), QJsonArray{1, QJsonArray{2.5, QJsonObject()}, "t"}},
                                               {QStringLiteral("a"), QJsonObject{{QStringLiteral("z"), 0}}}}},
    };
    EXPECT_EQ(compactJsonText(o).toStdString(), qtText(o).toStdString());
    EXPECT_EQ(compactJsonText(QJsonObject()), QByteArray("{}"));
}

TEST(JsonText, WholeResultsMatchTheQtWriter)
{
    const EngineSolveResult liquid = Solver().solve(ProjectData(), nullptr);
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.solid = exampleSolidMotorInputs();
    const EngineSolveResult solid = solveSolidMotor(project);
    // A default-constructed flow result is enough here, since the comparison is about text and not
    // about physics.
    const EulerSolverResult steady;
    for (const QJsonObject& o : {solveResultToJson(liquid), solveResultToJson(solid), meshTrustReportToJson({}),
                                 solveResultToJson(liquid, &steady)})
        EXPECT_EQ(compactJsonText(o), qtText(o));
}
