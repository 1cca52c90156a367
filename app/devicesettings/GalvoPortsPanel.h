#pragma once

#include "devicesettings/DeviceSettingsPage.h"
#include "devicesettings/GalvoPortPicture.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLatin1StringView>
#include <QList>

#include <optional>

class QComboBox;
class QPushButton;

namespace Ui {
class DeviceSettingsDialog_Galvo;
}

// The "IO Ports" group of the galvo device settings: which controller line
// carries each machine signal and at which level it is active, the red dot's,
// start input's and done output's options, the second source's and the Kqw
// card's focus-light rows, and the live picture of the sixteen input lines.
// It only edits the record; the drivers drive and watch the lines.
class GalvoPortsPanel : public DeviceSettingsPage
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog_Galvo)

public:
    // Port numbers as the record stores them: -1 no line, 16 "Automatic"
    // (second source only).
    static constexpr int noPort = -1;
    static constexpr int automaticPort = 16;

    GalvoPortsPanel(Ui::DeviceSettingsDialog_Galvo& ui, const DeviceSettingsScope& scope, QObject* parent);

    void fill() override;
    void commit() override;

    // The levels of the input lines for this tick: the driver's word while it
    // is connected, otherwise none on.
    int readLevels() const;
    // The tick's picture, after the Z readout.
    void showLevels(int levels) { portPicture.tick(levels); }
    // The in-use mask again from the driver and the eight signal combos.
    void updatePortMask();
    // A level button shows and holds `high`.
    void setHiLoButton(QPushButton& button, bool high) const;

    const GalvoPortPicture& picture() const { return portPicture; }

private:
    // One signal's row: its combo (index = port + 1) and level button, its
    // keys, and a stored port the combo has no item for, written back while
    // the user picks none.
    struct Row {
        QComboBox* port;
        QPushButton* level;
        QLatin1StringView portKey;
        QLatin1StringView levelKey;
        std::optional<int> kept;
    };
    // The eight signals of the in-use mask, in its order, then the second
    // source and the focus light.
    static constexpr qsizetype maskRows = 8;
    static constexpr qsizetype secondLaserRow = 8;
    static constexpr qsizetype focusLightRow = 9;
    void fillRow(Row& row);
    void commitRow(const Row& row);
    void fillSecondLaser();
    void fillKqwRows();
    void enableRedDotOptions(bool enable);
    void enableDoneOptions(bool enable);
    bool kqwDriver() const;

    Ui::DeviceSettingsDialog_Galvo& ui;
    QIcon highIcon;
    QIcon lowIcon;
    GalvoPortPicture portPicture;
    QList<Row> rows;
    bool kqw = false;
    bool secondLaser = false;
};
