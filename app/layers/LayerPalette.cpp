#include "layers/LayerPalette.h"

#include "palette/PaletteIcons.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace {
constexpr int paletteIconSize = 32;
}

LayerPalette::LayerPalette(QToolBar* bar) : bar(bar) {}

void LayerPalette::setUp(bool showLabels)
{
    paletteActions.clear();
    for (QAction* action : bar->actions())
        if (!action->isSeparator())
            paletteActions.append(action);
    refreshIcons(showLabels);
}

void LayerPalette::refreshIcons(bool showLabels)
{
    swatches.clear();
    const QList<LayerRecord*>& records = layerColors();
    for (int i = 0; i < paletteActions.size() && i < records.size(); ++i) {
        const PaletteLayerIcons icons = paletteLayerIcons(records[i]->color, i, paletteIconSize, showLabels);
        paletteActions[i]->setIcon(icons.square);
        swatches.append(paletteLayerIcons(records[i]->color, i, paletteIconSize, false).square);
    }
}

void LayerPalette::setCurrentLayerIndex(int index)
{
    int& current = currentLayerIndex();
    if (index != current && current >= 0 && current < paletteActions.size())
        paletteActions[current]->setChecked(false);
    current = index;
    if (index >= 0 && index < paletteActions.size())
        paletteActions[index]->setChecked(true);
}

void LayerPalette::restoreAfterRefusal(int refused)
{
    resetGuard = true;
    if (refused >= 0 && refused < paletteActions.size())
        paletteActions[refused]->setChecked(false);
    const int current = currentLayerIndex();
    if (current >= 0 && current < paletteActions.size())
        paletteActions[current]->setChecked(true);
    resetGuard = false;
}

void LayerPalette::updateToolTip(int index)
{
    if (index < 0 || index >= paletteActions.size() || index >= layerSettings().size())
        return;
    if (QWidget* button = bar->widgetForAction(paletteActions[index]))
        button->setToolTip(layerSettings()[index]->name);
}

void LayerPalette::updateToolTips()
{
    for (int i = 0; i < paletteActions.size(); ++i)
        updateToolTip(i);
}
