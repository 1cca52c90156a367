#include "laser/transport/ConnectionKindNames.h"

#include "laser/transport/Connection.h"

namespace {
std::optional<int> kindOfName(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    // None is the highest kind number; the name table stays the one source
    // of both directions.
    for (int kind = 0; kind <= static_cast<int>(ConnectionKind::None); ++kind) {
        if (connectionKindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}
} // namespace

ConnectionKindNames connectionKindNames()
{
    return {kindOfName, [](int kind) { return connectionKindName(kind); }};
}
