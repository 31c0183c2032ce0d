/*
 * Writes thrust curves as RASP .eng text and reads them back with the motor file reader, so writer
 * and reader are checked against each other. A curve that already fits the format must come back
 * sample for sample; one that does not is repaired, and each repair must appear both in the
 * returned list and as a comment in the text. Delay lists and curves too short to write are
 * covered at the end.
 */
#include "motors/files/motor_file_reader.h"
#include "motors/files/rasp_catalog_writer.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

RaspMotor header()
{
    RaspMotor m;
    m.name = QStringLiteral("C6");
    m.diameterM = 0.018;
    m.lengthM = 0.07;
    m.propellantMassKg = 0.0108;
    m.loadedMassKg = 0.0241;
    m.maker = QStringLiteral("Estes");
    m.comments = {QStringLiteral("Where the curve comes from.")};
    return m;
}

MotorFileData readBack(const QString& text)
{
    // EXPECT does not stop the test, so an unreadable text returns an empty record instead of
    // indexing an empty list. The callers then fail on their own comparisons.
    QStringList problems;
    const auto motors = readMotorFile(text, QStringLiteral("eng"), QStringLiteral("x.eng"), problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    return motors.empty() ? MotorFileData{} : motors[0];
}

TEST(RaspCatalogWriter, KeepsEverySampleAsListed)
{
    const std::vector<QPointF> samples = {{0, 0}, {0.002237, 0.03946}, {0.031, 0.946}, {0.192, 14.09},
                                          {1.5, 26280}, {1.86, 0}};
    const RaspCatalogText out = raspCatalogEngText(header(), QStringLiteral("0,3,5,7"), samples);
    EXPECT_TRUE(out.repairs.empty());
    // The header line gives diameter and length in millimetres, so 0.018 m becomes 18.0, while the
    // masses stay in kilograms.
    EXPECT_TRUE(out.text.startsWith(QStringLiteral("; Where the curve comes from.\nC6 18.0 70.0 0-3-5-7 0.0108 0.0241 Estes\n")))
        << out.text.toStdString();
    EXPECT_TRUE(out.text.contains(QStringLiteral("   0.002237 0.03946\n")));
    EXPECT_TRUE(out.text.contains(QStringLiteral("   1.5 26280.0\n")));
    EXPECT_TRUE(out.text.endsWith(QStringLiteral("   1.86 0.0\n;\n")));
    const MotorFileData m = readBack(out.text);
    ASSERT_EQ(m.timeS.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_DOUBLE_EQ(m.timeS[i], samples[i].x());
        EXPECT_DOUBLE_EQ(m.thrustN[i], samples[i].y());
    }
    EXPECT_EQ(m.delays, QStringLiteral("0-3-5-7"));
    EXPECT_DOUBLE_EQ(m.propellantMassKg, 0.0108);
    EXPECT_DOUBLE_EQ(m.loadedMassKg, 0.0241);
    EXPECT_DOUBLE_EQ(m.diameterM, 0.018);
}

TEST(RaspCatalogWriter, EachRepairIsACommentAndTheFileReadsWhole)
{
    // Repeated time, an inner zero, and no closing zero.
    const std::vector<QPointF> samples = {{0, 0}, {0.5, 10}, {0.8, 0}, {0.8, 5}, {1.0, 2}};
    const RaspCatalogText out = raspCatalogEngText(header(), {}, samples);
    // Repairs are listed by kind and not by time: the closing zero at 1.0 + 0.0001 s comes first,
    // then the inner zero raised to 0.001 N, then the second point at 0.8 s moved to 0.8001 s. The
    // inner zero has to go because RASP readers take zero thrust as the end of the curve. Five
    // samples become six.
    ASSERT_EQ(out.repairs.size(), 3u);
    EXPECT_EQ(out.repairs[0].kind, RaspRepair::Kind::ClosingZero);
    EXPECT_DOUBLE_EQ(out.repairs[0].after, 1.0001);
    EXPECT_EQ(out.repairs[1].kind, RaspRepair::Kind::ThrustRaised);
    EXPECT_EQ(out.repairs[2].kind, RaspRepair::Kind::TimeMoved);
    EXPECT_DOUBLE_EQ(out.repairs[2].after, 0.8001);
    EXPECT_EQ(out.text.count(QStringLiteral("; Repair: ")), 3);
    EXPECT_TRUE(out.text.contains(QStringLiteral("; Repair: the point at 0.8 s does not follow the one before it; it is "
                                                 "moved to 0.8001 s.\n")));
    EXPECT_TRUE(out.text.contains(QStringLiteral(" P 0.0108")));  // no delays: plugged
    const MotorFileData m = readBack(out.text);
    EXPECT_EQ(m.timeS, (std::vector<double>{0, 0.5, 0.8, 0.8001, 1.0, 1.0001}));
    EXPECT_EQ(m.thrustN, (std::vector<double>{0, 10, 0.001, 5, 2, 0}));
    EXPECT_TRUE(motorFileProblems(m).isEmpty());
}

TEST(RaspCatalogWriter, DelaysField)
{
    // Header fields are separated by spaces, so the delays must form one word. A list with no
    // delay in it becomes P.
    EXPECT_EQ(raspDelaysField(QStringLiteral("4, 6,8")), QStringLiteral("4-6-8"));
    EXPECT_EQ(raspDelaysField(QStringLiteral("20,P")), QStringLiteral("20-P"));
    EXPECT_EQ(raspDelaysField(QStringLiteral(" ; ")), QStringLiteral("P"));
    EXPECT_EQ(raspDelaysField(QString()), QStringLiteral("P"));
}

TEST(RaspCatalogWriter, NothingToWrite)
{
    EXPECT_TRUE(raspCatalogEngText(header(), {}, {}).text.isEmpty());
    // A single point spans no time, so it gives empty text just as an empty list does.
    EXPECT_TRUE(raspCatalogEngText(header(), {}, {{0, 0}}).text.isEmpty());
}

}  // namespace
}  // namespace thlm
