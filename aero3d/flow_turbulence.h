#pragma once

// Spalart-Allmaras in its negative-ν̃ form with an analytic law of the wall: the wall distance
// from a k-d tree over the wall faces, the eddy viscosity, the ν̃ transport and its relaxation,
// and the wall function's shear, near-wall eddy viscosity and wall-cell targets. Each part runs
// inside the march's phases and writes only its own cells or faces.

#include "aero3d/flow_march.h"

#include <array>
#include <utility>
#include <vector>

namespace thlm::aero3d {

// u⁺ of y⁺: the law of the wall the wall function uses.
double lawOfTheWall(double yPlus);

// The friction velocity with u_τ·f(y·u_τ/ν) = speed, or 0 when any input is not above 0. A guess
// near the root (the last iteration's) with its likely error (the last change) saves evaluations
// and changes no bit of the result.
double frictionVelocityFor(double speed, double y, double nu, double guess = 0.0, double spread = 0.0);

// Distances from points to wall faces seen as discs of radius 0.6·√A in their planes.
class WallDistance {
public:
    struct Disc {
        std::array<double, 3> centre{};
        std::array<double, 3> normal{};  // unit, zero for a face of no area
        double radius = 0.0;
    };
    explicit WallDistance(std::vector<Disc> discs);
    // At least 1e-12; the largest double without walls.
    double to(const std::array<double, 3>& p) const;

private:
    void build(int lo, int hi, int axis);
    void search(const std::array<double, 3>& p, int lo, int hi, int axis, double& best) const;
    std::vector<Disc> discs_;
    // Per tree node, the box around the discs of its range (low x, y, z, then high x, y, z): a
    // range whose box lies no nearer than the best distance so far cannot hold a nearer disc.
    std::vector<std::array<double, 6>> boxes_;
    double rMax_ = 0.0;
};

// The wall distance of every point: one tree over the discs, the queries spread over the fan-out.
std::vector<double> wallDistancesTo(std::vector<WallDistance::Disc> discs,
                                    const std::vector<std::array<double, 3>>& points, Fanout& fan);

// μ_t of the negative-ν̃ form: 0 where ν̃ or μ is not above 0.
double eddyViscosityOf(double rho, double mu, double nuTilde);

// The turbulence terms of one solve, item by item: the march's passes call them for their own
// cells or faces.
class Turbulence {
public:
    Turbulence(March& m, const std::vector<double>& start);

    // Gradient pass: the ν̃ gradient of a cell, summed over its faces with the flow's gradient.
    void setGradient(std::size_t c, const std::array<double, 3>& g) { gradNu_[c] = g; }
    // ν̃ on the far side of a boundary face.
    double ghostNu(const MarchFace& f, double own) const;
    // Face pass, before the face's mean-flow flux: the corrected eddy viscosity of a face next to
    // a wall-function cell; after it: the wall function and the ν̃ flux.
    void nearWallAt(March& m, std::size_t face) const;
    // lamV: the face's viscous spectral radius, which the wall function sets on wall faces.
    void faceTermsAt(March& m, std::size_t face, double& lamV);
    // On the calling thread after the face pass: the wall-cell targets.
    void targets(const March& m);
    // Residual pass and sweeps: each returns the cell's ν̃ correction.
    double residualAt(const March& m, std::size_t c);
    double sweepAt(const March& m, std::size_t c);
    void swapSweepBuffers() { std::swap(dNu_, dNuPrev_); }
    // Last pass: the cell's RMS term, its new ν̃ and the new state's eddy viscosity.
    void finishAt(March& m, std::size_t c, double dNu);
    // The ν̃ RMS sum, in cell order.
    double rmsSum() const;
    void accept() { std::swap(nu_, nuNew_); }
    void advanceTime(March& m);
    void fill(const March& m, FlowResult& r) const;
    double frictionVelocity(std::size_t face) const { return faceUTau_[face]; }

    const std::vector<double>& wallDistances() const { return dw_; }
    const std::vector<double>& nuTilde() const { return nu_; }

private:
    double nuInf_ = 0.0;
    double nuJet_ = 0.0;
    double fwAtCap_ = 0.0;  // f_w at r = 10
    std::vector<double> nu_, nuNew_, dw_, res_, diag_, dNu_, dNuPrev_, target_, uTauMax_, rmsTerm_;
    std::vector<std::array<double, 3>> gradNu_, wallNormal_;
    std::vector<double> rhoNun_, rhoNunm1_;
    std::vector<double> faceFlux_, faceA_, faceUTau_;
    std::vector<std::array<double, 2>> faceUTauBefore_;  // the two friction velocities before the last
    std::vector<int> wallFaces_;  // the wall-function faces, in face order
    std::vector<double> faceMass_;  // the face's mass flux ṁA, out of its owner
};

}  // namespace thlm::aero3d
