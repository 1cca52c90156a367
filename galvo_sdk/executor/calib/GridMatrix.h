#pragma once

#include <vector>

// Inversion of the small square systems of the grid fit.
namespace executor::GC::matrix {

// Inverts the n x n matrix (row-major) in place by Gauss-Jordan elimination on the matrix
// augmented with the identity. A pivot that is exactly 0 takes the first later row with a
// non-zero entry in its column added to its row; false (matrix undefined) when there is none.
bool invert(std::vector<double>& m, int n);

// y = M x for the n x n matrix M.
std::vector<double> times(const std::vector<double>& m, const std::vector<double>& x, int n);

} // namespace executor::GC::matrix
