#include "window/SurfaceHeights.h"

#include "context/AppContext.h"
#include "prefs/Preferences.h"

#include "document/ProjectDocument.h"

#include <QWidget>

SurfaceHeights::SurfaceHeights(const AppContext& context, const QWidget* supportBox, const QWidget* materialBox)
    : context(context), supportBox(supportBox), materialBox(materialBox)
{
}

bool SurfaceHeights::isSupportHeightShown() const { return !supportBox->isHidden(); }

float SurfaceHeights::supportHeight() const
{
    Preferences* prefs = context.preferences();
    return prefs ? prefs->supportHeight() : 0.0f;
}

bool SurfaceHeights::isMaterialHeightShown() const { return !materialBox->isHidden(); }

float SurfaceHeights::materialHeight() const
{
    const ProjectDocument* project = context.document();
    return project ? project->MaterialHeight : 0.0f;
}
