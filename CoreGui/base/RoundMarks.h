#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

// Which of a fixed set of items were met in the present round, a byte an
// item: a search that meets items several times in each of many rounds marks
// them in an array small enough to stay in the cache. A round begins in
// constant time; the bytes are cleared only when their count wraps.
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
            std::fill(marks.begin(), marks.end(), quint8(0));
            round = 1;
        }
    }
    // Whether this is the item's first meeting in the round; it is met then.
    bool meet(size_t item)
    {
        quint8& mark = marks[item];
        if (mark == round)
            return false;
        mark = round;
        return true;
    }

private:
    std::vector<quint8> marks;
    // The present round's count: 0, the mark of every item, until the first
    // round begins, so a search begins a round before it meets anything.
    quint8 round = 0;
};
