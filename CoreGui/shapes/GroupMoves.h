#pragma once

#include "geometry/Point2.h"

#include <QtGlobal>

#include <vector>

class CutSetting;
class GroupShape;
class Shape;

// The moves of a group that its members have not taken yet. A move of a
// group shifts the cached world rectangles of every shape below it; in a
// drag of a group of tens of thousands of shapes that walk was most of each
// step. A group whose shapes below a move only shifts (basic kinds and
// groups, none an array source or attached) keeps the moves here instead and
// hands them on, in order and each as the move itself would have, when a
// shape below is read or changed (Shape::settleGroupMoves). What shapes
// elsewhere see of a move (the layers' changed flags) happens at once.
//
// Whether the moves can wait is learnt on a walk that reaches every shape
// below anyway (the group's rectangles built again, or a move that reaches
// them), so that learning costs no walk of its own.
class GroupMoves
{
public:
    // What the walk of one move learns, child by child.
    class Learning
    {
    public:
        // Learns of one child; a child group tells what it learnt of its own.
        void take(const Shape& child);

    private:
        friend class GroupMoves;
        void addLayer(CutSetting* layer);
        bool deferrable = true;
        bool complete = true; // false while a child group knows nothing yet
        std::vector<CutSetting*> layers;
    };

    // Whether the group's next move can wait.
    bool deferrable() const { return known == Known::Deferrable; }
    // Whether a walk over the children should learn (nothing known since forget).
    bool unknown() const { return known == Known::Nothing; }
    // What the walk learnt; nothing when a child group knew nothing.
    void learnt(Learning&& learning);
    // Keeps the world move by and marks the layers of the shapes below as a
    // move of each of them would.
    void defer(const Point2& by);
    bool pending() const { return !moves.empty(); }
    // Hands the kept moves to the group's children.
    void handOn(GroupShape& group);
    // The shapes below may have changed: learn them again before deferring.
    void forget() { known = Known::Nothing; }

private:
    enum class Known : quint8 { Nothing, Deferrable, NotDeferrable };

    Known known = Known::Nothing;
    std::vector<CutSetting*> layers; // of the shapes below, each once
    std::vector<Point2> moves;       // world moves, oldest first
};
