#pragma once

// The pressure budget from the tanks to the injector of a liquid engine, and each feed line as a
// chain of stations: an incompressible liquid path, a pump-fed liquid path and a compressible
// ideal-gas path. Losses are the user's loss fractions of chamber pressure, not friction
// calculations; station velocities come from nominal line velocities. Nothing here throws: every
// problem becomes a text of the result.

#include "engine/propellant_reference.h"
#include "project/custom_propellant.h"
#include "project/liquid_result_blocks.h"

#include <QString>

#include <vector>

namespace thlm {

struct ProjectData;

// The feed closure at the given propellant flows. A line is built only for a flow above 0; the
// pressurant path does not depend on the flows. The custom propellants may be null.
FeedSystemResult closeFeedSystem(const ProjectData& project,
                                 const std::vector<CustomPropellant>* customPropellants,
                                 double oxidizerFlowKgS, double fuelFlowKgS);

// Tank -> line -> valve -> manifold -> injector inlet for an incompressible liquid.
FeedPath liquidStationPath(const QString& pathName, const QString& propellantName,
                           const PropellantReferenceProperties& properties, double tankPressurePa,
                           double injectorInletPressurePa, double lineLossPa, double valveLossPa,
                           double massFlowKgS);

// Pump inlet -> pump discharge -> line -> valve -> injector inlet.
FeedPath pumpFedStationPath(const QString& pathName, const QString& propellantName,
                            const PropellantReferenceProperties& properties,
                            double pumpInletPressurePa, double injectorInletPressurePa,
                            double lineLossPa, double valveLossPa, double massFlowKgS,
                            double pumpEfficiency);

// Supply -> line -> restriction -> delivery for an ideal gas at 293.15 K, with the choked-flow
// screen across the restriction.
FeedPath gasStationPath(const QString& pathName, const QString& gasName, double supplyPressurePa,
                        double deliveryPressurePa, double lineLossPa, double valveLossPa,
                        double massFlowKgS);

// One ideal-gas station at pressurePa in a line of the reference area and diameter.
FeedStation gasStation(const GasProperties& gas, double temperatureK, double referenceAreaM2,
                       double massFlowKgS, double referenceDiameterM, double viscosityPaS,
                       const QString& stationName, const QString& note, bool choked,
                       double pressurePa, double pressureDropPa);

// "N2O" or "NITROUS OXIDE" after trimming, in any letter case.
bool isNitrousOxideName(const QString& name);

}  // namespace thlm
