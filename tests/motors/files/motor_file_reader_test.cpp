/*
 * Checks that readMotorFile turns RASP "eng" and RockSim "rse" text into motor records in SI
 * units, and lists what it could not use as problem sentences. A fault in one line or engine does
 * not throw away the motors already read, so most cases check both the returned motors and the
 * list. The later tests cover the caps on text, points, motors and problems, and then random input
 * for both formats.
 */
#include "motors/files/motor_file_reader.h"
#include "tests/motors/files/fixture_text.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace thlm {
namespace {

using test::fixtureText;

// Fixes the format and file name for the RASP cases. Tests that compare the problems pass an empty
// list or clear it first, so that sentences of an earlier call are not counted.
std::vector<MotorFileData> readEng(const QString& text, QStringList& problems)
{
    return readMotorFile(text, QStringLiteral("eng"), QStringLiteral("test.eng"), problems);
}

TEST(RaspReader, FixtureWithCommentsCrlfAndTwoMotors)
{
    QStringList problems;
    const auto motors = readEng(fixtureText("two_motors.eng"), problems);
    // Stops the test here if the count is wrong, because motors[0] and motors[1] are indexed
    // below.
    ASSERT_EQ(motors.size(), 2u);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

    const MotorFileData& h = motors[0];
    EXPECT_EQ(h.format, "eng");
    EXPECT_EQ(h.fileName, "test.eng");
    EXPECT_EQ(h.name, "H100");
    EXPECT_EQ(h.manufacturer, "Hobby Rocket Works");
    EXPECT_EQ(h.delays, "6-10-14");
    // The header gives lengths in millimetres and masses in kilograms, so only the lengths are
    // scaled.
    EXPECT_DOUBLE_EQ(h.diameterM, 0.029);
    EXPECT_DOUBLE_EQ(h.lengthM, 0.18);
    EXPECT_DOUBLE_EQ(h.propellantMassKg, 0.094);
    EXPECT_DOUBLE_EQ(h.loadedMassKg, 0.196);
    EXPECT_EQ(h.timeS, (std::vector<double>{0.0, 0.01, 0.1, 0.8, 1.0}));
    EXPECT_EQ(h.thrustN, (std::vector<double>{0.0, 80.0, 120.0, 110.5, 0.0}));
    EXPECT_TRUE(h.massKg.empty());
    // motorFileProblems is a second check, made on the finished record and separate from the
    // problems found while reading.
    EXPECT_TRUE(motorFileProblems(h).isEmpty());

    const MotorFileData& i = motors[1];
    EXPECT_EQ(i.name, "I200");
    EXPECT_EQ(i.delays, "P");
    // "0 12.5" right after the header gives the implied start its thrust.
    EXPECT_EQ(i.timeS, (std::vector<double>{0.0, 0.5, 1.2}));
    EXPECT_EQ(i.thrustN, (std::vector<double>{12.5, 220.0, 0.0}));
    EXPECT_TRUE(motorFileProblems(i).isEmpty());
}

TEST(RaspReader, StateMachineCases)
{
    struct Case {
        const char* what;
        const char* text;
        size_t motors;
        QStringList problems;
    };
    const Case cases[] = {
        {"second header closes the first", "A 10 50 P 0.01 0.02 X\n0.5 5\n1 0\nB 10 50 P 0.01 0.02 X\n0.5 5\n1 0\n", 2,
         {}},
        {"point after zero", "A 10 50 P 0.01 0.02 X\n0.5 5\n1 0\n1.5 3\n", 1,
         {"line 4: thrust points after the curve reached 0 (a zero thrust ends the curve)"}},
        {"glued comment is no point", "A 10 50 P 0.01 0.02 X\n0.5 5;c\n", 1,
         {"line 2: not a motor header (name, diameter mm, length mm, delays, propellant kg, loaded kg, maker) nor a "
          "data point"}},
        {"bad header numbers", "A ten 50 P 0.01 0.02 X\n", 0,
         {"line 1: the header's diameter, length or masses are not numbers"}},
        {"empty", "", 0, {"no motor found in the file"}},
        {"comments only", "; one\r; two\r\n", 0, {"no motor found in the file"}},
        {"a six-field header", "A 10 50 P 0.01 0.02\n", 0,
         {"line 1: not a motor header (name, diameter mm, length mm, delays, propellant kg, loaded kg, maker) nor a "
          "data point"}},
        {"unfinished motor stays open over a separator", "A 10 50 P 0.01 0.02 X\n0.5 5\n;\n\n1 0\n", 1, {}},
        {"exponents and signs", "A 1.0e1 5E1 0-3-5 1e-2 +0.02 X\n0.5 5e0\n1 0\n", 1, {}},
        {"old Mac line ends", "; x\rA 10 50 P 0.01 0.02 X\r0.5 5\rbad\r", 1,
         {"line 4: not a motor header (name, diameter mm, length mm, delays, propellant kg, loaded kg, maker) nor a "
          "data point"}},
    };
    for (const Case& c : cases) {
        QStringList problems;
        const auto motors = readEng(QString::fromUtf8(c.text), problems);
        EXPECT_EQ(motors.size(), c.motors) << c.what;
        EXPECT_EQ(problems, c.problems) << c.what;
    }

    // The problems of the calls below are collected but not compared; these checks look at the
    // values behind the counts in the table.
    QStringList problems;
    auto motors = readEng("A 10 50 P 0.01 0.02 X\n0.5 5\n;\n\n1 0\n", problems);
    EXPECT_EQ(motors[0].timeS, (std::vector<double>{0, 0.5, 1}));  // the points after the separator join it
    motors = readEng("A 1.0e1 5E1 0-3-5 1e-2 +0.02 X\n0.5 5e0\n1 0\n", problems);
    // 1.0e1 mm is 10 mm, or 0.01 m. The delays "0-3-5" stay text although they start like a
    // number.
    EXPECT_DOUBLE_EQ(motors[0].diameterM, 0.01);
    EXPECT_DOUBLE_EQ(motors[0].loadedMassKg, 0.02);
    EXPECT_EQ(motors[0].delays, "0-3-5");
    motors = readEng("A 10 50 P 0.01 0.02 X\n0 0\n", problems);
    ASSERT_EQ(motors.size(), 1u);
    EXPECT_EQ(motors[0].timeS.size(), 1u);  // "0 0" leaves the single starting point

    // The point at 1.5 s is reported in the table above; here it must also be missing from the
    // curve, even with a separator after it.
    motors = readEng("A 10 50 P 0.01 0.02 X\n0.5 5\n1 0\n1.5 3\n;\n", problems);
    EXPECT_EQ(motors[0].timeS, (std::vector<double>{0, 0.5, 1}));  // the curve up to its zero
}

TEST(RaspReader, ByteOrderMarkIsIgnored)
{
    const QString text = fixtureText("two_motors.eng");
    QStringList p1, p2;
    const auto plain = readEng(text, p1);
    const auto marked = readEng(QChar(0xFEFF) + text, p2);
    ASSERT_EQ(marked.size(), 2u);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(marked[0].name, plain[0].name);
    // Equal lists show that the mark does not turn the first line into a faulty one.
    EXPECT_EQ(p1, p2);
}

TEST(RockSimReader, MassAndCentreOfGravityColumns)
{
    QStringList problems;
    const auto motors = readMotorFile(fixtureText("motors.rse"), "rse", "motors.rse", problems);
    ASSERT_EQ(motors.size(), 2u);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

    const MotorFileData& g = motors[0];
    EXPECT_EQ(g.format, "rse");
    EXPECT_EQ(g.name, "G40");
    EXPECT_EQ(g.manufacturer, "Acme");
    EXPECT_EQ(g.delays, "4,7");
    EXPECT_DOUBLE_EQ(g.diameterM, 0.029);
    EXPECT_DOUBLE_EQ(g.loadedMassKg, 0.125);
    EXPECT_DOUBLE_EQ(g.propellantMassKg, 0.0625);
    // The first time 0.05 s gets an implied 0 s, 0 N in front, the columns their first value.
    EXPECT_EQ(g.timeS, (std::vector<double>{0.0, 0.05, 0.4, 1.0, 1.3}));
    EXPECT_EQ(g.thrustN, (std::vector<double>{0.0, 30.0, 45.0, 40.0, 0.0}));
    ASSERT_EQ(g.massKg.size(), 5u);
    EXPECT_DOUBLE_EQ(g.massKg[0], 0.125);
    // The column ends at the loaded mass less the propellant: 0.125 - 0.0625 = 0.0625 kg.
    EXPECT_DOUBLE_EQ(g.massKg[4], 0.0625);
    ASSERT_EQ(g.cgFromForwardM.size(), 5u);
    EXPECT_DOUBLE_EQ(g.cgFromForwardM[0], 0.062);
    EXPECT_TRUE(motorFileProblems(g).isEmpty());

    // One point without m and cg: no mass or centre-of-gravity column at all.
    const MotorFileData& f = motors[1];
    EXPECT_EQ(f.timeS.size(), 3u);
    EXPECT_TRUE(f.massKg.empty());
    EXPECT_TRUE(f.cgFromForwardM.empty());
}

TEST(RockSimReader, TruncatedDocumentKeepsCompletedEngines)
{
    const QString text = fixtureText("motors.rse");
    // This point belongs to the second engine, so the cut leaves that engine unfinished and the
    // first one whole.
    const qsizetype cut = text.indexOf("<eng-data t=\"0.5\"");
    // indexOf gives -1 when the text is not found, and left() with a negative length returns the
    // whole string, so nothing would be cut.
    ASSERT_GT(cut, 0);
    QStringList problems;
    const auto motors = readMotorFile(text.left(cut), "rse", "x.rse", problems);
    ASSERT_EQ(motors.size(), 1u);
    EXPECT_EQ(motors[0].name, "G40");
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith("XML: ")) << problems[0].toStdString();

