#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

// Which of a fixed set of items were met in the present round, two bytes an
// item: a search that meets items several times in each of many rounds marks
// them in an array small enough to stay in the cache. A round begins in
// constant time; the marks are cleared only when their count wraps, every
// 65,535 rounds: searches that hold a round for each of tens of thousands of
// items would clear the whole array every 255 rounds with a count of a byte.
class RoundMarks
{
public:
    // Items 0 .. count - 1, none met.
    void reset(size_t count)
    {
        marks.assign(count, 0);
        round = 0;
    }
    void beginRound()
    {
        if (++round == 0) {
            std::fill(marks.begin(), marks.end(), quint16(0));
            round = 1;
        }
    }
    // Whether this is the item's first meeting in the round; it is met then.
    bool meet(size_t item)
    {
        quint16& mark = marks[item];
        if (mark == round)
            return false;
        mark = round;
        return true;
    }

private:
    std::vector<quint16> marks;
    // The present round's count: 0, the mark of every item, until the first
    // round begins, so a search begins a round before it meets anything.
    quint16 round = 0;
};
