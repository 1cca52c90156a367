#pragma once

#include "device/CameraZOffset.h"

class AppContext;
class QWidget;

// The heights the main window shows for what lies on the bed, as the camera
// code reads them: each counts while its box is shown (the device has a Z
// axis and a support height), the support from the preferences, the material
// from the open project, both the context's. GUI thread only.
class SurfaceHeights : public SurfaceHeightSource
{
public:
    SurfaceHeights(const AppContext& context, const QWidget* supportBox, const QWidget* materialBox);

    bool isSupportHeightShown() const override;
    float supportHeight() const override;
    bool isMaterialHeightShown() const override;
    float materialHeight() const override;

private:
    const AppContext& context;
    const QWidget* supportBox;
    const QWidget* materialBox;
};