    problems.clear();
    // The time "x" is not a number. The sentence starts with the engine's code, since XML input is
    // reported by engine and not by line.
    readMotorFile("<engine code=\"Z\"><eng-data t=\"x\" f=\"1\"/></engine>", "rse", "z.rse", problems);
    EXPECT_EQ(problems, QStringList{"Z: a data point without a time and thrust"});

    // Files saved with a Latin-1 declaration and Windows line ends: the text is already decoded.
    problems.clear();
    // The declaration names Latin-1, but the argument is already a QString. The accented letter in
    // the maker's name must survive, so the declared encoding must not be applied again. Numbers
    // with a bare trailing point, such as "18.", are read as well.
    const auto latin = readMotorFile(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                                       "<engine-database><engine-list>\r\n<engine code=\"B6\" "
                                                       "mfg=\"Fabricación\" dia=\"18.\" len=\"70.\" initWt=\"20.\" "
                                                       "propWt=\"6.\">\r\n<data><eng-data t=\"0.\" f=\"0.\"/>\r\n"
                                                       "<eng-data t=\"0.2\" f=\"12.\"/><eng-data t=\"0.8\" f=\"0.\"/>"
                                                       "</data></engine></engine-list></engine-database>\r\n"),
                                     "rse", "b.rse", problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    ASSERT_EQ(latin.size(), 1u);
    EXPECT_EQ(latin[0].manufacturer, QString::fromUtf8("Fabricación"));
    EXPECT_TRUE(motorFileProblems(latin[0]).isEmpty());
}

