#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>
#include <memory>

namespace param {

// The kind of a path segment, stored as its number under "type".
enum class SegmentType : int32_t {
    Line = 1,
    Arc = 2,
    Bezier = 3,
    NURBS = 4,
    CardinalSpline = 5,
};

// One piece of a marking path. Every kind loads and saves itself as one JSON object that starts
// with "type"; the factories make a kind by its type, or by the type a stored object names, and
// hand it out under shared ownership.
class SegmentBase {
public:
    explicit SegmentBase(SegmentType type) : type(type) {}
    SegmentBase(const SegmentBase&) = default;
    SegmentBase(SegmentBase&&) = default;
    SegmentBase& operator=(const SegmentBase&) = default;
    SegmentBase& operator=(SegmentBase&&) = default;

    // The base reads and writes "type" alone; a kind's load leaves it to its constructor.
    virtual SdkError load(const SeriObject& object);
    virtual SdkError save(SeriObject& object) const;
    virtual ~SegmentBase() = default;

    // A new segment of that kind with its defaults (an arc by three points); none for a value
    // that names no kind.
    static std::shared_ptr<SegmentBase> createSegment(SegmentType type);
    // The kind named by the object's "type", loaded from the object; none when the type names
    // no kind or the load fails.
    static std::shared_ptr<SegmentBase> createSegment(const SeriObject& object);

    SegmentType type;
};

} // namespace param
