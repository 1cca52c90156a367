#pragma once

#include "canvas/DamageRegion.h"
#include "canvas/DrawItem.h"
#include "canvas/DrawingWalk.h"
#include "canvas/FrameBudget.h"
#include "canvas/ShapeDrawing.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSet>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class PictureRaster;
class ProjectDocument;

// The drawing in one image at one view and style, and for every leaf in it
// (DrawingWalk) what it looked like (a stamp: the hash of what drawing it
// reads) and what it drew (its item). Frames move it on within their budget:
// - building: leaves past the last stamp are prepared and painted on top;
// - checking: once all are in, a walk compares every leaf with its stamp;
//   leaves that changed, came, went or changed places are collected with the
//   region they covered and cover;
// - repairing: the region is painted again, the backdrop first, then every
//   item that meets it, in order, clipped to it.
// It is complete after a whole walk that found nothing to repair and added
// nothing: a leaf drawn in one frame may change before the walk ends. Leaves of the
// moving shapes (a drag's) are left out of the walk: the drawing under them;
// at the drop a few of them side by side are put back at their place
// without a walk, more by a walk from there (takenBack).
class PictureContent
{
public:
    struct Stamp {
        const Shape* shape = nullptr; // compared, never followed: they may be gone
        const Shape* top = nullptr;
        quint64 look = 0;
        qint32 item = -1;             // its item, or none (hidden, outside the view)
        const void* lists = nullptr;  // where its outline's lists lay (ShapeDrawing::Look): fetched ahead
    };
    // What a frame gives the picture to move it on.
    struct Step {
        const ProjectDocument& document;
        ShapeDrawing& drawing;
        PictureRaster& raster;
        const FrameBudget& budget;
        QTransform view;
        QRectF visible;
        ShapeDrawing::Style style;
        const QSet<const Shape*>& moving;
        bool everythingMoving; // every top-level shape of the document is in `moving`
        std::function<void(QPainter&)> paintBackdrop; // hook-given: the canvas, with each frame
    };

    // Starts a picture on the image, its backdrop painted.
    void begin(QImage backdrop);
    void advance(const Step& step);
    // Moves a repair begun by an earlier step on, and nothing else: it stops
    // where the repair ends (a walk follows it in the next step). Meanwhile
    // the walk that follows a repair compares looks on the step's thread
    // while the painting threads paint (Beside).
    void repairOn(const Step& step);
    // Whether a change's region is being painted again.
    bool repairing() const { return phase == Phase::Repairing; }
    // Takes the leaves of the top-level shapes out at once and repaints
    // what they covered without them in the next steps; what it costs grows
    // with the stamps and the items taken, not with the items kept.
    struct TakenOut {
        DrawItems items;
        qsizetype leaves = 0;
    };
    // `order`, when given, lists the same tops: as far as it keeps to the
    // drawing's order, it answers for them without a look-up in the set.
    TakenOut takeOut(const QSet<const Shape*>& tops, const QList<Shape*>& order = {});
    // The shapes taken out are back in the drawing (a drop): the next walk
    // starts where the first of them was, the leaves before it as they are,
    // so it finds them without looking at what comes first; only a later
    // whole walk finds the picture complete. A walk that found nothing so far
    // gives way to it, since it may have passed their place while they were out.
    void takenBack();

