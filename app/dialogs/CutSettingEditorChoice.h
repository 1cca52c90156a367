#pragma once

#include <memory>

class CutSettingEditorBase;
class Protocol;
class QWidget;

// The layer editor for the driver: the galvo editor for a galvo driver, the
// gantry editor for every other driver and for none.
std::unique_ptr<CutSettingEditorBase> makeCutSettingEditor(Protocol* driver, QWidget* parent);
