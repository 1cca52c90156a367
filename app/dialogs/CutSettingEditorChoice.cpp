#include "dialogs/CutSettingEditorChoice.h"

#include "dialogs/CutSettingEdit.h"
#include "dialogs/CutSettingEditGalvo.h"
#include "laser/framework/Protocol.h"

std::unique_ptr<CutSettingEditorBase> makeCutSettingEditor(Protocol* driver, const CutSettingEditorScope& scope,
                                                           QWidget* parent)
{
    if (driver && driver->IsGalvo())
        return std::make_unique<CutSettingEditGalvo>(scope, parent);
    return std::make_unique<CutSettingEdit>(scope, parent);
}
