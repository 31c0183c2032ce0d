/*
 * Lays out the propellant inputs as three equally wide cards and words the texts that go with
 * them. Building stores the widgets in the shared page struct and takes the starting values from
 * the project; it connects no signals, so the fields and the button do nothing by themselves. The
 * text functions below touch no widget: they turn names and results into strings for the reference
 * label and the optimizer's boxes.
 */
#include "pages/liquid_definition/propellant_page.h"

#include "ui/page_building.h"
#include "thermo/mixture_ratio_finder.h"
#include "engine/propellant_reference.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/liquid_definition/propellant_decks.h"
#include "project/project_data.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace thlm {

namespace {

// Adds one card holding a search box above a list and passes both widgets back through the
// reference parameters. The list stays empty here, and the card and its contents belong to the
// page once they are in its layouts.
void buildDeckCard(QHBoxLayout* layout, const QString& title, const QString& subtitle, const QString& placeholder,
                   QLineEdit*& search, QListWidget*& deck)
{
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(title, subtitle, body), 1);
    search = new QLineEdit;
    search->setPlaceholderText(placeholder);
    body->addWidget(search, 0);
    deck = new QListWidget;
    deck->setMinimumWidth(260);
    deck->setMinimumHeight(320);
    body->addWidget(deck, 1);
}

} // namespace

QWidget* buildPropellantPage(LiquidDefinitionPages& p, const ProjectData& project)
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);
    buildDeckCard(layout, QStringLiteral("Oxidizer deck"),
                  QStringLiteral("Search the supported oxidizer database and select the active oxidizer."),
                  QStringLiteral("Search oxidizer deck"), p.oxidizerSearchEdit, p.oxidizerDeckList);
    buildDeckCard(layout, QStringLiteral("Fuel deck"),
                  QStringLiteral("Search the supported fuel database and select the active fuel."),
                  QStringLiteral("Search fuel deck"), p.fuelSearchEdit, p.fuelDeckList);

    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Mixture ratio and propellant conditions"),
                             QStringLiteral("O/F ratio and inlet temperatures for the selected propellant pair."),
                             body),
                      1);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(10);
    // The third of the page's width is too narrow for a label beside its field: labels go above.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // The ratio has no unit, so its kind is empty and it is written with six significant digits:
    // 2.12345678 appears as 2.12346. The temperatures are stored in kelvin and pass through
    // uiInputText; the kind given there must be the one given to uiFormRow, or text and unit would
    // disagree.
    uiFormRow(form, QStringLiteral("Mixture ratio (O/F)"), p.mixtureRatioEdit,
              QString::number(project.mixtureRatio, 'g', 6), QString());
    uiFormRow(form, QStringLiteral("Oxidizer inlet temp"), p.oxidizerInletTempEdit,
              uiInputText(project.oxidizerInletTempK, QStringLiteral("temperature")), QStringLiteral("temperature"));
    uiFormRow(form, QStringLiteral("Fuel inlet temp"), p.fuelInletTempEdit,
              uiInputText(project.fuelInletTempK, QStringLiteral("temperature")), QStringLiteral("temperature"));
    // The tooltips come after the rows because uiFormRow fills in the edit pointers.
    p.mixtureRatioEdit->setToolTip(QStringLiteral(
        "Oxidizer-to-fuel mass-flow ratio. In coupled mode this may change if the selected feed boundary produces "
        "different ox/fuel flows. Most liquid engines run fuel-rich for wall cooling and stability."));
    p.oxidizerInletTempEdit->setToolTip(QStringList{
        QStringLiteral("Oxidizer temperature at the injector inlet."),
        QStringLiteral("Used for density calculation of gas-phase oxidizers (GOX, FLOX, OF2)."),
        QStringLiteral("Nitrous oxide: sets the state of the liquid fed (saturated at this temperature, 183 K "
                       "to 307 K), which the thermochemistry is read at."),
        QStringLiteral("Other liquid oxidizers (LOX, NTO, H2O2) use incompressible reference-table density "
                       "\u2014 this field does not affect them.")}
                                            .join(QLatin1Char('\n')));
    p.fuelInletTempEdit->setToolTip(QStringList{
        QStringLiteral("Fuel temperature at the injector inlet."),
        QStringLiteral("Used for density calculation of gas-phase fuels (GH2, H2, GCH4)."),
        QStringLiteral("Liquid fuels (RP-1, LH2, Ethanol, LCH4, MMH, etc.) use incompressible reference-table "
                       "density \u2014 this field does not affect them.")}
                                        .join(QLatin1Char('\n')));
    body->addLayout(form);

    // The label starts without text. Plain text format keeps a custom propellant's name or
    // reference from being taken for markup, which QLabel's automatic detection could otherwise
    // do.
    p.propellantReferenceLabel = new QLabel;
    p.propellantReferenceLabel->setWordWrap(true);
    p.propellantReferenceLabel->setTextFormat(Qt::PlainText);
    p.propellantReferenceLabel->setStyleSheet(
        QStringLiteral("color: #6e6e73; font-size: 11px; padding: 4px 0 0 0; background: transparent;"));
    body->addWidget(p.propellantReferenceLabel);
    p.optimizeOfButton = new QPushButton(QStringLiteral("Find optimal O/F"));
    p.optimizeOfButton->setObjectName(QStringLiteral("ghost"));
    p.optimizeOfButton->setToolTip(
        QStringList{QStringLiteral("Sweep the embedded CEA table to find the O/F that maximises vacuum Isp"),
                    QStringLiteral("for the current propellant pair, chamber pressure, and expansion ratio."),
                    QStringLiteral("Sets the mixture ratio field to the optimal value.")}
            .join(QLatin1Char('\n')));
    body->addWidget(p.optimizeOfButton);
    body->addStretch(1);

    // No filter and no custom list are passed, so the decks open with the built-in names. A
    // project propellant outside them, such as a custom one, is inserted at the top without a
    // star, and an empty project name leaves the deck without a current row.
    fillPropellantDeck(p.oxidizerDeckList, builtInOxidizerNames(), QString(), project.oxidizer);
    fillPropellantDeck(p.fuelDeckList, builtInFuelNames(), QString(), project.fuel);
    return page;
}