TEST(MotorFileReaderLimits, OversizedFilesAndCurvesAreRefused)
{
    QStringList problems;
    // One character over the limit. The text is a single comment line, so only its length can
    // bring the refusal about.
    const QString huge(kMotorFileMaxChars + 1, QLatin1Char(';'));
    EXPECT_TRUE(readEng(huge, problems).empty());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("a motor file may be at most")) << problems[0].toStdString();

    QString text = "A 10 50 P 0.01 0.02 X\n";
    // The first time is 0.001 s, so the reader adds a starting point at 0 s, and that point counts
    // towards the cap. Of the cap + 10 points written, cap - 1 fit and 11 are left out, yet only
    // one sentence reports them.
    for (int i = 1; i <= kMotorFileMaxPoints + 10; ++i)
        text += QStringLiteral("%1 5\n").arg(i * 0.001);
    problems.clear();
    const auto motors = readEng(text, problems);
    ASSERT_EQ(motors.size(), 1u);
    EXPECT_EQ(motors[0].timeS.size(), size_t(kMotorFileMaxPoints));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("more than 100000 points")) << problems[0].toStdString();

    // The motor cap speaks only when motors were really left out, not for a trailing blank line.
    QString full;
    // Each motor is a header, one point and a closing zero, so the last one is complete when the
    // cap is reached.
    for (int i = 0; i < kMotorFileMaxMotors; ++i)
        full += QStringLiteral("M%1 10 50 P 0.01 0.02 X\n0.1 5\n0.2 0\n").arg(i);
    problems.clear();
    EXPECT_EQ(readEng(full + "\n; end\n\n", problems).size(), size_t(kMotorFileMaxMotors));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(' ').toStdString();
    problems.clear();
    // The extra motor has three lines but adds a single problem, and the motors up to the cap are
    // kept.
    EXPECT_EQ(readEng(full + "Extra 10 50 P 0.01 0.02 X\n0.1 5\n0.2 0\n", problems).size(), size_t(kMotorFileMaxMotors));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("more than 1000 motors")) << problems[0].toStdString();

    // A file of nothing but faulty lines lists a bounded number of sentences.
    problems.clear();
    readEng(QString("x\n").repeated(5000), problems);
    // The list can hold one entry more than the constant, so 5000 faulty lines give
    // kMotorFileMaxProblems + 1.
    EXPECT_EQ(problems.size(), kMotorFileMaxProblems + 1);
}