    // The region (device pixels) painted again since the picture began or
    // was last asked: what the changes it met cost.
    QRegion takeRepaired() { return std::exchange(repaired, QRegion()); }
    const QImage& image() const { return picture; }
    QImage& image() { return picture; }
    bool complete() const { return phase == Phase::Complete; }
    // Whether every leaf is in (some perhaps changed since): the picture
    // shows the whole drawing as it was.
    bool drawnAll() const { return filled; }
    bool isNull() const { return picture.isNull(); }
    const DrawItems& drawItems() const { return items; }
    // While a walk that has met no change adds leaves: the items before this
    // one are painted, in the drawing's order, as they are now; 0 otherwise.
    qsizetype paintedInOrder() const { return phase == Phase::Walking && !walk.diffing ? queuedFrom : 0; }
    // Painting estimates, nanoseconds per unit of an item's weight.
    double paintNsPerWeight() const { return nsPerWeight; }
    static double weightOf(const DrawItem& item);

private:
    enum class Phase { Walking, Repairing, Complete };
    // A take-out of a few leaves side by side: its top-level shapes, and the
    // empty items it left, where their new items go when they come back.
    struct Taken {
        std::vector<Shape*> tops; // in the drawing's order; compared, followed only once the document holds them
        qsizetype itemFrom = 0;
        qsizetype itemTo = 0;
    };
    // The walk's state between frames.
    struct Walk {
        Shape* top = nullptr;     // the top-level shape it stopped in
        qsizetype topFirst = 0;   // the index of that shape's first leaf
        qsizetype done = 0;       // leaves walked
        bool started = false;
        bool diffing = false;     // a change was met: stamps are being made afresh
        bool prepared = false;    // it added leaves: a later walk must look at them all again
        bool partial = false;     // it began past the first leaf: a later walk must look at them all
        bool leftToFrame = false; // a walk beside a repair went as far as it may: the rest is a frame's
        // A diff keeps the stamps and items before its first change in
        // place: its own lists hold what follows, its items numbered on from those.
        qsizetype prefixStamps = 0;
        qsizetype prefixItems = 0;
        std::vector<Stamp> stamps;
        DrawItems items;
        std::vector<char> matched; // of the old stamps
        qsizetype lastMatched = -1;
        QHash<const Shape*, qint32> firstOld; // made when first needed
        std::vector<qint32> nextOld;
        std::optional<DrawingWalk::Place> place; // where the frame stopped
    };

