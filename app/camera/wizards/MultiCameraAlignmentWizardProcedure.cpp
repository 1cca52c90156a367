#include "camera/wizards/MultiCameraAlignmentWizardProcedure.h"

#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "camera/alignment/ManualOverheadAlignCamera.h"

#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "player/StreamPlayer.h"
#include "targets/PatternFeatures.h"

namespace {

constexpr int headMount = 2;

std::shared_ptr<AlignmentPattern> layoutPattern(const UserDeviceCameraAlignmentLayout& layout)
{
    auto pattern = std::make_shared<AlignmentPattern>();
    pattern->kind = layout.LayoutType;
    pattern->width = layout.ZoneSize.width();
    pattern->height = layout.ZoneSize.height();
    pattern->offsetX = layout.ZoneOffset.x();
    pattern->offsetY = layout.ZoneOffset.y();
    pattern->tagSize = layout.TagSize;
    return pattern;
}

} // namespace

AlignProcedureKind alignProcedureKind(int mountType, bool automatic)
{
    if (mountType == headMount)
        return automatic ? AlignProcedureKind::AutoHead : AlignProcedureKind::ManualHead;
    return automatic ? AlignProcedureKind::AutoOverhead : AlignProcedureKind::ManualOverhead;
}

bool isHeadKind(AlignProcedureKind kind)
{
    return kind == AlignProcedureKind::AutoHead || kind == AlignProcedureKind::ManualHead;
}

AlignCamera* makeAlignmentProcedure(AlignProcedureKind kind, QObject* parent)
{
    switch (kind) {
    case AlignProcedureKind::AutoOverhead:
        return new AutoOverheadAlignCamera(parent);
    case AlignProcedureKind::ManualOverhead:
        return new ManualOverheadAlignCamera(parent);
    case AlignProcedureKind::AutoHead:
    case AlignProcedureKind::ManualHead:
        break;
    }
    return nullptr;
}

UserDeviceCameraAlignmentLayout* procedureLayout(const AlignCamera& procedure)
{
    const std::shared_ptr<Vision::StreamPlayer> player = procedure.streamPlayer();
    const std::shared_ptr<UserDeviceCamera>& camera = player ? player->cameraRecord() : nullptr;
    return camera ? &camera->AlignmentLayout : nullptr;
}

void setProcedureZoneSize(AlignCamera& procedure, double width, double height)
{
    if (UserDeviceCameraAlignmentLayout* layout = procedureLayout(procedure))
        layout->setZoneSize(width, height);
}

void setProcedureZoneOffset(AlignCamera& procedure, double x, double y)
{
    if (UserDeviceCameraAlignmentLayout* layout = procedureLayout(procedure))
        layout->setZoneOffset(x, y);
}

void setProcedureTagSize(AlignCamera& procedure, float size)
{
    if (UserDeviceCameraAlignmentLayout* layout = procedureLayout(procedure))
        layout->setTagSize(size);
}

std::unique_ptr<AlignmentTargetSet> makeProcedureTargets(const AlignCamera& procedure, CutSetting* line,
                                                         CutSetting* fill, const TargetOptions& options)
{
    const UserDeviceCameraAlignmentLayout* layout = procedureLayout(procedure);
    if (!layout)
        return nullptr;
    auto targets = std::make_unique<AlignmentTargetSet>(line, fill);
    targets->outlineTags = options.invertTags;
    targets->secondFlag = options.textEnabled;
    targets->fontFamily = options.fontFamily;
    targets->buildForPattern(*layoutPattern(*layout), 0);
    return targets;
}

QImage renderProcedureTargetPreview(const AlignCamera& procedure, CutSetting* fill, CutSetting* line,
                                    const TargetOptions& options)
{
    const std::unique_ptr<AlignmentTargetSet> targets = makeProcedureTargets(procedure, line, fill, options);
    if (!targets)
        return {};
    return targetPreviewImage(*targets, procedureLayout(procedure)->LayoutType);
}

FeatureMap procedureTargetFeatures(const AlignCamera& procedure)
{
    const UserDeviceCameraAlignmentLayout* layout = procedureLayout(procedure);
    return layout ? patternFeatures(layoutPattern(*layout)) : FeatureMap();
}

void commitProcedureAlignments(AlignCamera& procedure, const QList<std::shared_ptr<UserDeviceCameraAlignment>>& records,
                               const std::shared_ptr<UserDeviceCameraAlignment>& current)
{
    const std::shared_ptr<Vision::StreamPlayer> player = procedure.streamPlayer();
    if (player && player->cameraRecord()) {
        UserDeviceCamera& camera = *player->cameraRecord();
        camera.ImageAlignments = records;
        if (current)
            camera.setSelectedAlignmentName(current->AlignmentName);
        if (current)
            player->setAlignment(current, procedure.mountType());
    }
    // Released, the procedure leaves the player's alignment as it now is.
    procedure.releaseStreamPlayer();
}

