#pragma once

#include <memory>

class CutSettingEditorBase;
class Protocol;
class QWidget;
struct CutSettingEditorScope;

// The layer editor for the driver: the galvo editor for a galvo driver, the
// gantry editor for every other driver and for none.
std::unique_ptr<CutSettingEditorBase> makeCutSettingEditor(Protocol* driver, const CutSettingEditorScope& scope,
                                                           QWidget* parent);
