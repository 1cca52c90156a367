#include "window/SurfaceHeights.h"

#include "prefs/Preferences.h"

#include "document/ProjectDocument.h"

#include <QWidget>

SurfaceHeights::SurfaceHeights(const QWidget* supportBox, const QWidget* materialBox)
    : supportBox(supportBox), materialBox(materialBox)
{
}

bool SurfaceHeights::isSupportHeightShown() const { return !supportBox->isHidden(); }

float SurfaceHeights::supportHeight() const
{
    Preferences* prefs = globalPreferences();
    return prefs ? prefs->supportHeight() : 0.0f;
}

bool SurfaceHeights::isMaterialHeightShown() const { return !materialBox->isHidden(); }

float SurfaceHeights::materialHeight() const
{
    const ProjectDocument* project = currentDocument();
    return project ? project->MaterialHeight : 0.0f;
}
