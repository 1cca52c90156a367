#include "CardMarker.h"

#include "OrvLog.h"
#include "param/geometry/CalcUtil.h"

#include <cstdlib>

// Sky writing: every piece of a path is entered and left at the mark speed, so the mirrors move
// evenly while the laser is on. The worker holds the parameter lock here.
namespace orv {

namespace {

constexpr double kDegree = 0.017453292;
constexpr double kAngleSlack = 0.00001;
constexpr double kPerMicrosecond = 1000.0 * 1000.0;

using Path = std::vector<param::MPointF2d>;

param::PointF2d at(const param::MPointF2d& p) { return {p.x, p.y}; }

// The point len beyond b on the line from a.
param::PointF2d beyond(const param::MPointF2d& a, const param::MPointF2d& b, double len)
{
    param::PointF2d out{b.x, b.y};
    param::CalcUtil::getExtensionCord(at(a), at(b), len, out);
    return out;
}

// A time at the mark speed as a length: the product in single precision, the division in double.
float lengthOf(float microseconds, float speed) { return float(double(microseconds * speed) / kPerMicrosecond); }

// The path cut at every corner sharper than the limit (radians); the corner ends one piece and
// begins the next.
std::vector<Path> piecesOf(const Path& path, double limit)
{
    std::vector<Path> pieces{{path.front()}};
    for (size_t i = 1; i < path.size(); ++i) {
        pieces.back().push_back(path[i]);
        if (i + 1 == path.size())
            break;
        const Path& piece = pieces.back();
        const double angle = param::CalcUtil::radianOf3Point(at(piece[piece.size() - 2]), at(path[i]), at(path[i + 1]));
        if (angle < limit - kAngleSlack)
            pieces.push_back({path[i]});
    }
    return pieces;
}

} // namespace

void CardMarker::setSkyWritingTiming(const ListEntry& entry)
{
    param::PenParam& pen = currentPen();
    const auto onShift = int64_t(entry.get<int32_t>(0));
    pen.openBehind = entry.get<int32_t>(4);
    if (onShift < 0) {
        pen.openDelay = 0;
        const float lead = lengthOf(float(-onShift), pen.runSpeed);
        m_shared->setLeadDistance(lead);
        line().printf("markLinesAbsOptimize:%.2f", double(lead));
    } else {
        pen.openDelay = int32_t(onShift);
        m_shared->setLeadDistance(0);
    }
    pen.optFocus.startLen = lengthOf(float(entry.get<uint32_t>(8)), pen.runSpeed);
    pen.optFocus.endLen = lengthOf(float(entry.get<uint32_t>(12)), pen.runSpeed);
    m_executor->sendLightOnDelay(pen);
}

void CardMarker::skyWrite(const std::vector<param::MPointF2d>& path)
{
    if (path.size() < 2)
        return;
    for (const Path& piece : piecesOf(path, double(currentPen().optFocus.interrupAngle) * kDegree))
        skyWritePiece(piece);
}

void CardMarker::skyWritePiece(const std::vector<param::MPointF2d>& piece)
{
    param::PenParam& pen = currentPen();
    const size_t m = piece.size();
    const param::PointF2d runIn = beyond(piece[1], piece[0], pen.optFocus.startLen);
    const param::PointF2d runOut = beyond(piece[m - 2], piece[m - 1], pen.optFocus.endLen);
    Path marked = piece;
    if (const float lead = m_shared->leadDistance(); lead > 0) {
        const param::PointF2d before = beyond(piece[1], piece[0], lead);
        marked.insert(marked.begin(), {before.x, before.y, 0});
    }
    marked = subdivide(marked);
    jumpTo(runIn);
    m_executedBytes += m_h;
    const param::PenParam saved = pen;
    pen.jumpMaxDelay = 0;
    pen.jumpMinDelay = 0;
    pen.jumpSpeed = pen.runSpeed;
    pen.endDelay = 0;
    markAlong(std::move(marked));
    jumpTo(runOut);
    m_executedBytes += m_h;
    pen.jumpMaxDelay = saved.jumpMaxDelay;
    pen.jumpMinDelay = saved.jumpMinDelay;
    pen.jumpSpeed = saved.jumpSpeed;
    pen.endDelay = saved.endDelay;
}

} // namespace orv
