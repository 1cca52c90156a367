#include "param/path/WobbleTrack.h"

#include "utils/Geometry.h"

#include <cmath>

namespace param {

namespace {

constexpr float kNear = 0.0001F;

float headingOf(const PointF2d& from, const PointF2d& to)
{
    return utils::_impl::radianOfVector(to.x - from.x, to.y - from.y) * 57.29578F;
}

PointF2d pointAlong(const PointF2d& from, const PointF2d& to, double t)
{
    return {float(from.x + (double(to.x) - from.x) * t), float(from.y + (double(to.y) - from.y) * t)};
}

} // namespace

WobbleTrack::WobbleTrack(const std::vector<PointF2d>& polyline, double space)
{
    refine(polyline, space);
    measure();
}

void WobbleTrack::refine(const std::vector<PointF2d>& polyline, double space)
{
    if (polyline.empty())
        return;
    for (size_t i = 0; i + 1 < polyline.size(); ++i) {
        const PointF2d &from = polyline[i], &to = polyline[i + 1];
        vertices_.push_back(from);
        const double length = std::hypot(double(to.x) - from.x, double(to.y) - from.y);
        if (length > 1.5 * space) {
            vertices_.push_back(pointAlong(from, to, space / length));
            if (space / length < 0.4)
                vertices_.push_back(pointAlong(to, from, space / length));
        }
    }
    vertices_.push_back(polyline.back());
}

void WobbleTrack::measure()
{
    lengths_.reserve(vertices_.size());
    float sum = 0;
    for (size_t i = 0; i < vertices_.size(); ++i) {
        if (i > 0)
            sum += float(std::hypot(vertices_[i].x - vertices_[i - 1].x, vertices_[i].y - vertices_[i - 1].y));
        lengths_.push_back(sum);
    }
}

bool WobbleTrack::closed() const
{
    const PointF2d &first = vertices_.front(), &last = vertices_.back();
    return std::abs(first.x - last.x) < kNear && std::abs(first.y - last.y) < kNear;
}

float WobbleTrack::vertexDirection(size_t i) const
{
    const size_t n = vertices_.size();
    const bool end = i == 0 || i + 1 == n;
    if (end && closed())
        return headingOf(vertices_[n - 2], vertices_[1]);
    if (i == 0)
        return headingOf(vertices_[0], vertices_[1]);
    if (i + 1 == n)
        return headingOf(vertices_[n - 2], vertices_[n - 1]);
    return headingOf(vertices_[i - 1], vertices_[i + 1]);
}

bool WobbleTrack::locate(float s, PointF2d& base, float& direction) const
{
    // Sampling runs at most 0.0001 past the end; such a sample stays at the end rather than
    // wrapping round to the start, which on an open path would draw a stray line back.
    if (vertices_.size() == 2) {
        base = pointAlong(vertices_[0], vertices_[1], s / total());
        direction = headingOf(vertices_[0], vertices_[1]);
        return true;
    }
    for (size_t i = 0; i < vertices_.size(); ++i) {
        if (std::abs(lengths_[i] - s) < kNear) {
            base = vertices_[i];
            direction = vertexDirection(i);
            return true;
        }
        if (lengths_[i] - kNear > s) {
            const float t = (s - lengths_[i - 1]) / (lengths_[i] - lengths_[i - 1]);
            base = {vertices_[i - 1].x + (vertices_[i].x - vertices_[i - 1].x) * t,
                    vertices_[i - 1].y + (vertices_[i].y - vertices_[i - 1].y) * t};
            const float a0 = vertexDirection(i - 1);
            float turn = vertexDirection(i) - a0;
            if (turn < -180)
                turn += 360;
            else if (turn > 180)
                turn -= 360;
            direction = a0 + t * turn;
            return true;
        }
    }
    return false;
}

} // namespace param
