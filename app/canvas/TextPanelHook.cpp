#include "canvas/TextPanelHook.h"

#include "prefs/Preferences.h"

#include "cutsettings/LayerTables.h"
#include "geometry/XForm.h"
#include "shapes/text/TextShape.h"

namespace {
TextPanelHook& installed()
{
    static TextPanelHook hook;
    return hook;
}
} // namespace

void setTextPanelHook(TextPanelHook hook)
{
    installed() = std::move(hook);
}

std::unique_ptr<TextShape> newTextShape(const Point2& at)
{
    std::unique_ptr<TextShape> shape;
    if (installed().create) {
        shape = installed().create();
    } else {
        shape = std::make_unique<TextShape>();
        if (const Preferences* prefs = globalPreferences()) {
            shape->font = TextFont::systemFont(prefs->DefaultFontName);
            shape->height = prefs->DefaultFontHeight;
        }
    }
    shape->cutSetting = layerSettingAt(currentLayerIndex(), false);
    shape->SetTransform(XForm(1.0f, 0.0f, 0.0f, 1.0f, at.x, at.y));
    return shape;
}

void attachEditedText(TextShape* text, bool undoMode)
{
    if (installed().attach)
        installed().attach(text, undoMode);
}