QString propellantReferenceText(const QString& oxidizer, const QString& fuel, double chamberPressurePa,
                                const std::vector<CustomPropellant>& customPropellants)
{
    QStringList lines;
    const QString ox = oxidizer.trimmed();
    const QString fu = fuel.trimmed();
    // Each name is trimmed before the lookup and the display. Both values go into a single arg
    // call, so a "%2" inside a name stays as typed. With "LOX" and a blank fuel the result is the
    // oxidizer line alone, without a trailing gap; two blank names give an empty string.
    if (!ox.isEmpty())
        lines << QStringLiteral("Oxidizer (%1): %2")
                     .arg(ox, propellantReference(ox, chamberPressurePa, &customPropellants));
    if (!fu.isEmpty())
        lines
            << QStringLiteral("Fuel (%1): %2").arg(fu, propellantReference(fu, chamberPressurePa, &customPropellants));
    return lines.join(QStringLiteral("\n\n"));
}

QString mixtureRatioNoTableText(const QString& oxidizer, const QString& fuel)
{
    // The names are joined in as given, neither trimmed nor escaped, so the result has to be shown
    // as plain text.
    return QStringLiteral("No embedded CEA data found for ") + oxidizer + QStringLiteral(" / ") + fuel +
           QStringLiteral(".\nThe optimizer requires tabulated thermochemical data for this pair.");
}

QString mixtureRatioQuestionText(const OptimalMixtureRatioResult& found, double currentMixtureRatio)
{
    // Ratios get three decimals and impulses one, so a ratio of 2.3456 reads 2.346. The gain is
    // taken from the result and not from the two printed impulses, so rounding can make it differ
    // from their difference in the last digit.
    return QStringLiteral(
               "Optimal O/F found: <b>%1</b><br>Peak vacuum Isp: <b>%2 s</b><br>Current O/F: %3 \u2192 Current "
               "Isp: %4 s<br>Gain: +%5 s<br><br>Set mixture ratio to optimal value?")
        .arg(QString::number(found.mixtureRatio, 'f', 3), QString::number(found.peakIspVacS, 'f', 1),
             QString::number(currentMixtureRatio, 'f', 3), QString::number(found.currentIspVacS, 'f', 1),
             QString::number(found.gainS, 'f', 1));
}

} // namespace thlm
