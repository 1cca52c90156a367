#pragma once

#include <QIcon>
#include <QList>

#include <functional>

class AppContext;
class CutSetting;
class Protocol;
class QTreeWidget;
class QTreeWidgetItem;

// Fills the layer list ("Cuts / Layers") from the layer tables: one row per
// used layer in output order, with its name, swatch, mode, speed and power,
// and the Frame, Output, Show and Air switches, speeds in the machine's
// control units. Filling records nothing: the cell widgets are written under
// their guards; a user's change in a cell goes to the project's history.
class CutListView
{
public:
    using SwatchIcon = std::function<QIcon(int paletteIndex)>;

    CutListView(AppContext& context, QTreeWidget* tree, SwatchIcon swatch);

    // Style, header labels and default column widths.
    void setUp();
    // The column headers in the current language.
    void retranslate();

    // Puts the list in line with the tables. When the ordered layers are those
    // of the last rebuild the rows are only refreshed; otherwise the tree is
    // refilled, keeping the selected layer and the top visible row. Returns
    // true when a layer is selected afterwards.
    bool rebuild(Protocol* driver);
    // Refreshes the row of a layer; false when the layer has no valid row.
    bool refreshRow(CutSetting* layer, Protocol* driver);
    // Empties the list and forgets the last order.
    void clear();

    CutSetting* selectedSetting() const;
    // Selects the row of the layer alone (nothing when it has no row).
    void selectLayer(const CutSetting* layer);
    QTreeWidgetItem* rowOf(const CutSetting* layer) const;

    // The Air column is hidden on galvanometer devices.
    void setAirColumnShown(bool shown);
    bool airColumnShown() const;
    // Swatch size from the interface font's pixel size.
    void updateIconSize(int fontPixelSize);

    // Set while the tree is refilled: selection changes mean nothing then.
    bool rebuilding() const { return rebuildGuard; }
    const QList<CutSetting*>& order() const { return orderCache; }

    // The "Spd/Pwr" text of a setting ("Multi" for several parameter sets).
    QString speedPowerText(const CutSetting& setting, Protocol* driver) const;
    // Decimals of a speed or power number in that text.
    static int speedPowerDecimals(double value);

private:
    void fillRow(QTreeWidgetItem* row, CutSetting* layer, Protocol* driver);
    void fillNameCell(QTreeWidgetItem* row, const CutSetting* layer);
    QString airToolTip(Protocol* driver) const;

    AppContext& context;
    QTreeWidget* tree;
    // hook-given: by the view's maker
    SwatchIcon swatch;
    QList<CutSetting*> orderCache;
    bool rebuildGuard = false;
};
