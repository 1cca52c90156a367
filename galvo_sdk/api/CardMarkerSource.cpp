#include "CardMarker.h"

// The laser source and port entries as the worker meets them.
namespace orv {

void CardMarker::dispatchSource(const ListEntry&)
{
    // Kinds without an entry of their own here do nothing.
}

} // namespace orv
