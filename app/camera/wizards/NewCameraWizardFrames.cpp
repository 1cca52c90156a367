// The new-camera wizard's live previews: which page's label a frame goes to,
// through which pipeline, and the status pictures between live frames.
#include "camera/wizards/NewCameraWizard.h"
#include "camera/wizards/NewCameraWizardPreview.h"
#include "ui_NewCameraWizard.h"

#include "frames/VisionFrameData.h"
#include "player/StreamPlayer.h"
#include "widgets/AspectQLabel.h"

#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

using Preview = NewCameraWizardPreview;

// The stream's undistorted picture (the player may be gone by the time a waiting frame starts).
Preview::Job undistortJob(std::weak_ptr<Vision::StreamPlayer> source)
{
    return [source = std::move(source)](const VisionFrame& frame, Preview::Completion done) {
        const auto player = source.lock();
        if (!player)
            return Cancellable();
        return player->undistortAsync(frame, [done = std::move(done)](QImage picture) { done(std::move(picture)); });
    };
}

// The player's aligned picture with the grid over it.
Preview::Job gridJob(std::weak_ptr<Vision::StreamPlayer> source)
{
    return [source = std::move(source)](const VisionFrame& frame, Preview::Completion done) {
        const auto player = source.lock();
        if (!player)
            return Cancellable();
        return player->alignWithGridAsync(frame,
                                          [done = std::move(done)](QPixmap picture) { done(std::move(picture)); });
    };
}

} // namespace

void NewCameraWizard::setUpPreviews()
{
    pixmapPreview = std::make_unique<NewCameraWizardPreview>(this);
    // A frame that waited is routed afresh: the page may have changed meanwhile.
    const auto reroute = [this](const VisionFrame& frame) { onVisionFrameReady(frame); };
    imagePreview->setPendingHandler(reroute);
    pixmapPreview->setPendingHandler(reroute);
    editPreviewLabel = addPreviewLabel(ui->streamScrollContents, ui->verticalLayout_12, Qt::AlignCenter);
    player->setDevicePixelRatio(devicePixelRatioF());
    connect(this, &QWizard::currentIdChanged, this, &NewCameraWizard::preparePreviewOf);
}

AspectQLabel* NewCameraWizard::lensPreview() const
{
    return lensPreviewLabel;
}

AspectQLabel* NewCameraWizard::alignmentPreview() const
{
    return alignmentPreviewLabel;
}

AspectQLabel* NewCameraWizard::editPreview() const
{
    return editPreviewLabel;
}

const NewCameraWizardPreview& NewCameraWizard::imagePipeline() const
{
    return *imagePreview;
}

const NewCameraWizardPreview& NewCameraWizard::pixmapPipeline() const
{
    return *pixmapPreview;
}

void NewCameraWizard::preparePreviewOf(int pageId)
{
    if (pageId == CalibrateLensPage)
        makeLensPreview();
    else if (pageId == AlignWorkspacePage)
        makeAlignmentPreview();
}

AspectQLabel* NewCameraWizard::makeLensPreview()
{
    if (!lensPreviewLabel)
        lensPreviewLabel = addPreviewLabel(ui->calibrateLensScrollContents, ui->calibrateLensScrollLayout,
                                           Qt::AlignTop | Qt::AlignHCenter);
    return lensPreviewLabel;
}

AspectQLabel* NewCameraWizard::makeAlignmentPreview()
{
    if (!alignmentPreviewLabel)
        alignmentPreviewLabel = addPreviewLabel(ui->alignWorkspaceScrollContents, ui->alignWorkspaceScrollLayout,
                                                Qt::AlignTop | Qt::AlignHCenter);
    return alignmentPreviewLabel;
}

AspectQLabel* NewCameraWizard::addPreviewLabel(QWidget* contents, QVBoxLayout* layout, Qt::Alignment alignment)
{
    auto* label = new AspectQLabel(contents);
    label->setAlignment(alignment);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Ignored, QSizePolicy::Expanding));
    layout->addWidget(label);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Ignored, QSizePolicy::Expanding));
    return label;
}

void NewCameraWizard::clearPreviews()
{
    for (AspectQLabel* label : {findSourceLabel.data(), lensPreviewLabel.data(), alignmentPreviewLabel.data(),
                                editPreviewLabel.data()}) {
        if (label)
            label->clear();
    }
}

void NewCameraWizard::onVisionFrameReady(const VisionFrame& frame)
{
    if (!player || !frame)
        return;
    const int page = currentId();
    AspectQLabel* imageTarget = page == FindSourcePage      ? findSourceLabel.data()
                                : page == CalibrateLensPage ? lensPreviewLabel.data()
                                                            : nullptr;
    AspectQLabel* pixmapLabel = page == AlignWorkspacePage ? alignmentPreviewLabel.data()
                                : page == EditCameraPage   ? editPreviewLabel.data()
                                                           : nullptr;
    if (frame->placeholder) {
        // The state, not a picture: no job's result may cover it.
        imagePreview->cancel();
        pixmapPreview->cancel();
        NewCameraWizardPreview::showStatus(imageTarget, frame->text);
        NewCameraWizardPreview::showStatus(pixmapLabel, frame->text);
        return;
    }
    // The summary page shows no live picture while it is about to open a
    // calibration or an alignment.
    AspectQLabel* pixmapTarget = page == EditCameraPage && startAction() != 0 ? nullptr : pixmapLabel;
    if (imageTarget)
        imagePreview->feed(frame, imageTarget, undistortJob(player));
    if (pixmapTarget)
        pixmapPreview->feed(frame, pixmapTarget, gridJob(player));
}

void NewCameraWizard::on_findSourceIPAddress_textEdited(const QString&)
{
    if (player)
        player->resetSameDeviceMark();
}

void NewCameraWizard::on_sourceIPAddress_textEdited(const QString&)
{
    if (player)
        player->resetSameDeviceMark();
}
