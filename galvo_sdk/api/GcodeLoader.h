#pragma once

#include "GcodeParser.h"
#include "GcodeState.h"
#include "JobTarget.h"
#include "utils/debug/SdkError.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace orv {

// Interprets a G-code text into list entries: moves, arcs, cubic curves, dwells, speeds, power
// and laser switching, with simple M98/M99 loops. The machine state is the caller's (one for the
// library); a text the parser refuses appends nothing, and a text that would append more than the
// budget leaves the state as it found it (the caller removes what was appended).
class GcodeLoader {
public:
    // Blocks one load may interpret, a few for every entry it may append, so that a loop that
    // appends nothing ends too.
    static constexpr size_t kBlocksPerEntry = 4;

    GcodeLoader(GcodeState& state, JobTarget& target, JobSettings settings,
                size_t maxEntries = JobBudget::kMaxEntries);
    // 0, ParseError for a refused text, OutOfMemory when the budget ran out.
    SdkError load(std::string_view text);

private:
    struct Words {
        std::optional<float> x, y, f, s, q, p, i, j, r;
        std::optional<int32_t> l, t;
        int32_t m = -1;
    };
    struct Point {
        float x = 0;
        float y = 0;
    };

    bool run(const gcode::ParsedProgram& program);
    Words readWords(const gcode::ParsedBlock& block);
    void readWord(const gcode::Chunk& chunk, Words& words);
    float inMm(float value) const { return m_state.millimetres ? value : value * 25.4F; }
    void movePosition(const Words& words);
    bool actG(const Words& words, Point from);
    bool actMove(const Words& words, Point from, bool mark);
    bool actArc(const Words& words, Point from, bool clockwise);
    bool actDwell(const Words& words);
    bool actCurve(const Words& words, Point from);
    bool actLaserOnMove(const Words& words, Point from);
    bool actM(const Words& words, size_t& next, size_t block, bool& go);
    bool arcPoints(Point centre, double radius, Point from, Point to, bool clockwise);
    bool add(const ListEntry& entry, int32_t units) { return m_budget.add(entry, units); }
    Point here() const { return {m_state.x, m_state.y}; }

    GcodeState& m_state;
    JobBudget m_budget;
    JobSettings m_settings;
    size_t m_maxBlocks;
    int32_t m_loopCount = 0;
    size_t m_loopTarget = 0;
};

} // namespace orv
