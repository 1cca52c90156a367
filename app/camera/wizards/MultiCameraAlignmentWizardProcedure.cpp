#include "camera/wizards/MultiCameraAlignmentWizardProcedure.h"

#include "camera/alignment/AutoHeadAlignCamera.h"
#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "camera/alignment/ManualHeadAlignCamera.h"
#include "camera/alignment/ManualOverheadAlignCamera.h"

#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"

namespace {

constexpr int headMount = 2;

AlignCamera* newProcedure(AlignProcedureKind kind, QObject* parent)
{
    switch (kind) {
    case AlignProcedureKind::AutoOverhead:
        return new AutoOverheadAlignCamera(parent);
    case AlignProcedureKind::ManualOverhead:
        return new ManualOverheadAlignCamera(parent);
    case AlignProcedureKind::AutoHead:
        return new AutoHeadAlignCamera(parent);
    case AlignProcedureKind::ManualHead:
        return new ManualHeadAlignCamera(parent);
    }
    return nullptr;
}

} // namespace

AlignProcedureKind alignProcedureKind(int mountType, bool automatic)
{
    if (mountType == headMount)
        return automatic ? AlignProcedureKind::AutoHead : AlignProcedureKind::ManualHead;
    return automatic ? AlignProcedureKind::AutoOverhead : AlignProcedureKind::ManualOverhead;
}

AlignCamera* makeAlignmentProcedure(AlignProcedureKind kind, AppContext& context, QObject* parent)
{
    AlignCamera* procedure = newProcedure(kind, parent);
    if (procedure)
        procedure->setContext(&context);
    return procedure;
}

void applyTargetOptions(AlignCamera& procedure, const TargetOptions& options)
{
    procedure.setInvertTags(options.invertTags);
    procedure.setTextEnabled(options.textEnabled);
    procedure.setTextFont(options.fontFamily);
}

UserDeviceCameraAlignmentLayout* procedureLayout(const AlignCamera& procedure)
{
    const std::shared_ptr<Vision::StreamPlayer> player = procedure.streamPlayer();
    const std::shared_ptr<UserDeviceCamera>& camera = player ? player->cameraRecord() : nullptr;
    return camera ? &camera->AlignmentLayout : nullptr;
}
