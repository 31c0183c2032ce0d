// The Hardware page's enabling rules and reads, and the Library page on the window's own store:
// add, refuse, list, delete, and names that quote, read as SQL or markup, or run long.

#include "tests/pages/liquid_definition/definition_window.h"

#include <QTableWidget>

namespace thlm {
namespace {

using test::DefinitionWindow;

class HardwarePage : public DefinitionWindow {};

TEST_F(HardwarePage, RegenAndFilmButtonsSetTheirFieldsAndAProjectAppliesTheSame)
{
    LiquidDefinitionPages& p = pages();
    const QList<QLineEdit*> channel = {p.hotWallThicknessEdit, p.channelCountEdit, p.channelWidthEdit,
                                       p.channelDepthEdit,     p.landWidthEdit,    p.jacketThicknessEdit,
                                       p.coolantInletTempEdit};
    const auto regenState = [&](bool enabled) {
        for (QLineEdit* edit : channel)
            EXPECT_EQ(edit->isEnabled(), enabled);
        for (QPushButton* b : p.coolantSourceButtons + p.wallMaterialButtons)
            EXPECT_EQ(b->isEnabled(), enabled);
    };
    p.regenCoolingButtons[1]->click();
    regenState(false);
    EXPECT_FALSE(p.channelWidthEdit->text().isEmpty());
    window->readProjectFromUi();
    EXPECT_FALSE(window->project.regenCoolingEnabled);
    p.regenCoolingButtons[0]->click();
    regenState(true);

    EXPECT_FALSE(p.filmFractionEdit->isEnabled());
    p.filmCoolingButtons[1]->click();
    EXPECT_TRUE(p.filmFractionEdit->isEnabled());
    EXPECT_TRUE(p.filmInletTempEdit->isEnabled());

    ProjectData project;
    project.regenCoolingEnabled = false;
    project.filmCoolingEnabled = true;
    project.wallMaterial = QStringLiteral("316SS");
    project.regenCoolantSource = QStringLiteral("oxidizer");
    project.injectorPattern = InjectorPattern::FuelOxFuelTriplet;
    show(project);
    regenState(false);
    EXPECT_TRUE(p.filmFractionEdit->isEnabled());
    EXPECT_TRUE(p.wallMaterialButtons[1]->isChecked());
    EXPECT_TRUE(p.coolantSourceButtons[1]->isChecked());
    EXPECT_TRUE(p.injectorPatternButtons[2]->isChecked());
    window->readProjectFromUi();
    EXPECT_EQ(window->project.wallMaterial, QStringLiteral("316SS"));
    EXPECT_EQ(window->project.injectorPattern, InjectorPattern::FuelOxFuelTriplet);
}

TEST_F(HardwarePage, TheDischargeCoefficientFollowsTheOxidizerOneAndDisabledFieldsAreRead)
{
    LiquidDefinitionPages& p = pages();
    type(p.oxidizerCdEdit, QStringLiteral("0.66"));
    p.feedTankPressureEdit->setText(QStringLiteral("2.5"));
    ASSERT_FALSE(p.feedTankPressureEdit->isEnabled());
    window->readProjectFromUi();
    EXPECT_EQ(window->project.oxidizerDischargeCoefficient, 0.66);
    EXPECT_EQ(window->project.dischargeCoefficient, 0.66);
    EXPECT_EQ(window->project.feedTankPressurePa, 2.5e6);
    // A face diameter not given shows and reads back as 0, in either system.
    ProjectData project;
    project.injectorFaceDiameterM = -0.01;
    show(project);
    EXPECT_EQ(p.injectorFaceDiameterEdit->text(), QStringLiteral("0"));
    window->readProjectFromUi();
    EXPECT_EQ(window->project.injectorFaceDiameterM, 0.0);
}

class LibraryPage : public DefinitionWindow {
protected:
    void fill(const QString& name, const QString& density, const QString& viscosity, const QString& reference)
    {
        LiquidDefinitionPages& p = pages();
        p.customNameEdit->setText(name);
        p.customDensityEdit->setText(density);
        p.customViscosityEdit->setText(viscosity);
        p.customReferenceEdit->setText(reference);
    }
    std::vector<CustomPropellant> stored()
    {
        std::vector<CustomPropellant> out;
        QString error;
        EXPECT_TRUE(window->repository.loadCustomPropellants(out, error)) << error.toStdString();
        return out;
    }
};

TEST_F(LibraryPage, AddsListsRefusesDuplicatesAndDeletes)
{
    LiquidDefinitionPages& p = pages();
    window->projectModified = false;
    p.customTypeButtons[1]->click();
    fill(QStringLiteral("Blend 'A'; DROP TABLE custom_propellants;--"), QStringLiteral("1141"),
         QStringLiteral("0.0002"), QStringLiteral("<b>vendor</b> sheet"));
    p.addCustomButton->click();
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Custom propellant 'Blend 'A'; DROP TABLE custom_propellants;--' added to library."));
    EXPECT_TRUE(window->headerStatusLabel->text().startsWith(QStringLiteral("Added custom propellant at ")));
    ASSERT_EQ(p.customPropellantTable->rowCount(), 1);
    EXPECT_EQ(p.customPropellantTable->item(0, 1)->text(), QStringLiteral("fuel"));
    EXPECT_EQ(p.customPropellantTable->item(0, 2)->text(), QStringLiteral("1141.00"));
    EXPECT_EQ(p.customPropellantTable->item(0, 3)->text(), QStringLiteral("0.0002"));
    EXPECT_EQ(p.customPropellantTable->item(0, 4)->text(), QStringLiteral("<b>vendor</b> sheet"));
    EXPECT_TRUE(p.customNameEdit->text().isEmpty());
    EXPECT_TRUE(p.customTypeButtons[1]->isChecked());
    EXPECT_FALSE(window->projectModified);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(window->storedCustomPropellants.size(), 1u);

    fill(QStringLiteral("Blend 'A'; DROP TABLE custom_propellants;--"), QStringLiteral("900"), QStringLiteral("0.001"),
         QStringLiteral("again"));
    p.addCustomButton->click();
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("Could not save custom propellant: ")));
    EXPECT_EQ(p.customNameEdit->text(), QStringLiteral("Blend 'A'; DROP TABLE custom_propellants;--"));

