#include "calib/GridMatrix.h"

#include <cstddef>

namespace executor::GC::matrix {

namespace {

double& at(std::vector<double>& m, int width, int r, int c)
{
    return m[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c)];
}

// Makes the pivot of row k non-zero by adding a later row; false when every later row is 0 there.
bool repairPivot(std::vector<double>& a, int n, int k)
{
    const int width = 2 * n;
    for (int r = k + 1; r < n; ++r) {
        if (at(a, width, r, k) != 0) {
            for (int c = 0; c < width; ++c)
                at(a, width, k, c) += at(a, width, r, c);
            return true;
        }
    }
    return false;
}

} // namespace

bool invert(std::vector<double>& m, int n)
{
    const int width = 2 * n;
    std::vector<double> a(static_cast<size_t>(n) * static_cast<size_t>(width), 0.0);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            at(a, width, r, c) = m[static_cast<size_t>(r * n + c)];
        at(a, width, r, n + r) = 1.0;
    }
    for (int k = 0; k < n; ++k) {
        if (at(a, width, k, k) == 0 && !repairPivot(a, n, k))
            return false;
        const double pivot = at(a, width, k, k);
        for (int c = 0; c < width; ++c)
            at(a, width, k, c) /= pivot;
        for (int r = 0; r < n; ++r) {
            const double factor = at(a, width, r, k);
            if (r == k || factor == 0)
                continue;
            for (int c = 0; c < width; ++c)
                at(a, width, r, c) -= factor * at(a, width, k, c);
        }
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            m[static_cast<size_t>(r * n + c)] = at(a, width, r, n + c);
    return true;
}

std::vector<double> times(const std::vector<double>& m, const std::vector<double>& x, int n)
{
    std::vector<double> y(static_cast<size_t>(n), 0.0);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            y[static_cast<size_t>(r)] += m[static_cast<size_t>(r * n + c)] * x[static_cast<size_t>(c)];
    return y;
}

} // namespace executor::GC::matrix
