#include "canvas/DefaultTextShape.h"

#include "prefs/Preferences.h"

#include "cutsettings/LayerTables.h"
#include "geometry/XForm.h"
#include "shapes/text/TextShape.h"

std::unique_ptr<TextShape> makeDefaultTextShape(const Point2& at)
{
    auto shape = std::make_unique<TextShape>();
    shape->cutSetting = layerSettingAt(currentLayerIndex(), false);
    if (const Preferences* prefs = globalPreferences()) {
        shape->font = TextFont::systemFont(prefs->DefaultFontName);
        shape->height = prefs->DefaultFontHeight;
    }
    shape->SetTransform(XForm(1.0f, 0.0f, 0.0f, 1.0f, at.x, at.y));
    return shape;
}
