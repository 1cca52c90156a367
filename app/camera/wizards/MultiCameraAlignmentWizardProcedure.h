#pragma once

#include "camera/alignment/AlignCamera.h"

#include <QString>

class AppContext;
struct UserDeviceCameraAlignmentLayout;

// What the alignment wizard decides about its procedure beyond AlignCamera's
// steps: the kind for the camera, the options its targets are drawn with and
// the layout record it shows.

// The target's drawing options (the form's hidden boxes and the wizard's font).
struct TargetOptions {
    bool invertTags = false;
    bool textEnabled = true;
    QString fontFamily;
};

// The kind for a camera of that mount type (2 head-mounted) and mode.
AlignProcedureKind alignProcedureKind(int mountType, bool automatic);
// The procedure of that kind, child of parent, reading the machine,
// preferences and project through the context.
AlignCamera* makeAlignmentProcedure(AlignProcedureKind kind, AppContext& context, QObject* parent);
// Every target the procedure builds from now on is drawn with the options.
void applyTargetOptions(AlignCamera& procedure, const TargetOptions& options);

// The layout of the camera the procedure is attached to; null without one.
UserDeviceCameraAlignmentLayout* procedureLayout(const AlignCamera& procedure);
