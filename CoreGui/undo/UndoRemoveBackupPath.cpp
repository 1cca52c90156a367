#include "undo/UndoRemoveBackupPath.h"

#include "base/LaserEvent.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoTextRenew.h"

UndoRemoveBackupPath::UndoRemoveBackupPath(TextShape* text)
    : text(text), fontName(text->missingFontName), fontFlags(text->missingFontFlags)
{
    redo();
}

UndoRemoveBackupPath::~UndoRemoveBackupPath() = default;

void UndoRemoveBackupPath::redo()
{
    text->useBackupPath = false;
    backupPath = std::move(text->backupPath);
    text->missingFontName.clear();
    text->missingFontFlags = 0;
    renewText(text);
    sendLaserEvent(LE_ShapesChanged);
}

void UndoRemoveBackupPath::undo()
{
    text->useBackupPath = true;
    text->backupPath = std::move(backupPath);
    if (text->backupPath)
        text->backupPath->transform = text->transform; // the text may have moved since
    text->missingFontName = fontName;
    text->missingFontFlags = fontFlags;
    renewText(text);
    sendLaserEvent(LE_ShapesChanged);
}
