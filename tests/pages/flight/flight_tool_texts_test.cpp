// The design tools' summaries, the build drawing's file name and the table cells' number editor.
#include "pages/flight/build_drawing_name.h"
#include "pages/flight/design_tool_texts.h"
#include "pages/flight/number_cell_delegate.h"

#include "engine/apogee_design.h"
#include "project/units.h"
#include "vehicle/vehicle_layout.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>

namespace thlm {
namespace {

class SiUnits : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = engineeringUnitSystemStorage();
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    }
    void TearDown() override { engineeringUnitSystemStorage() = saved_; }

private:
    EngineeringUnitSystem saved_ = EngineeringUnitSystem::Si;
};

TEST(BuildDrawingName, EveryRunOfOtherCharactersBecomesOneUnderscore)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Mk 2 / test #1", "Mk_2_test_1_build_drawings.dxf"},
        {"", "vehicle_build_drawings.dxf"},
        {"   ", "vehicle_build_drawings.dxf"},
        {"Fus\u00e9e", "Fus_e_build_drawings.dxf"},
        {"  keep-this_name ", "keep-this_name_build_drawings.dxf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildDrawingFileName(QString::fromUtf8(c.name)), QString::fromLatin1(c.file)) << c.name;
}

TEST_F(SiUnits, ApogeeSummaryGivesTheSignedShortfallToOneDecimal)
{
    ApogeeDesignResult result;
    result.ok = true;
    result.impulseNs = 320.0;
    result.motorsTried = 7;
    const struct {
        double reached;
        const char* bracket;
    } cases[] = {{1023.4, "(asked for 1000.0 m, +2.3 %)"}, {987.6, "(asked for 1000.0 m, -1.2 %)"},
                 {1000.0, "(asked for 1000.0 m, +0.0 %)"}};
    for (const auto& c : cases) {
        result.apogeeM = c.reached;
        const QString text = apogeeDesignSummaryText(result, 1000.0);
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.bracket))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Masses other than the payload are placeholders."))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("7 motors tried"))) << text.toStdString();
    }
    result.ok = false;
    result.message = QStringLiteral("The apogee must be from 50 m to 80 km.");
    EXPECT_EQ(apogeeDesignSummaryText(result, 10.0), result.message);
}

TEST_F(SiUnits, LayoutSummaryNamesTheBodyFinsAndMargin)
{
    VehicleLayoutResult result;
    result.ok = true;
    result.vehicle.bodyDiameterM = 0.054;
    result.vehicle.nose.lengthM = 0.27;
    VehicleBodySection tube;
    tube.lengthM = 0.6;
    result.vehicle.body.append(tube);
    VehicleFinSet fins;
    fins.count = 3;
    fins.rootChordM = 0.1;
    fins.tipChordM = 0.05;
    fins.spanM = 0.06;
    fins.sweepM = 0.04;
    fins.thicknessM = 0.003;
    result.vehicle.fins.append(fins);
    result.marginCal = 1.5;
    result.marginReached = true;
    QString text = layoutSummaryText(result);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Layout: body 54.00 mm, ogive nose 270.0 mm, tube 600.0 mm, 3 fins (root "
                                               "100.0 mm, tip 50.00 mm, span 60.00 mm, sweep 40.00 mm, 3.000 mm thick). ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Margin at lift-off 1.50 cal.")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(" Masses are placeholders: replace them.")));
    result.marginReached = false;
    result.marginCal = 0.8;
    result.tankLengthGuessed = true;
    text = layoutSummaryText(result);
    EXPECT_TRUE(text.contains(QStringLiteral("NOT STABLE ENOUGH: at most 0.80 cal. Move mass forward or lengthen the body.")));
    EXPECT_TRUE(text.contains(QStringLiteral(" Tank length is a guess: enter it.")));
    result.vehicle.fins.clear();
    result.summary = QStringLiteral("No fins.");
    EXPECT_EQ(layoutSummaryText(result), QStringLiteral("No fins."));
}

TEST(NumberCellDelegate, NumberColumnsTakeCLocaleNumbersAndTheNameColumnAnyText)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QStandardItemModel model(1, 3);
    NumberCellDelegate delegate(nullptr, {0});
    QWidget parent;
    const auto editorAt = [&](int column) {
        return std::unique_ptr<QWidget>(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, column)));
    };
    const auto accepts = [](QWidget* editor, QString text) {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit || !edit->validator())
            return true;
        int pos = 0;
        return edit->validator()->validate(text, pos) == QValidator::Acceptable;
    };
    auto name = editorAt(0);
    auto number = editorAt(1);
    EXPECT_TRUE(accepts(name.get(), QStringLiteral("Payload bay")));
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"1.5", true}, {"2.5e-3", true}, {"-40", true}, {"1,5", false}, {"abc", false}};
    for (const auto& c : cases)
        EXPECT_EQ(accepts(number.get(), QString::fromLatin1(c.text)), c.ok) << c.text;
    QLocale::setDefault(saved);
}

} // namespace
} // namespace thlm
