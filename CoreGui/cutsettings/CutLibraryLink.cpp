#include "cutsettings/CutLibraryLink.h"
#include "base/SeamRegistry.h"

namespace {
CutLibraryLookup& installedLookup()
{
    static CutLibraryLookup lookup;
    return lookup;
}
} // namespace

const SeamRegistration cutLibrarySeam("setCutLibraryLookup", [] { return bool(installedLookup()); });

void setCutLibraryLookup(CutLibraryLookup lookup)
{
    installedLookup() = std::move(lookup);
}

CutLibraryLinkTarget findCutLibraryEntry(const QString& linkPath)
{
    const CutLibraryLookup& lookup = installedLookup();
    return lookup ? lookup(linkPath) : CutLibraryLinkTarget{};
}
