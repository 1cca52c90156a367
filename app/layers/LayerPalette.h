#pragma once

#include <QIcon>
#include <QList>

class QAction;
class QToolBar;

// The colour palette tool bar: one checkable action per palette slot, in tool
// bar order (the position is the slot), whose checked action is the layer new
// shapes take (currentLayerIndex()). It also makes the swatch icons the layer
// list shows.
class LayerPalette
{
public:
    explicit LayerPalette(QToolBar* bar);

    // Collects the actions and gives them the palette's colours.
    void setUp(bool showLabels);
    // Icons from the palette records' colours as they are now.
    void refreshIcons(bool showLabels);

    const QList<QAction*>& actions() const { return paletteActions; }
    // The slot of an action, or -1.
    int indexOf(const QAction* action) const { return int(paletteActions.indexOf(const_cast<QAction*>(action))); }
    QIcon swatch(int index) const { return swatches.value(index); }

    // Checks the action of a slot (and unchecks the previous one).
    void setCurrentLayerIndex(int index);
    // After a refused assignment: unchecks the refused slot and checks the
    // current one again. resetting() is true meanwhile.
    void restoreAfterRefusal(int refused);
    bool resetting() const { return resetGuard; }

    // The tool tip of a slot's button: its vector layer's name.
    void updateToolTip(int index);
    void updateToolTips();

private:
    QToolBar* bar;
    QList<QAction*> paletteActions;
    QList<QIcon> swatches;
    bool resetGuard = false;
};