    // The walk that follows a repair, begun beside its painting between
    // frames: it only compares looks with their stamps (reading neither the
    // items nor the image the painting threads use), and stops at a leaf
    // that changed, before the last stamp's (the walk ends in a frame) or
    // where its share of the step is spent; the frame's walk goes on from there.
    struct Beside {
        explicit Beside(const Step& step)
            : step(step), leaves(step.document), session(step.drawing, nullptr, step.view, step.visible, step.style)
        {
        }
        const Step& step;
        DrawingWalk leaves;
        ShapeDrawing::Session session;
        qsizetype skip = 0;      // leaves of the top-level shape it starts in, looked at before
        qint64 shareEndNs = -1;  // the step's time by which its share is spent; -1: not begun
        qint64 walkedNs = 0;     // the time it took from the painting (not spare)
    };
    bool mayWalkBeside(const Step& step) const;
    void beginBeside(Beside& beside);
    // A few leaves; false once it stops (`spare`: the caller would only wait).
    bool walkBeside(Beside& beside, bool spare);
    bool besideLeaf(Beside& beside, const DrawingWalk::Leaf& leaf);
    // Hands `visit` each leaf from where `leaves` stand, but those of moving
    // shapes and the first `skip` (looked at before), keeping the walk's
    // place among the top-level shapes; true at the end, false where `visit`
    // stopped it (putting the leaf back when it did not take it).
    template <typename Visit>
    bool eachLeaf(const Step& step, DrawingWalk& leaves, qsizetype& skip, Visit&& visit);
    // The walk over the document's leaves from where it stopped; false when
    // the frame's time ran out first.
    bool walkOn(const Step& step);
    // Starts the walk at the last top-level shape before the place of the
    // shapes taken out, when it is still in the document; false otherwise.
    bool startBeforeTaken(DrawingWalk& leaves);
    // Puts the leaves of a take-out of a few side by side back at their
    // place, their new items in the empty ones they left, and their region
    // to repair; false (nothing changed) when they no longer fit there.
    bool putTakenBack(const Step& step);
    // What the take-out of the stamps marked took, when it was a few leaves side by side.
    std::optional<Taken> fewSideBySide(const std::vector<char>& marked) const;
    // One leaf of the walk; false when the frame's time is up before it.
    bool walkLeaf(const Step& step, ShapeDrawing::Session& session, Shape* leaf, const XForm* extra, Shape* top);
    void matchLeaf(const Step& step, ShapeDrawing::Session& session, Shape* leaf, const XForm* extra, Shape* top,
                   quint64 look);
    void prepareInto(ShapeDrawing::Session& session, Shape* leaf, const XForm* extra, Shape* top, Stamp& stamp,
                     DrawItems& into, qsizetype base = 0);
    void startDiff(qsizetype at);
    void takeAll(TakenOut& out);
    void takeSome(const std::vector<char>& taken, TakenOut& out);
    qsizetype findOld(const Shape* shape) const;
    void finishWalk();
    bool repair(const Step& step);
    // Grows the damage over every picture it meets.
    void holdPictures();
    // Paints the prepared items as far as the frame's time allows; false
    // when it stopped before or inside one.
    bool paintQueued(const Step& step);
    // An item too long for the time left, within the clip (device pixels;
    // empty: all), a strip of its rows at a time while they fit (one at
    // least in a frame that did nothing else); false when the frame stopped
    // inside it. Pictures are painted whole.
    bool paintStrips(const Step& step, qsizetype index, const QRegion& clip);
    // Gives up the queue: what it had not painted is repaired instead.
    void dropQueue();
    // Paints the items in [from, to) that meet the clip (device pixels; empty:
    // all); `weight`, when known, is what they were weighed at within it.
    // `beside`: the walk may go on beside the painting (mayWalkBeside).
    void paintItems(const Step& step, qsizetype from, qsizetype to, const QRegion& clip, double weight = -1.0,
                    bool beside = false);
    // The weights of items [from, to) within the repair's region (its
    // bounding box widened, `near`), below 0 for those that miss it.
    void weighAhead(const Step& step, const QRegion& clip, const QRectF& near, qsizetype from, qsizetype to,
                    std::vector<double>& weights) const;
    // What painting the item within the clip (empty: whole) is estimated to weigh.
    double clippedWeight(const DrawItem& item, const QRegion& clip) const;
    // Paints items [from, to) within a clip of many rectangles, band by band
    // (RegionRepair); returns the time a walk beside it took from the painting.
    qint64 paintScattered(const Step& step, qsizetype from, qsizetype to, const QRegion& clip, bool beside);
    // What an item covered or covers (widget pixels) is to be painted again.
    void addDamage(const QRectF& widget);
    // What an item covered or covers: a long outline's tiles, any other's bounds.
    void addDamage(const DrawItem& item);
    QRect deviceRect(const QRectF& widget) const;
    // The widget pixels of a device rectangle, with a pixel to spare each way.
    QRectF widgetRect(const QRect& device) const;
    bool fitsAnother(const Step& step, double weight) const;
    // The painting estimate under the clip: a clip of many tiles is painted
    // another way (RegionRepair), at a rate of its own.
    double& rateUnder(const QRegion& clip);

    QImage picture;
    std::vector<Stamp> stamps;
    DrawItems items;
    Phase phase = Phase::Walking;
    bool filled = false;
    Walk walk;
    qsizetype queuedFrom = 0;  // items prepared, not painted yet
    // Where the last take-out's first leaf was among the stamps (0: unknown,
    // the walk then starts at the first), and whether the next walk starts there.
    qsizetype takenAt = 0;
    bool walkFromTaken = false;
    std::optional<Taken> fewTaken;
    double queuedWeight = 0.0;
    int stripRow = -1;         // the next device row of the item painted in strips; -1: none
    DamageRegion damage;       // to repair
    QRegion repaired;          // painted again since the picture began (takeRepaired)
    qsizetype repairAt = -1;   // the next item to repaint; -1: the backdrop first
    double nsPerWeight = 400.0; // on the safe side until painting has been measured
    double scatteredNsPerWeight = 400.0; // the same for a repair of many tiles (RegionRepair)
    int unitsThisFrame = 0; // a frame always does one unit: a leaf, a batch or a strip
    bool unseenStep = false; // within repairOn: the walk may go on beside the repair
};
