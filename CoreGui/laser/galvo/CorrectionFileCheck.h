#pragma once

#include "laser/galvo/GalvoKind.h"

#include <QString>

// Why a file cannot be the lens correction file of a galvo kind, in words for
// the user ("it starts with none of the headers of a JCZ correction file");
// empty when it can. A JCZ file starts "LMC1COR_1.0" or "JCZ_COR_2_1", an
// EZCad 3 file "JCZ_COR_3_1" (the readers' own checks); a KQW card's lens
// file is its binary form ("KQWCLDT") or the text form with the nine base
// points of its [Cal3] section, which the card's library reads itself.
QString correctionFileRefusal(const QString& path, GalvoKind kind);
// The same for the kind of a device record's name ("JCZFiber", "EZCad 3",
// "KQWFiber"); empty for any other kind, which has no correction file.
QString correctionFileRefusal(const QString& path, const QString& kindName);
