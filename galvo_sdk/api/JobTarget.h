#pragma once

#include "CommandList.h"

#include <cstddef>
#include <cstdint>

namespace orv {

// What a job loader reads of the card when it starts: the longest mark piece (mm) and the pen's
// pulse width and MOPA pulse.
struct JobSettings {
    float maxLineLength = 0;
    float pulseWidth = 0;
    uint16_t mopaPulse = 0;
};

// Where a JSON or G-code job goes: the card's open list, or a plain recorder for the fuzzers.
class JobTarget {
public:
    virtual ~JobTarget() = default;
    // Appends the entry and adds units of h to the input pointer.
    virtual void append(const ListEntry& entry, int32_t units) = 0;
    virtual bool stopRequested() const = 0;
};

// Counts what one call appends and refuses the entry beyond its limit, so that a loop or curve of
// the job cannot fill memory.
class JobBudget {
public:
    // Entries one load may append: a few million, far above any job the card's cache holds.
    static constexpr size_t kMaxEntries = 4'000'000;

    JobBudget(JobTarget& target, size_t limit) : m_target(target), m_limit(limit) {}
    // False, appending nothing, once the limit is reached.
    bool add(const ListEntry& entry, int32_t units)
    {
        if (m_count >= m_limit)
            return false;
        m_target.append(entry, units);
        ++m_count;
        return true;
    }
    size_t left() const { return m_limit - m_count; }
    bool stopRequested() const { return m_target.stopRequested(); }

private:
    JobTarget& m_target;
    size_t m_limit;
    size_t m_count = 0;
};

// The board pieces of a move of this length: one a longest mark piece, one when no piece length
// is set, none for no move.
int32_t piecesOfMove(float distance, float maxLength);

} // namespace orv
