#include "job/LoopChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

// Small random runs, some ending the tour and some with a loop given no
// vertices, each loop with no more vertices than the chain weighs: the
// entries chosen make the run's travel the least of every combination, tried
// one by one.
TEST(LoopChain, ChoosesTheShortestWayThroughTheRun)
{
    constexpr float weightY = 1.5f;
    auto distance = [](Point2 a, Point2 b) { return std::hypot(double(b.x - a.x), double(b.y - a.y) * weightY); };
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coord(0.0f, 20.0f);
    std::uniform_int_distribution<int> loopCount(1, 5), vertexCount(0, int(LoopChain::candidates));
    for (int round = 0; round < 40; ++round) {
        const Point2 from(coord(random), coord(random));
        const bool endsTour = round % 3 == 0;
        const Point2 to(coord(random), coord(random));
        std::vector<std::vector<Point2>> loops(size_t(loopCount(random)));
        LoopChain chain(1.0f, weightY);
        chain.begin(from);
        for (auto& loop : loops) {
            for (int v = vertexCount(random); v > 0; --v) {
                loop.push_back(Point2(coord(random), coord(random)));
                chain.addVertex(loop.back(), 100 + int(loop.size()) - 1); // numbers of the test's own
            }
            chain.endLoop(from, to); // every vertex is weighed
        }
        const std::vector<int> chosen = chain.choose(endsTour ? std::nullopt : std::optional(to));

        // The travel through one vertex of each loop that has any.
        auto travel = [&](const std::vector<int>& entries) {
            double total = 0.0;
            Point2 at = from;
            for (size_t l = 0; l < loops.size(); ++l) {
                if (entries[l] < 0)
                    continue;
                total += distance(at, loops[l][size_t(entries[l])]);
                at = loops[l][size_t(entries[l])];
            }
            return endsTour ? total : total + distance(at, to);
        };
        double least = 1e300;
        std::vector<int> entries(loops.size(), -1);
        std::function<void(size_t)> tryAll = [&](size_t l) {
            if (l == loops.size()) {
                least = std::min(least, travel(entries));
                return;
            }
            for (int v = 0; v < std::max(1, int(loops[l].size())); ++v) {
                entries[l] = loops[l].empty() ? -1 : v;
                tryAll(l + 1);
            }
        };
        tryAll(0);

        ASSERT_EQ(chosen.size(), loops.size()) << round;
        std::vector<int> places(loops.size(), -1);
        for (size_t l = 0; l < loops.size(); ++l) {
            if (loops[l].empty()) {
                EXPECT_EQ(chosen[l], -1) << round;
                continue;
            }
            ASSERT_GE(chosen[l], 100) << round;
            ASSERT_LT(chosen[l], 100 + int(loops[l].size())) << round;
            places[l] = chosen[l] - 100;
        }
        EXPECT_NEAR(travel(places), least, 1e-4 * (1.0 + least)) << round;
    }
}
