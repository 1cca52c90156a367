#pragma once

#include "geometry/Point2.h"

#include <optional>
#include <vector>

// Where to enter each closed loop of a run cut one after another, each loop
// cut from its entry vertex round to it again: the entries that make the
// travel from a point before the run, through one vertex of each loop, to a
// point after it (none: the run ends the tour) shortest, found together as
// a shortest path through the loops' vertices. One loop at a time, each
// answering its neighbours as they stand, needs a sweep for every step a
// change travels along the run.
class LoopChain
{
public:
    LoopChain(float weightX, float weightY) : weightX(weightX), weightY(weightY) {}

    // Starts a run from `from`.
    void begin(const Point2& from);
    // Appends a vertex of the next loop where it may be entered, with a
    // number of the caller's; endLoop closes the loop.
    void addVertex(const Point2& p, int number)
    {
        vertices.push_back({p, number});
    }
    // Of the loop's vertices the run weighs the few with the least travel
    // from `before` to `after`, its neighbours as they stand: the entries
    // seldom move far from these, and the work is the product of the
    // candidates of each loop and the next.
    void endLoop(const Point2& before, const Point2& after);
    int loopCount() const { return int(loopEnds.size()); }

    // The number of each loop's entry for a run that ends at `to`; -1 for a
    // loop given no vertices.
    std::vector<int> choose(const std::optional<Point2>& to);

    static constexpr size_t candidates = 8;

private:
    struct Vertex {
        Point2 at;
        int number = 0;
    };
    float distance(const Point2& a, const Point2& b) const;

    float weightX;
    float weightY;
    Point2 start;
    std::vector<Vertex> vertices; // every loop's candidates, loop after loop
    std::vector<int> loopEnds;    // one past each loop's last in vertices
    std::vector<std::pair<float, int>> ranks; // endLoop's scratch
    std::vector<float> cost;      // the shortest travel to each vertex
    std::vector<int> cameFrom;    // the vertex of the loop before on that path
};
