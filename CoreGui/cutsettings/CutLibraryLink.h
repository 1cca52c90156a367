#pragma once

#include <QString>

#include <functional>

class CutLibraryEntry;
class CutSetting;

// What a cut setting needs of the open cut library to resolve its link: the
// entry stored under a link path and that entry's own setting. The cut library
// sits above the cut settings, so it installs the lookup; without one no link
// resolves.
struct CutLibraryLinkTarget {
    const CutLibraryEntry* entry = nullptr;
    const CutSetting* setting = nullptr;
};

using CutLibraryLookup = std::function<CutLibraryLinkTarget(const QString& linkPath)>;

void setCutLibraryLookup(CutLibraryLookup lookup);
CutLibraryLinkTarget findCutLibraryEntry(const QString& linkPath);
