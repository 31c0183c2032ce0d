#include "pages/flight/design_tool_texts.h"

#include "ui/motor_ui_texts.h"
#include "engine/apogee_design.h"
#include "flight/pictures/flight_value_texts.h"
#include "project/units.h"
#include "vehicle/vehicle_layout.h"

namespace thlm {

QString apogeeDesignSummaryText(const ApogeeDesignResult& result, double apogeeAskedM)
{
    if (!result.ok)
        return result.message;
    const double difference = result.apogeeM - apogeeAskedM;
    return QStringLiteral("Motor sized for %1. Apogee %2 (asked for %3, %4%5 %), %6 motors tried. Motor hardware mass kept "
                          "as entered: check it for the new size. Masses other than the payload are placeholders.")
        .arg(motorui::impulseText(result.impulseNs), heightText(result.apogeeM), heightText(apogeeAskedM),
             difference >= 0.0 ? QStringLiteral("+") : QString(),
             QString::number(100.0 * difference / apogeeAskedM, 'f', 1))
        .arg(result.motorsTried);
}

QString apogeeDesignOutOfMemoryText()
{
    return QStringLiteral("The motor and vehicle were not sized: the memory this process may use ran out.");
}

QString finSetSummaryText(const VehicleFinSet& set)
{
    return QStringLiteral("root %1, tip %2, span %3, sweep %4, %5 thick")
        .arg(formatLengthWithUnits(set.rootChordM), formatLengthWithUnits(set.tipChordM), formatLengthWithUnits(set.spanM),
             formatLengthWithUnits(set.sweepM), formatLengthWithUnits(set.thicknessM));
}

QString layoutSummaryText(const VehicleLayoutResult& result)
{
    const VehicleInputs& v = result.vehicle;
    if (!result.ok || v.body.isEmpty() || v.fins.isEmpty())
        return result.summary;
    QString text = QStringLiteral("Layout: body %1, ogive nose %2, tube %3, %4 fins (%5). ")
                       .arg(formatLengthWithUnits(v.bodyDiameterM), formatLengthWithUnits(v.nose.lengthM),
                            formatLengthWithUnits(v.body.first().lengthM))
                       .arg(v.fins.first().count)
                       .arg(finSetSummaryText(v.fins.first()));
    text += result.marginReached
                ? QStringLiteral("Margin at lift-off %1.").arg(calibreText(result.marginCal))
                : QStringLiteral("NOT STABLE ENOUGH: at most %1. Move mass forward or lengthen the body.")
                      .arg(calibreText(result.marginCal));
    if (result.tankLengthGuessed)
        text += QStringLiteral(" Tank length is a guess: enter it.");
    text += QStringLiteral(" Masses are placeholders: replace them.");
    return text;
}

} // namespace thlm
