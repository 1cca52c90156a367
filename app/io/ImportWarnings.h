#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What an import had to leave out, by kind ("HATCH entities (not supported)"):
// one line per kind with its count, in the order the kinds were first met, so
// a file with thousands of such shapes still gives a short message.
class ImportWarnings
{
public:
    void note(const QString& kind, int count = 1);
    // Adds another import's counts (a nested import's).
    void merge(const ImportWarnings& other);
    bool isEmpty() const { return counts.isEmpty(); }
    // "kind: count", one per kind.
    QStringList lines() const;
    // The count noted under the kind (0 when none).
    int count(const QString& kind) const;

private:
    QList<std::pair<QString, int>> counts;
};
