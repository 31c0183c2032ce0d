#pragma once

// A hybrid fuel regression law r = a·G_oxⁿ, either a built-in law chosen by its id or a user's own
// law with its published source.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace thlm {

// Units of the coefficient a. Keys "mm/s_g/cm2-s" (r in mm/s for G_ox in g/cm²·s) and
// "m/s_kg/m2-s" (r in m/s for G_ox in kg/m²·s).
enum class RegressionLawBasis : qint32 { MmSGCm2S = 0, MSKgM2S = 1 };

// "m/s_kg/m2-s" for MSKgM2S, "mm/s_g/cm2-s" for any other value.
QString regressionLawBasisToString(RegressionLawBasis basis);

// Exact, case-sensitive; on no match returns false and leaves out unchanged.
bool regressionLawBasisFromString(const QString& key, RegressionLawBasis& out);

// "r in m/s for G_ox in kg/m²·s" for MSKgM2S, "r in mm/s for G_ox in g/cm²·s" for any other value.
QString regressionLawBasisLabel(RegressionLawBasis basis);

struct RegressionLaw {
    QString builtInId;  // not empty after trimming: the record stands for that built-in law
    QString name;
    double coefficient = 0.0;  // a, in the units of basis
    double exponent = 0.0;     // n
    RegressionLawBasis basis = RegressionLawBasis::MmSGCm2S;
    // The tested oxidizer-flux range, always in kg/m²·s; both 0 when the source states none.
    double minOxidizerFluxKgM2S = 0.0;
    double maxOxidizerFluxKgM2S = 0.0;
    QString source;
    QString conditions;
};

// Regression rate in m/s at an oxidizer mass flux in kg/m²·s. No range check: a flux outside the
// law's tested range is still computed.
double regressionRateMS(const RegressionLaw& law, double oxidizerFluxKgM2S);

// A built-in law is written as {"builtInId": id} alone; a user's law with every member, "conditions"
// only when not empty.
QJsonObject regressionLawJson(const RegressionLaw& law);

// Strict reader: appends its problems, each beginning with path, and returns the law it could read.
// It checks no values and resolves no built-in id.
RegressionLaw readRegressionLaw(const QJsonValue& value, const QString& path,
                                QList<QString>& problems);

// Checks a user's own law: coefficient, exponent, tested flux range and source.
void checkUserRegressionLaw(const RegressionLaw& law, const QString& path, QList<QString>& problems);

}  // namespace thlm
