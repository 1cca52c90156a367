// The two built-in test jobs on the selected card: the field's square with its axis signs, and a
// grid of figures for measuring a grid correction. Each runs to its end on the caller's thread.
#include "LibraryState.h"
#include "OrvLog.h"
#include "orv2dllx64/Orv2dllx64.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using Point = std::pair<float, float>;
using Polyline = std::vector<Point>;

constexpr double kTestField = 120.0;
constexpr int32_t kLaserOnTime = 8000;
constexpr auto kRetryPause = std::chrono::milliseconds(10);
constexpr int32_t kCircleSteps = 30;
constexpr double kCircleStep = 6.2831852 / kCircleSteps;

enum class Figure : int32_t { Cross = 0, Circle = 1, CircleAndCross = 2 };
enum Table : int32_t { BoxTable = 0, GridTable = 2 };

// Opens list 1 with the laser mode, correction table, delays and power of a test job.
void beginJob(int32_t card, int32_t mode, uint8_t power, int32_t table)
{
    n_load_list(card, 1, 0);
    n_select_cor_table_list(card, table);
    n_disable_laser(card, 0);
    n_set_laser_delays(card, -100, 100);
    n_set_scanner_delays(card, 50, 80);
    n_jump_abs(card, 0, 0);
    if (mode == 0) {
        n_write_da_x_list(card, 1, power);
        return;
    }
    n_write_da_x_list(card, 1, 0);
    n_set_laser_pulses(card, 14.5, 1.0, 200);
    n_set_laser_power(card, power);
}

void markPolyline(int32_t card, const Polyline& line)
{
    n_enable_laser(card, kLaserOnTime);
    n_jump_abs(card, line.front().first, line.front().second);
    for (size_t i = 1; i < line.size(); ++i)
        n_mark_abs(card, line[i].first, line[i].second);
    n_disable_laser(card, 0);
}

// Ends and runs list 1, then waits until the worker gives the list back, pausing between tries.
void runAndWait(int32_t card)
{
    n_jump_abs(card, 0, 0);
    n_set_end_of_list(card);
    n_execute_list(card, 1);
    while (orv::started() && n_load_list(card, 1, 0) == int32_t(SdkError::CardBusy))
        std::this_thread::sleep_for(kRetryPause);
    if (orv::started())
        n_set_end_of_list(card);
}

std::vector<Polyline> figureAt(Figure figure, float x, float y, float r)
{
    std::vector<Polyline> lines;
    if (figure == Figure::Circle || figure == Figure::CircleAndCross) {
        Polyline circle;
        for (int32_t i = 0; i <= kCircleSteps; ++i) {
            const double a = i * kCircleStep;
            circle.emplace_back(float(x + std::cos(a) * r), float(y + std::sin(a) * r));
        }
        lines.push_back(circle);
    }
    if (figure == Figure::Cross || figure == Figure::CircleAndCross) {
        lines.push_back({{x, y + r}, {x, y - r}});
        lines.push_back({{x - r, y}, {x + r, y}});
    }
    return lines;
}

} // namespace

int32_t mark_max_rect(int32_t mode, uint8_t power, uint8_t xyFlip, uint8_t xInvert, uint8_t yInvert)
{
    if (!orv::started())
        return 0;
    const int32_t card = orv::plainCard();
    n_set_laser_mode(card, mode, 0);
    n_set_scanahead_params(card, kTestField, xyFlip, xInvert, yInvert, 0, 0, 0);
    beginJob(card, mode, power, BoxTable);
    n_enable_laser(card, kLaserOnTime);
    const std::vector<Polyline> lines = {{{-60, -60}, {60, -60}, {60, 60}, {-60, 60}, {-60, -60}},
                                         {{-5, 0}, {5, 0}, {5, 1.5F}},
                                         {{5, 0}, {5, -1.5F}},
                                         {{0, -5}, {0, 5}, {1.5F, 3}},
                                         {{0, 5}, {-1.5F, 3}}};
    for (const Polyline& line : lines) {
        n_jump_abs(card, line.front().first, line.front().second);
        for (size_t i = 1; i < line.size(); ++i)
            n_mark_abs(card, line[i].first, line[i].second);
    }
    n_disable_laser(card, 0);
    runAndWait(card);
    return 0;
}

// Fewer than two rows or columns have no spacing: such a grid is refused before anything is loaded.
int32_t mark_cor_pnt(int32_t mode, uint8_t power, float size, int32_t rows, int32_t cols, int32_t type, int32_t markSize)
{
    if (!orv::started())
        return 0;
    if (rows < 2 || cols < 2) {
        orv::line(utils::LogLevel::Warning).printf("markCorPnt refused: %d rows and %d columns", int(rows), int(cols));
        return 0;
    }
    const float half = float(size * 0.5);
    const float stepY = float(size / (rows - 1.0)), stepX = float(size / (cols - 1.0));
    const float r = float(markSize) * 0.5F;
    const int32_t card = orv::plainCard();
    n_set_laser_mode(card, mode, 0);
    beginJob(card, mode, power, GridTable);
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < cols; ++j)
            for (const Polyline& line : figureAt(Figure(type), float(j) * stepX + -half, half - float(i) * stepY, r))
                markPolyline(card, line);
    runAndWait(card);
    return 0;
}
