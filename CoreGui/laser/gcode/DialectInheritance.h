#pragma once

#include "laser/gcode/CustomGCodeDialects.h"

#include <QMap>

// Resolves the inheritance between custom G-code dialects: a dialect's
// values with the gaps filled from the dialect it inherits, resolved first.
// `isGap(values, key)` tells whether the child lacks a key. Chains are
// followed for at most as many steps as there are dialects, so a loop ends at
// the base dialect, which inherits nothing. `resolved` caches the results.
template <typename Values, typename IsGap>
Values resolveDialect(GCodeDialect dialect, QMap<GCodeDialect, Values>& resolved,
                      const QMap<GCodeDialect, Values>& read, const QMap<GCodeDialect, GCodeDialect>& parents,
                      IsGap isGap, int depth = 0)
{
    if (const auto it = resolved.constFind(dialect); it != resolved.cend())
        return *it;
    Values values = read.value(dialect);
    if (dialect != GCodeDialect::Base) {
        constexpr int maxDepth = gcodeDialectNumber(lastGCodeDialect);
        const GCodeDialect parentDialect =
            depth < maxDepth ? parents.value(dialect, GCodeDialect::Base) : GCodeDialect::Base;
        const Values parent = resolveDialect(parentDialect, resolved, read, parents, isGap, depth + 1);
        for (auto it = parent.constBegin(); it != parent.constEnd(); ++it) {
            if (isGap(values, it.key()))
                values.insert(it.key(), it.value());
        }
    }
    resolved.insert(dialect, values);
    return values;
}
