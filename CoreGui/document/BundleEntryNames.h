#pragma once

#include <QHash>
#include <QString>

// The name with a counter before its complete suffix: ("a.b.clb", 1) gives
// "a_1.b.clb", ("notes", 2) gives "notes_2"; the base name ends at the first dot.
QString numberedFileName(const QString& fileName, int number);

// The entry names of one bundle being written, so that no two entries share a
// name and none takes the manifest's or the vendor file's. A name claimed
// again gets the next free counter ("Steel.clb", then "Steel_1.clb"). Names
// are compared without regard to case, as readers look entries up.
class BundleEntryNames
{
public:
    // The manifest and vendor file names start taken.
    BundleEntryNames();
    // The name the entry is stored under: the name itself while it is free,
    // else the first free numbered form, which is taken from then on.
    QString claim(const QString& name);

private:
    // Per name (case-folded): how many entries asked for it (a taken name counts 1 at least).
    QHash<QString, int> counts;
};
