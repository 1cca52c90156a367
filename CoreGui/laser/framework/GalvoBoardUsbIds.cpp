#include "laser/framework/GalvoBoardUsbIds.h"

#include <algorithm>

namespace {

template <size_t N>
bool anyMatches(const std::array<GalvoUsbId, N>& ids, quint16 vendor, quint16 product)
{
    return std::any_of(ids.begin(), ids.end(), [&](const GalvoUsbId& id) { return id.matches(vendor, product); });
}

} // namespace

bool isKqwBoardUsbId(quint16 vendor, quint16 product)
{
    return anyMatches(kqwCardUsbIds, vendor, product);
}

bool isJczBoardUsbId(quint16 vendor, quint16 product)
{
    return anyMatches(jczBoardUsbIds, vendor, product);
}
