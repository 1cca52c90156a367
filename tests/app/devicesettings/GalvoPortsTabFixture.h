#pragma once

#include "GalvoDeviceSettingsFixture.h"

#include "devicesettings/GalvoPortPicture.h"
#include "laser/transport/ConnectionKindNames.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QTest>

// The galvo settings' "Ports and Laser Settings" tab over the galvo fake: a
// record of one kind with the given keys, the dialog open on the tab, the
// dialog's own 20 ms ticks, counted as they are handled, and OK with the record
// saved and read back as its device file keeps it.
class GalvoPortsTabFixture : public GalvoDeviceSettingsFixture
{
    // Counts the timer events the dialog is handed: its display ticks.
    struct TickCounter : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Timer)
                ++seen;
            return false;
        }
    };
    TickCounter tickCounter;

protected:
    DeviceSettingsDialog_Galvo& openWith(const QString& kind, const QJsonObject& keys = {})
    {
        UserDevice& record = makeDevice(kind);
        record.Settings = keys;
        DeviceSettingsDialog_Galvo& shown = open();
        child<QTabWidget>("twTabs")->setCurrentWidget(tabPage("tbPortAndLaserSettings"));
        return shown;
    }
    // Lets the dialog's timer tick this many times; the filter sees each tick
    // before the dialog, and the wait looks only after the event was handled.
    // The bound is a hang guard: a busy machine delays ticks, never loses them.
    void ticks(int count = 4)
    {
        dialog->installEventFilter(&tickCounter); // once: a second install only moves it first
        const int until = tickCounter.seen + count;
        ASSERT_TRUE(QTest::qWaitFor([&] { return tickCounter.seen >= until; }, hangGuardMs))
            << "the dialog's timer stopped ticking";
    }
    static constexpr int hangGuardMs = 60000;
    // OK; the record's keys after a round trip through its file form.
    QJsonObject acceptAndReadBack()
    {
        accept();
        QJsonObject stored;
        EXPECT_TRUE(device->WriteJson(stored, false, connectionKindNames()));
        UserDevice back;
        back.ReadJson(stored, connectionKindNames());
        return back.Settings;
    }
    // The fill at the centre of a line's cell: the commonest colour of the
    // cell's middle row, as the cell's number is drawn over its centre.
    QColor cellColour(int line) const
    {
        const QImage picture = child<QLabel>("lblPortsDebug")->pixmap().toImage();
        const QRect cell = GalvoPortPicture::cell(line);
        QMap<QRgb, int> seen;
        for (int x = cell.left(); x <= cell.right(); ++x)
            ++seen[picture.pixel(x, cell.center().y())];
        QRgb most = 0;
        for (auto it = seen.begin(); it != seen.end(); ++it)
            if (it.value() > seen.value(most))
                most = it.key();
        return QColor::fromRgba(most);
    }
    QString text(const char* label) const { return child<QLabel>(label)->text(); }
    QString current(const char* combo) const { return child<QComboBox>(combo)->currentText(); }
    // The driver's motor calls, with their arguments.
    QList<FakeGalvoDriver::Call> motorCalls() const
    {
        QList<FakeGalvoDriver::Call> found;
        for (const FakeGalvoDriver::Call& call : driver.calls)
            if (call.op == QLatin1StringView("MoveMotor") || call.op == QLatin1StringView("HomeMotor")
                || call.op == QLatin1StringView("Stop"))
                found << call;
        return found;
    }
};