TEST(MotorFileReaderFuzz, RandomAndTruncatedInputReturns)
{
    // A fixed seed repeats the same random inputs in each run.
    QRandomGenerator rng(1234);
    const QString fixtures[] = {fixtureText("two_motors.eng"), fixtureText("motors.rse")};
    for (const QString& text : fixtures) {
        for (qsizetype cut = 0; cut <= text.size(); cut += 3) {
            // Each text goes through both readers, so the XML reader also meets RASP lines and the
            // RASP reader XML.
            for (const char* format : {"eng", "rse"}) {
                QStringList problems;
                // Nothing is checked on the result: a cut text may be valid or not, and the call
                // only has to return.
                readMotorFile(text.left(cut), format, "f", problems);
            }
        }
    }
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes(int(rng.bounded(2000)), '\0');
        for (char& b : bytes)
            b = char(rng.bounded(256));
        // The draw of 0 to 12 covers the twelve characters of the literal and its closing NUL, so
        // index 12 is still inside the array.
        if (round % 2)  // mix in format characters so deeper states are reached
            for (int k = 0; k < bytes.size(); k += 7)
                bytes[k] = "<>=\" \n;0.5e-"[rng.bounded(13)];
        for (const char* format : {"eng", "rse"}) {
            QStringList problems;
            const auto motors = readMotorFile(QString::fromUtf8(bytes), format, "f", problems);
            // An empty result must come with a reason, also when the random length is 0.
            EXPECT_TRUE(!motors.empty() || !problems.isEmpty());
        }
    }
}

}  // namespace
}  // namespace thlm
