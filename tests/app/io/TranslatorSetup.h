#pragma once

#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "io/ImportColorMap.h"
#include "io/Translator.h"
#include "prefs/Preferences.h"

// A translator set up as the program's openers set theirs from their context
// (Translator::setContext): the installed preferences (the test's record),
// the workspace's area and the open project's file name.
inline void setUpAsTheProgram(Translator& translator)
{
    translator.setPreferences(globalPreferences());
    translator.workArea = workspaceExtents().workAreaSize;
    const ProjectDocument* document = currentDocument();
    translator.projectFileName = document ? document->fileName : QString();
}

// A colour map on its own follows the installed preferences, as a translator's does.
inline void setUpAsTheProgram(ImportColorMap& colours)
{
    colours.prefs = globalPreferences();
}