    // A name of 10,000 characters is stored and listed whole.
    const QString longName(10000, QLatin1Char('x'));
    fill(longName, QStringLiteral("800"), QStringLiteral("0.001"), QStringLiteral("long"));
    p.addCustomButton->click();
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(p.customPropellantTable->rowCount(), 2);
    EXPECT_EQ(p.customPropellantTable->item(1, 0)->text(), longName);

    p.customPropellantTable->clearSelection();
    p.deleteCustomButton->click();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Select a propellant row to delete."));
    p.customPropellantTable->selectRow(0);
    p.deleteCustomButton->click();
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Custom propellant 'Blend 'A'; DROP TABLE custom_propellants;--' removed from library."));
    EXPECT_EQ(p.customPropellantTable->rowCount(), 1);
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(LibraryPage, FormErrorsGoToTheStatusLineAndStoreNothing)
{
    LiquidDefinitionPages& p = pages();
    for (const auto& [name, density, viscosity, reference, message] :
         {std::tuple{"  ", "x", "x", "", "Enter a name before adding a custom propellant."},
          std::tuple{"A", "0", "x", "r", "Density must be a positive number (kg/m\u00b3)."},
          std::tuple{"A", "nan", "1", "r", "Density must be a positive number (kg/m\u00b3)."},
          std::tuple{"A", "1000", "1e999", "r", "Viscosity must be a positive number (Pa\u00b7s)."},
          std::tuple{"A", "1000", "0.001", "  ", "Please provide a source or reference for the propellant data."}}) {
        fill(QString::fromLatin1(name), QString::fromLatin1(density), QString::fromLatin1(viscosity),
             QString::fromLatin1(reference));
        p.addCustomButton->click();
        EXPECT_EQ(window->testStatusText(), QString::fromUtf8(message));
        EXPECT_EQ(p.customDensityEdit->text(), QString::fromLatin1(density));
    }
    EXPECT_TRUE(stored().empty());
}

TEST_F(LibraryPage, UnstoredEntriesSurviveAReload)
{
    CustomPropellant carried;
    carried.id = -1;
    carried.name = QStringLiteral("Carried");
    carried.type = QStringLiteral("oxidizer");
    carried.densityKgM3 = 1000.0;
    window->storedCustomPropellants = {carried};
    window->loadAndShowCustomPropellants();
    ASSERT_EQ(window->storedCustomPropellants.size(), 1u);
    EXPECT_EQ(window->storedCustomPropellants[0].name, QStringLiteral("Carried"));
    EXPECT_EQ(pages().customPropellantTable->rowCount(), 1);
    EXPECT_EQ(pages().customPropellantTable->item(0, 0)->data(Qt::UserRole).toInt(), -1);
}

} // namespace
} // namespace thlm
