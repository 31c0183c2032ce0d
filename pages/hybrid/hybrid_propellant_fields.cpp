/*
 * Builds hybrid inputs from the widgets of the Propellants page. readHybridPropellantPage is the
 * entry point and falls back on hybridLawFromForm when the picker names no built-in law. Nothing
 * is validated here: numbers go in as typed, so later code must expect NaN in them.
 */
#include "pages/hybrid/hybrid_propellant_fields.h"

#include "pages/hybrid/hybrid_pages.h"
#include "pages/solid/solid_field_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace thlm {

// Every law widget is dereferenced without a check, so the page must be built before this is
// called.
RegressionLaw hybridLawFromForm(const HybridPages& hp)
{
    RegressionLaw law;
    law.name = hp.hybridLawNameEdit->text().trimmed();
    law.coefficient = editNumberOrNaN(hp.hybridLawCoefficientEdit);
    law.exponent = editNumberOrNaN(hp.hybridLawExponentEdit);
    RegressionLawBasis basis = RegressionLawBasis::MmSGCm2S;
    // A basis key that does not read falls back to MmSGCm2S, whatever the failed call left in the
    // variable.
    if (!regressionLawBasisFromString(hp.hybridLawBasisCombo->currentData().toString(), basis))
        basis = RegressionLawBasis::MmSGCm2S;
    law.basis = basis;
    law.minOxidizerFluxKgM2S = editNumberOrNaN(hp.hybridLawFluxMinEdit);
    law.maxOxidizerFluxKgM2S = editNumberOrNaN(hp.hybridLawFluxMaxEdit);
    law.source = hp.hybridLawSourceEdit->text().trimmed();
    law.conditions = hp.hybridLawConditionsEdit->text().trimmed();
    return law;
}

void readHybridPropellantPage(const HybridPages& hp, HybridMotorInputs& in)
{
    // A null combo means the page is not built yet; the inputs then keep the values they had.
    if (!hp.hybridOxidizerCombo)
        return;
    in.oxidizer = hp.hybridOxidizerCombo->currentData().toString();
    in.fuel = hp.hybridFuelCombo->currentData().toString();
    if (hp.hybridOwnDensityCheck->isChecked()) {
        in.fuelDensityKgM3 = editNumberOrNaN(hp.hybridFuelDensityEdit);
        in.fuelDensitySource = hp.hybridDensitySourceEdit->text().trimmed();
    } else {
        // Zero stands for "use the built-in fuel's density", so text left in the density field has
        // no effect while the box is clear.
        in.fuelDensityKgM3 = 0.0;
        in.fuelDensitySource.clear();
    }
    const QString key = hp.hybridLawCombo->currentData().toString();
    if (!key.isEmpty()) {
        // The project holds only the id of a built-in law, as the project file does.
        RegressionLaw reference;
        reference.builtInId = key;
        in.regressionLaw = reference;
        return;
    }
    if (!in.regressionLaw.builtInId.trimmed().isEmpty())
        return;  // a built-in id this build lacks stays until the user picks another law
    in.regressionLaw = hybridLawFromForm(hp);
}

} // namespace thlm
