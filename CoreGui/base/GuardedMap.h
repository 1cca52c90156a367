#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <map>

// A map shared between a capture thread and the user interface, guarded by its
// own mutex (the tag tables of alignment and calibration targets).
template <class Key, class Record>
struct GuardedMap {
    mutable QMutex mutex;
    std::map<Key, Record> map;
};

// Sets the state of a tag's record under the table's mutex. An id the table
// does not hold changes nothing: tags are added only by the target's layout.
template <class Record>
void setGuardedMapValue(GuardedMap<int, Record>& target, int tagId, int state)
{
    QMutexLocker lock(&target.mutex);
    const auto it = target.map.find(tagId);
    if (it != target.map.end())
        it->second.state = state;
}
