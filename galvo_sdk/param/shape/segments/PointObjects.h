#pragma once

// The point lists of the curve segments in JSON: an array of {"x", "y"} objects.
#include "param/path/PathConcept.h"
#include "param/seri/SeriArray.h"
#include "param/seri/SeriObject.h"

#include <vector>

namespace param::segment_json {

// Replaces out by the points under key only when every element reads; otherwise out stays and
// the first failure is the result. Fresh points start as P() (a weight of 1 for control points).
template <typename P>
SdkError readPointObjects(const SeriObject& object, const char* key, std::vector<P>& out)
{
    SeriArray array(utils::JsonLoad::instance);
    if (const SdkError found = object.getSeriArray(key, array); found != SdkError::Success)
        return found;
    std::vector<P> fresh(array.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        SeriObject element(utils::JsonLoad::instance);
        SdkError code = array.getSeriObject(i, element);
        if (code == SdkError::Success)
            code = element.get("x", fresh[i].x);
        if (code == SdkError::Success)
            code = element.get("y", fresh[i].y);
        if (code != SdkError::Success)
            return code;
    }
    out = std::move(fresh);
    return SdkError::Success;
}

// The points of a path as above; a replaced list gets the kind of a new path.
template <typename P>
SdkError readPointPath(const SeriObject& object, const char* key, PathConcept<P>& path)
{
    const SdkError code = readPointObjects(object, key, path.points);
    if (code == SdkError::Success)
        path.kind = kNewPathKind;
    return code;
}

// x and y of every point, in order.
template <typename P>
SdkError writePointObjects(SeriObject& object, const char* key, const std::vector<P>& points)
{
    SeriArray array(utils::JsonSave::instance);
    array.reserve(points.size());
    for (const P& p : points) {
        SeriObject element(utils::JsonSave::instance);
        element.set("x", static_cast<double>(p.x));
        element.set("y", static_cast<double>(p.y));
        array.addSeriObject(std::move(element));
    }
    return object.setSeriArray(key, std::move(array));
}

} // namespace param::segment_json
