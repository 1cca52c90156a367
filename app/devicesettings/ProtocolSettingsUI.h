#pragma once

#include "laser/framework/ProtocolSettingItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class Protocol;
class QWidget;
class ThemeStyleSheets;
struct UserDevice;

namespace ProtocolSettings {

// A driver's own settings (Protocol::GetSettingsItems) as controls on a
// host panel: check boxes, combo boxes, text lines, radio groups, numbers
// and group boxes. Controls are enabled while every check box they depend
// on is checked; values reach the device record only in saveValues, when
// the host accepts. GUI thread only.
class ProtocolSettingsUI : public QObject
{
    Q_OBJECT

public:
    // Neither is owned; the driver's items are read once, here.
    ProtocolSettingsUI(Protocol* driver, UserDevice* device);

    // The theme's style sheets for the group boxes (not owned; null: none).
    void setStyleSheets(ThemeStyleSheets* sheets) { styleSheets = sheets; }
    const QList<ProtocolSettingItem>& items() const { return itemList; }

    // Builds one item's controls and returns the row the host adds to its
    // vertical layout (an item inside a group leaves its row empty and
    // hidden); null when the item cannot be shown (unknown parent,
    // mismatched option lists, unknown kind).
    QWidget* createItemWidget(const ProtocolSettingItem& item, QWidget* parent);
    void updateAllDependents();
    // With notify, emits SettingChanged first; then, for a check box, sets
    // the enabled state of the controls that depend on it.
    void updateDependents(const QString& key, bool notify);
    // Writes every shown item's value into the device record.
    void saveValues();

    // The control of a key (a radio item's panel); null when none.
    QWidget* controlOf(const QString& key) const { return controls.value(key); }

signals:
    void SettingChanged(QString key);

public slots:
    void onProtocolCheckClicked(bool checked);
    void onProtocolComboChanged(int index);
    void onProtocolStringChanged(QString text);
    void onProtocolRadioClicked();
    void onProtocolSpinTextChanged(QString text);

private:
    QWidget* buildControl(const ProtocolSettingItem& item, QWidget* line);
    QWidget* buildCheckBox(const ProtocolSettingItem& item, QWidget* line);
    QWidget* buildComboBox(const ProtocolSettingItem& item, QWidget* line);
    QWidget* buildTextLine(const ProtocolSettingItem& item, QWidget* line);
    QWidget* buildRadioGroup(const ProtocolSettingItem& item, QWidget* line);
    QWidget* buildNumber(const ProtocolSettingItem& item, QWidget* line);
    QWidget* buildGroup(const ProtocolSettingItem& item, QWidget* line);
    // The stored value as the item's valueType reads it (default when absent).
    QVariant storedValue(const ProtocolSettingItem& item) const;
    // The index of the option equal to the stored value; -1 when none is.
    int storedOption(const ProtocolSettingItem& item) const;
    void saveValue(const ProtocolSettingItem& item, QWidget* control);
    void writeTyped(int valueType, const QString& key, const QVariant& value);
    bool enabledByChecks(const ProtocolSettingItem& item) const;
    QString keyOfSender() const;

    Protocol* driver;
    UserDevice* device;
    ThemeStyleSheets* styleSheets = nullptr;
    QList<ProtocolSettingItem> itemList;
    QHash<QString, ProtocolSettingItem> shownItems; // key to a copy of each item with a control
    QHash<QObject*, QString> keysOfControls;
    QHash<QString, QWidget*> controls;
};

} // namespace ProtocolSettings
