#pragma once

#include "geometry/XForm.h"

#include <QList>
#include <QString>

#include <functional>

class PathShape;
class QWidget;
class Shape;
class UndoHistory;
struct NestConfig;

// What the nesting round trip needs from the rest of the program. The file
// dialog is the program's (setFileDialogRunner answers it in tests).
struct NestEnvironment {
    // Writes the outlines as plain geometry, their coordinates mapped by the
    // flip, each element's "id" its place in the list plus one (1..n); false
    // when nothing was written.
    using SvgWriter = std::function<bool(const QString& path, const QList<PathShape*>& outlines, const XForm& flip)>;

    QWidget* parent = nullptr;
    // The web tool's page, the preference "NestingWebToolAddress"; opened
    // through openWebAddress (web pages only).
    QString toolAddress;
    // hook-given: by the job panel, with its nesting SVG writer
    SvgWriter writeSvg; // none: the export cannot run
    float tolerance = 0.05f; // curve flattening of the outlines
    qint64 maxReturnedBytes = 50LL * 1024 * 1024;
};

// The "Nest Selected" command through an outside nesting web tool: writes
// the shapes' outermost outlines (grown by half the spacing) into a private
// temporary folder, puts the file's name on the clipboard, opens the tool,
// waits for the user, reads the SVG the user picks and moves the shapes as
// the tool moved their outlines, in one undo step "Nest Shapes" on the history. Only turns,
// moves and the view's mirror are applied: a file that would scale or shear
// the parts is reported and moves nothing, as is a file over the size limit
// or with a document type declaration. The temporary folder is removed at
// the end. True when shapes moved.
bool exportForNesting(NestConfig& config, const QList<Shape*>& shapes, const NestEnvironment& environment,
                      UndoHistory& history);
