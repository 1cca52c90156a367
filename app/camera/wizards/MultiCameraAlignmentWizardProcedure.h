#pragma once

#include "camera/alignment/AlignCamera.h"
#include "targets/AlignmentTargetSet.h"
#include "widgets/PatternScaleWidget.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class CutSetting;
struct UserDeviceCameraAlignment;
struct UserDeviceCameraAlignmentLayout;

// What the alignment wizard asks of its procedure beyond AlignCamera's
// steps, kept in one place: the kind for the camera, the target layout it
// writes, the target it burns and previews, and the hand-over of the result.

// The target's drawing options (the form's hidden boxes and the wizard's font).
struct TargetOptions {
    bool invertTags = false;
    bool textEnabled = true;
    QString fontFamily;
};

// The kind for a camera of that mount type (2 head-mounted) and mode.
AlignProcedureKind alignProcedureKind(int mountType, bool automatic);
bool isHeadKind(AlignProcedureKind kind);
// The procedure of that kind, child of parent; null for a kind not built.
AlignCamera* makeAlignmentProcedure(AlignProcedureKind kind, QObject* parent);

// The layout of the camera the procedure is attached to; null without one.
UserDeviceCameraAlignmentLayout* procedureLayout(const AlignCamera& procedure);
void setProcedureZoneSize(AlignCamera& procedure, double width, double height);
void setProcedureZoneOffset(AlignCamera& procedure, double x, double y);
void setProcedureTagSize(AlignCamera& procedure, float size);

// The target of the layout with the two layers; none without a layout.
std::unique_ptr<AlignmentTargetSet> makeProcedureTargets(const AlignCamera& procedure, CutSetting* line,
                                                         CutSetting* fill, const TargetOptions& options);
// The target drawn in black, its longer side 400 pixels; null without a
// layout or for a target without extent.
QImage renderProcedureTargetPreview(const AlignCamera& procedure, CutSetting* fill, CutSetting* line,
                                    const TargetOptions& options);
// Where the detection expects the target's features (workspace mm).
FeatureMap procedureTargetFeatures(const AlignCamera& procedure);

// The records go to the camera with the current one selected and shown by
// the player; the procedure then counts as committed.
void commitProcedureAlignments(AlignCamera& procedure, const QList<std::shared_ptr<UserDeviceCameraAlignment>>& records,
                               const std::shared_ptr<UserDeviceCameraAlignment>& current);
