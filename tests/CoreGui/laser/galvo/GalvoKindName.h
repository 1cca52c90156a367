#pragma once

#include "laser/galvo/GalvoKind.h"

inline const char* galvoKindName(GalvoKind kind)
{
    return kind == GalvoKind::Kqw ? "KQW" : kind == GalvoKind::Jcz ? "JCZ" : "EZCad 3";
}
