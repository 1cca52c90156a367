#pragma once

#include "io/ImportWarnings.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

// What each block definition of a drawing holds that the import cannot
// draw, and the blocks its INSERTs name. A block is only drawn where an
// INSERT places it, so its warnings count only for the blocks the model
// space reaches, directly or through inserts inside blocks: the arrow-head
// blocks a CAD program's default dimension styles define, never inserted,
// give no warning.
class DxfBlockWarnings
{
public:
    // Records a definition; a name defined again replaces the earlier one.
    void define(const QByteArray& block, const ImportWarnings& warnings, const QSet<QByteArray>& inserts);
    // Adds to out the warnings of every block reached from the named ones,
    // each block once however often or circularly it is inserted.
    void addReached(const QSet<QByteArray>& inserted, ImportWarnings& out) const;
    void clear() { definitions.clear(); }

private:
    struct Definition {
        ImportWarnings warnings;
        QSet<QByteArray> inserts;
    };
    QHash<QByteArray, Definition> definitions;
};
