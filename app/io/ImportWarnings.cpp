#include "io/ImportWarnings.h"

#include <QCoreApplication>

namespace {

// Kinds beyond this many are counted together, so that a file naming a new
// kind on every record still gives a message that fits on the screen.
constexpr qsizetype kMaxKinds = 20;

} // namespace

void ImportWarnings::note(const QString& kind, int count)
{
    for (auto& entry : counts) {
        if (entry.first == kind) {
            entry.second += count;
            return;
        }
    }
    if (counts.size() < kMaxKinds) {
        counts.append({kind, count});
        return;
    }
    const QString other = QCoreApplication::translate("ImportWarnings", "Other shapes");
    if (counts.size() == kMaxKinds)
        counts.append({other, 0});
    counts.last().second += count;
}

void ImportWarnings::merge(const ImportWarnings& other)
{
    for (const auto& [kind, n] : other.counts)
        note(kind, n);
}

QStringList ImportWarnings::lines() const
{
    QStringList out;
    for (const auto& [kind, n] : counts)
        out.append(QStringLiteral("%1: %2").arg(kind).arg(n));
    return out;
}

int ImportWarnings::count(const QString& kind) const
{
    for (const auto& [name, n] : counts) {
        if (name == kind)
            return n;
    }
    return 0;
}
