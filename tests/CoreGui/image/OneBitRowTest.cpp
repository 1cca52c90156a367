#include "image/ImageDither.h"
#include "image/OneBitRow.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A row of exactly the bytes its pixels need, so that a read past the last
// one is caught by the address sanitizer.
std::vector<uchar> randomRow(int width, std::mt19937& random, int whiteInTen)
{
    std::vector<uchar> row(size_t((width + 7) / 8), 0);
    std::uniform_int_distribution<int> tenths(0, 9);
    for (int x = 0; x < width; ++x) {
        if (tenths(random) < whiteInTen)
            setOneBitWhite(row.data(), x);
    }
    return row;
}

int naiveFind(const uchar* row, int from, int limit, bool white)
{
    for (int x = from; x < limit; ++x) {
        if (oneBitWhite(row, x) == white)
            return x;
    }
    return limit;
}

int naiveRuns(const uchar* image, const uchar* mask, int width)
{
    int runs = 0;
    for (int x = 0; x < width; ++x) {
        const bool burns = !oneBitWhite(image, x) && oneBitWhite(mask, x);
        const bool before = x > 0 && !oneBitWhite(image, x - 1) && oneBitWhite(mask, x - 1);
        runs += burns && !before;
    }
    return runs;
}

using Runs = std::vector<std::pair<int, int>>;

Runs naiveClearRuns(const uchar* row, int from, int limit)
{
    Runs runs;
    for (int x = from; x < limit; ++x) {
        if (oneBitWhite(row, x))
            continue;
        if (!runs.empty() && runs.back().second == x)
            runs.back().second = x + 1;
        else
            runs.push_back({x, x + 1});
    }
    return runs;
}

// Widths around the byte and word edges; sparse, even and dense rows.
const int widths[] = {1, 7, 8, 9, 63, 64, 65, 71, 127, 128, 130, 200};
const int densities[] = {0, 1, 5, 9, 10};

} // namespace

TEST(OneBitRowTest, FindsTheFirstPixelOfEitherValueFromAnyStart)
{
    std::mt19937 random(7);
    for (int width : widths) {
        for (int density : densities) {
            const std::vector<uchar> row = randomRow(width, random, density);
            for (int from = 0; from <= width; ++from) {
                for (int limit : {from, std::min(width, from + 1), std::min(width, from + 9), width}) {
                    for (bool white : {false, true})
                        ASSERT_EQ(findOneBit(row.data(), from, limit, white), naiveFind(row.data(), from, limit, white))
                            << "width " << width << " density " << density << " from " << from << " limit " << limit
                            << " white " << white;
                }
            }
        }
    }
}

TEST(OneBitRowTest, VisitsEveryRunOfClearPixelsFromAnyStartToAnyLimit)
{
    std::mt19937 random(5);
    for (int width : widths) {
        for (int density : densities) {
            const std::vector<uchar> row = randomRow(width, random, density);
            for (int from = 0; from <= width; ++from) {
                for (int limit : {from, std::min(width, from + 1), std::min(width, from + 64), width}) {
                    Runs found;
                    forEachClearRun(row.data(), from, limit, [&](int a, int b) { found.push_back({a, b}); });
                    ASSERT_EQ(found, naiveClearRuns(row.data(), from, limit))
                        << "width " << width << " density " << density << " from " << from << " limit " << limit;
                }
            }
        }
    }
}

TEST(OneBitRowTest, SetsExactlyTheRun)
{
    const int width = 150;
    for (int from = 0; from <= width; from += 3) {
        for (int end = from; end <= width; end += 5) {
            std::vector<uchar> row(size_t((width + 7) / 8), 0);
            setOneBitRun(row.data(), from, end);
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(oneBitWhite(row.data(), x), x >= from && x < end) << from << ".." << end << " at " << x;
        }
    }
}

TEST(OneBitRowTest, CountsRunsOfBurnedCoveredPixels)
{
    std::mt19937 random(11);
    for (int width : widths) {
        for (int density : densities) {
            for (int coverage : {10, 7, 0}) {
                const std::vector<uchar> image = randomRow(width, random, density);
                const std::vector<uchar> mask = randomRow(width, random, coverage);
                EXPECT_EQ(countBurnRuns(image.data(), mask.data(), width), naiveRuns(image.data(), mask.data(), width))
                    << "width " << width << " density " << density << " coverage " << coverage;
            }
        }
    }
    // A burned pixel past the width (pixel 10 here) is no run.
    const uchar image[2] = {0x00, 0xFB};
    const uchar mask[2] = {0xFF, 0xFF};
    EXPECT_EQ(countBurnRuns(image, mask, 9), 1);
    EXPECT_EQ(countBurnRuns(image, mask, 11), 2);
}
