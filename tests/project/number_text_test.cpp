// The fast 'g' text must be Qt's text exactly, for every double and precision the table writers
// use: it replaces QByteArray::number in files that readers compare byte for byte.
#include "project/number_text.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace thlm {
namespace {

QByteArray fast(double value, int precision)
{
    char text[kGeneralNumberMaxChars];
    return QByteArray(text, formatGeneralNumber(text, value, precision) - text);
}

// Counts the values whose text differs from Qt's, printing the first few.
int mismatches(double value, int precision, int& printed)
{
    const QByteArray expected = QByteArray::number(value, 'g', precision);
    if (fast(value, precision) == expected && QString::number(value, 'g', precision).toLatin1() == expected)
        return 0;
    if (printed++ < 5)
        ADD_FAILURE() << "precision " << precision << " value " << expected.constData() << " (bits "
                      << std::bit_cast<std::uint64_t>(value) << ") gave " << fast(value, precision).constData();
    return 1;
}

TEST(NumberText, RandomBitPatternsAndMagnitudesMatchQt)
{
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<double> decade(-16.0, 19.0);
    int bad = 0, printed = 0;
    for (int k = 0; k < 150000; ++k) {
        const double anyBits = std::bit_cast<double>(random());
        const double physical = (random() & 1 ? -1.0 : 1.0) * std::pow(10.0, decade(random));
        for (const int precision : {1, 6, 10, 15, 16, 17}) {
            bad += mismatches(anyBits, precision, printed);
            bad += mismatches(physical, precision, printed);
        }
    }
    EXPECT_EQ(bad, 0);
}

// Where rounding carries into a new decade, where the exponent form begins, exact halves (which
// Qt rounds away from zero, not to even) and the values that are no normal numbers.
TEST(NumberText, DecadeEdgesTiesAndSpecialValuesMatchQt)
{
    int bad = 0, printed = 0;
    for (int e = -20; e <= 22; ++e) {
        double v = std::pow(10.0, e);
        for (int step = 0; step < 40; ++step)
            v = std::nextafter(v, 0.0);
        for (int step = 0; step < 80; ++step, v = std::nextafter(v, INFINITY))
            for (int precision = 1; precision <= 17; ++precision)
                bad += mismatches(v, precision, printed);
    }
    for (int k = 0; k < 20000; ++k)
        for (const int precision : {1, 2, 3, 5, 10, 17})
            bad += mismatches(k / 64.0 + 0.5 / 64.0, precision, printed);
    const double specials[] = {0.0,
                               -0.0,
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               2.5,
                               -0.125,
                               1e16,
                               9007199254740993.0,
                               123456789012345678.0};
    for (const double v : specials)
        for (int precision = 1; precision <= 17; ++precision)
            bad += mismatches(v, precision, printed);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(fast(0.1, 17), QByteArray("0.10000000000000001"));
    EXPECT_EQ(fast(-0.0, 10), QByteArray("0"));
}

TEST(NumberText, IntegersAndPrecisionOutsideTheRange)
{
    char text[24];
    for (const long long v : {0LL, -1LL, 42LL, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()})
        EXPECT_EQ(QByteArray(text, formatInteger(text, v) - text), QByteArray::number(v));
    // Precisions are held to 1 to 17, so the text always fits the buffer.
    EXPECT_EQ(fast(M_PI, 40), QByteArray::number(M_PI, 'g', 17));
    EXPECT_EQ(fast(M_PI, 0), QByteArray::number(M_PI, 'g', 1));
    QByteArray appended("x=");
    appendGeneralNumber(appended, 1.5e-7, 10);
    EXPECT_EQ(appended, QByteArray("x=1.5e-07"));
}

}  // namespace
}  // namespace thlm
