#pragma once

// The node distributions of the 3-D mesh: each gives n + 1 ascending nodes from a to b, the first
// exactly a and the last exactly b.

#include <vector>

namespace thlm::aero3d {

// Two-sided stretching for the given end spacings (Vinokur).
std::vector<double> stretchedNodes(int n, double a, double b, double spacingA, double spacingB);

// Geometric growth from the first spacing.
std::vector<double> grownNodes(int n, double a, double b, double firstSpacing);

// Two-sided stretching corrected until its end spacings are the ones asked for.
std::vector<double> fittedNodes(int n, double a, double b, double spacingA, double spacingB);

// Shares cells among intervals of the given lengths: every interval but the last gets
// max(least, round(share)), keeping least cells for each later one; the last takes the rest.
std::vector<int> divideCells(int cells, const std::vector<double>& lengths, int least);

}  // namespace thlm::aero3d
