#pragma once

#include "laser/gcode/CustomGCodeScript.h"
#include "laser/gcode/CustomGCodeVariables.h"

#include <QMap>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>

class BlockEdit;
class CustomCodeTable;
class Protocol;
class QLabel;
struct UserDevice;

namespace ProtocolSettings {
class ProtocolSettingsUI;
}
namespace Ui {
class CustomGCodeConfig;
}

// The "Custom GCode" page of the device settings for the user-scripted
// G-code driver: one editor per titled script block with a highlighted
// example (or the parser's message), the flavour whose built-in blocks are
// the defaults, the driver's own options, and the error and alarm code
// tables. An editor the user has not changed is empty and shows the default
// as its placeholder; only changed blocks are stored.
//
// The dialog calls setDevice once, when shown, and saveSettings on OK;
// nothing reaches the record or the driver before. GUI thread only.
class CustomGCodeConfig : public QWidget
{
    Q_OBJECT

public:
    // Typing restarts this wait; the block is checked when it runs out.
    static constexpr std::chrono::milliseconds defaultCheckDelay{400};

    explicit CustomGCodeConfig(QWidget* parent = nullptr);
    ~CustomGCodeConfig() override;

    // Builds the page for the record and its driver (neither owned); once per page.
    void setDevice(UserDevice* device, Protocol* driver);
    // Writes the blocks, the code tables, the flavour and the options into
    // the driver and the record; sets flavourChanged when the stored flavour
    // changed and leaves it alone otherwise. Nothing for another driver.
    void saveSettings(bool& flavourChanged);

    // The widget of one of the driver's options; null when the page shows none.
    QWidget* optionControl(const QString& key) const;

    // Tests shorten the wait before a changed block is checked.
    void setCheckDelay(std::chrono::milliseconds delay) { checkDelay = delay; }

signals:
    // The user chose another flavour (dialect number) and the blocks follow it.
    void flavorChanged(int flavor);

private slots:
    void onCustomCheckTimer();
    void onCustomBlockChanged();
    void on_cmbFlavor_currentIndexChanged(int index);
    void SettingsCallback(QString key);
    void AddMoreLinesToCustomAlarmCodeBlock();
    void AddMoreLinesToCustomErrorCodeBlock();

private:
    // The widgets under one block's title.
    struct BlockWidgets {
        BlockEdit* editor = nullptr;
        QLabel* example = nullptr;
        QLabel* error = nullptr;
        QLabel* warning = nullptr;
    };

    void loadFromDevice();
    void rebuildBlocks();
    void addBlockEditor(const QString& name, const QString& text, const QString& defaultText,
                        const CustomGCodeBlockTitle& title, bool first);
    void checkBlock(BlockEdit* editor);
    void fitHeight(BlockEdit* editor);
    void buildSettingsItems();
    void clearBlockEditors();
    // The texts to keep: each editor's non-empty text, and the stored texts
    // of blocks that have no editor here.
    QMap<QString, QString> currentBlockTexts() const;
    // The stored texts of the blocks that have no editor here.
    QMap<QString, QString> hiddenBlockTexts() const;
    QString exampleHtml(const QByteArray& gcode) const;

    std::unique_ptr<Ui::CustomGCodeConfig> form;
    UserDevice* device = nullptr;
    Protocol* driver = nullptr;
    // Parses and expands the examples, in the comment syntax the options show.
    CustomGCodeScript script;
    BlockEdit* pendingEditor = nullptr;
    int flavour = 1;
    // The device's block texts as the driver held them at set-up.
    QMap<QString, QString> blockTexts;
    CustomGCodeVariables exampleValues;
    QTimer* checkTimer = nullptr;
    std::chrono::milliseconds checkDelay = defaultCheckDelay;
    QMap<QString, BlockWidgets> blocks; // by block name
    QMap<BlockEdit*, QString> blockNames;
    QList<QWidget*> blockPanels;        // a separator and a block's widgets each
    QWidget* blocksHolder = nullptr;
    CustomCodeTable* errorTable = nullptr;
    CustomCodeTable* alarmTable = nullptr;
    std::unique_ptr<ProtocolSettings::ProtocolSettingsUI> settingsPage;
    QPixmap warningPixmap;
};
