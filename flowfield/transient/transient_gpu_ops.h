#pragma once

// The turbulence operations of a GPU-resident time-accurate march, as a table the device layer
// fills (flowfield/metal/metal_transient_ops_table.h) and hands in through
// FlowfieldGpuResidentOps::transient. A missing entry means the device cannot carry that model:
// such a run is blocked before launch with its upload sentence. The table is a constant.

#include <cstdint>
#include <vector>

namespace thlm {

struct FlowfieldMetalFluxContext;  // opaque here

struct FlowfieldGpuTransientOps {
    // Spalart-Allmaras: ν̃ in and out, and its physical-dt update after the mean-flow update.
    bool (*uploadSa)(FlowfieldMetalFluxContext* context, const std::vector<double>& nuTilde) = nullptr;
    bool (*downloadSa)(FlowfieldMetalFluxContext* context, std::vector<double>& nuTilde) = nullptr;
    bool (*saUpdate)(FlowfieldMetalFluxContext* context, double dt) = nullptr;
    // k-omega SST: wall distances, k and ω in and out, the eddy viscosity out, and the
    // point-implicit physical-dt update.
    bool (*setWallDistance)(FlowfieldMetalFluxContext* context, const std::vector<double>& wallDistance) = nullptr;
    bool (*uploadSstK)(FlowfieldMetalFluxContext* context, const std::vector<double>& k) = nullptr;
    bool (*uploadSstOmega)(FlowfieldMetalFluxContext* context, const std::vector<double>& omega) = nullptr;
    bool (*downloadSstK)(FlowfieldMetalFluxContext* context, std::vector<double>& k) = nullptr;
    bool (*downloadSstOmega)(FlowfieldMetalFluxContext* context, std::vector<double>& omega) = nullptr;
    bool (*downloadSstMuT)(FlowfieldMetalFluxContext* context, std::vector<double>& muT) = nullptr;
    bool (*sstUpdate)(FlowfieldMetalFluxContext* context, double dt) = nullptr;
    // The device clamp counters: reset, and the 64-bit totals since (SA floor/ceiling, SST k/ω).
    void (*resetClampCounts)(FlowfieldMetalFluxContext* context) = nullptr;
    bool (*totalSaClamps)(FlowfieldMetalFluxContext* context, std::uint64_t& low, std::uint64_t& high) = nullptr;
    bool (*totalSstClamps)(FlowfieldMetalFluxContext* context, std::uint64_t& k, std::uint64_t& omega) = nullptr;
};

}  // namespace thlm
