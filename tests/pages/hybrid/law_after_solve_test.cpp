// A library law and a user's own law stay the same law through a Solve: the page reads them back
// to the very doubles they show, the solve uses those, and the library entry stays matched, in SI
// and US units.

#include "hybrid_window.h"

#include "project/material_store.h"

#include <QComboBox>

#include <cmath>

namespace thlm::test {
namespace {

using LawAfterSolve = HybridWindow;

// Numbers of all the ten digits the page shows.
RegressionLaw fittedLaw(const QString& name)
{
    RegressionLaw law;
    law.name = name;
    law.coefficient = 0.1834567890;
    law.exponent = 0.5123456789;
    law.basis = RegressionLawBasis::MmSGCm2S;
    law.minOxidizerFluxKgM2S = 40.12345678;
    law.maxOxidizerFluxKgM2S = 400.9876543;
    law.source = QStringLiteral("Static firings");
    return law;
}

TEST_F(LawAfterSolve, LibraryAndOwnLawsAreUnchangedAndStillMatched)
{
    MaterialRecord entry;
    entry.id = QStringLiteral("fit-1");
    entry.kind = MaterialKind::RegressionLaw;
    entry.origin = MaterialOrigin::MeasuredByUser;
    entry.oxidizer = QStringLiteral("N2O");
    entry.fuel = QStringLiteral("HTPB");
    entry.law = fittedLaw(QStringLiteral("Library fit"));
    QString error;
    ASSERT_TRUE(saveMaterialRecord(window->repository, entry, error)) << error.toStdString();
    window->loadMaterialLibraries();
    struct Case {
        RegressionLaw law;
        bool library;
    } cases[] = {{entry.law, true}, {fittedLaw(QStringLiteral("My own fit")), false}};
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.law.name.toStdString());
            useUnits(system);
            ProjectData p = example();
            p.hybrid.regressionLaw = c.law;
            show(p);
            EXPECT_EQ(pages().hybridLawCombo->currentText() == QStringLiteral("Library: Library fit"), c.library);
            window->readProjectFromUi();
            window->solveHybridCase();
            ASSERT_TRUE(window->lastResult.summary.convergence.converged);
            // The solve used the law as given: r = a·(G/10)^n mm/s with G in kg/m²·s.
            const RegressionLaw& used = *window->lastResult.hybrid.regressionLaw;
            EXPECT_EQ(used.coefficient, c.law.coefficient);
            EXPECT_EQ(used.exponent, c.law.exponent);
            const HybridCurve& curve = window->lastResult.hybrid.curve;
            const size_t mid = curve.regressionRateMS.size() / 2;
            ASSERT_LT(mid, curve.oxidizerFluxKgM2S.size());
            const double closedForm = 1e-3 * c.law.coefficient * std::pow(curve.oxidizerFluxKgM2S[mid] / 10.0, c.law.exponent);
            EXPECT_NEAR(curve.regressionRateMS[mid], closedForm, 1e-9 * closedForm);
            EXPECT_EQ(regressionLawJson(window->solvedProject.hybrid.regressionLaw), regressionLawJson(c.law));
            EXPECT_EQ(regressionLawJson(readBack().hybrid.regressionLaw), regressionLawJson(c.law));
            EXPECT_EQ(window->materialLibraryMatch(MaterialKind::RegressionLaw), c.library ? 0 : -1);
            // A unit switch after the solve moves nothing.
            useUnits(system == EngineeringUnitSystem::Si ? EngineeringUnitSystem::UsCustomary : EngineeringUnitSystem::Si);
            EXPECT_EQ(regressionLawJson(readBack().hybrid.regressionLaw), regressionLawJson(c.law));
        }
}

} // namespace
} // namespace thlm::test
