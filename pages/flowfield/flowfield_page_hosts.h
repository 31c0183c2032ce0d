#pragma once

// What the Flowfield Studio page hosts of other concerns: the status and diagnostics cards that
// fill its card slots after every solve, and the exports behind its Export and Screenshot buttons.
// The page sets every hook (installFlowfieldPageHosts, installFlowfieldExportHosts) before it is
// built, so the page library needs neither the diagnostics nor the export code.

#include "flowfield/mesh/mesh_trust.h"

#include <QString>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace thlm {

class MainWindow;

// The bodies of the page's card frames, in the order they stand below the viewer.
struct FlowfieldCardSlots {
    QVBoxLayout* missionControl = nullptr;
    QVBoxLayout* solveQuality = nullptr;
    QVBoxLayout* monitor = nullptr;
    QVBoxLayout* meshTrust = nullptr;
    QVBoxLayout* capability = nullptr;    // the "Capability" tab
    QVBoxLayout* boundary = nullptr;      // "Boundary conditions"
    QVBoxLayout* verification = nullptr;  // "Verification"
    QVBoxLayout* analysis = nullptr;      // "Analysis"
};

struct FlowfieldPageHosts {
    // Fills the card slots, once, while the page is built.
    std::function<void(MainWindow&, const FlowfieldCardSlots&)> buildCards;
    // Refreshes every hosted card from the window's current flowfield state.
    std::function<void(MainWindow&)> refreshCards;
    // Refreshes the status panels and cards only (capability, boundary conditions, verification,
    // guidance, monitor, mission control, mesh trust), not the analysis charts and tables.
    std::function<void(MainWindow&)> refreshStatus;
    // The exports, by the name of the menu entry that runs them.
    std::function<void(MainWindow&)> exportPng;
    std::function<void(MainWindow&)> exportFieldCsv;
    std::function<void(MainWindow&)> exportProbeCsv;
    std::function<void(MainWindow&)> exportResidualCsv;
    std::function<void(MainWindow&)> exportVtk;
    std::function<void(MainWindow&)> exportFrameSequence;
    std::function<void(MainWindow&)> exportMp4;
    std::function<void(MainWindow&)> exportFullDomainPng;
    std::function<void(MainWindow&)> exportWallCsv;
    std::function<void(MainWindow&)> exportProfileCsv;
    std::function<void(MainWindow&)> exportWallProfileCsv;
    std::function<void(MainWindow&)> exportExitProfileCsv;
    std::function<void(MainWindow&)> exportMeshQualityCsv;
    std::function<void(MainWindow&)> exportTraceFrames;
    std::function<void(MainWindow&)> exportEvidenceBundle;
    // The mesh-trust levels the page's mesh-trust card has captured, for the exports that write
    // them; empty while no card keeps any.
    std::function<std::vector<MeshTrustLevel>(MainWindow&)> meshTrustLevels;
};

// Sets the hooks of the hosted code that is in this build; the page calls it before it is built.
void installFlowfieldPageHosts(FlowfieldPageHosts& hosts);
// Sets the export hooks (pages/flowfield_exports).
void installFlowfieldExportHosts(FlowfieldPageHosts& hosts);

// Adds the verification box, boundary summary, capability list and analysis workspace to the
// card hooks already set (main_window_flowfield_diagnostics.cpp).
void installFlowfieldDiagnosticsHosts(FlowfieldPageHosts& hosts);

}  // namespace thlm
