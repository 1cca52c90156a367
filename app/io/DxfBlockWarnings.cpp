#include "io/DxfBlockWarnings.h"

#include <QList>

#include <algorithm>

void DxfBlockWarnings::define(const QByteArray& block, const ImportWarnings& warnings, const QSet<QByteArray>& inserts)
{
    definitions.insert(block, {warnings, inserts});
}

void DxfBlockWarnings::addReached(const QSet<QByteArray>& inserted, ImportWarnings& out) const
{
    QSet<QByteArray> reached;
    QList<QByteArray> work(inserted.begin(), inserted.end());
    std::sort(work.begin(), work.end()); // the warnings' order follows the names, not the hash
    for (qsizetype next = 0; next < work.size(); ++next) {
        const QByteArray name = work.at(next);
        const auto found = definitions.constFind(name);
        if (found == definitions.cend() || reached.contains(name))
            continue;
        reached.insert(name);
        out.merge(found->warnings);
        QList<QByteArray> inner(found->inserts.begin(), found->inserts.end());
        std::sort(inner.begin(), inner.end());
        work += inner;
    }
}
