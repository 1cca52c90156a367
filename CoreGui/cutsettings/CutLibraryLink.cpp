#include "cutsettings/CutLibraryLink.h"

namespace {
CutLibraryLookup& installedLookup()
{
    static CutLibraryLookup lookup;
    return lookup;
}
} // namespace

void setCutLibraryLookup(CutLibraryLookup lookup)
{
    installedLookup() = std::move(lookup);
}

CutLibraryLinkTarget findCutLibraryEntry(const QString& linkPath)
{
    const CutLibraryLookup& lookup = installedLookup();
    return lookup ? lookup(linkPath) : CutLibraryLinkTarget{};
}
