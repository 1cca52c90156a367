// A new marker of each galvo kind, made as the device list makes one and
// applied to its real driver (no board attached): Device Settings shows what
// the driver works with, and OK on the untouched dialog stores exactly that,
// key by key, so the driver and the time estimate work on as before.
#include "GalvoDeviceSettingsFixture.h"

#include "job/JobTimeEstimator.h"
#include "laser/framework/DeviceKindExport.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/Protocol_Galvo.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// Numbers compare as the 32-bit floats the drivers read; a missing key is the default.
bool sameStoredValue(const QJsonValue& stored, const QJsonValue& expected)
{
    if (stored.isUndefined())
        return true;
    if (stored.isDouble() && expected.isDouble())
        return float(stored.toDouble()) == float(expected.toDouble());
    return stored == expected;
}

std::string shownValue(const QJsonValue& value)
{
    return value.toVariant().toString().toStdString();
}

// The keys whose values differ between two records, the settings' own by their
// names under "Settings/".
QStringList changedRecordKeys(const QJsonObject& before, const QJsonObject& after, const QString& prefix = {})
{
    QStringList changed;
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        const QJsonValue a = before.value(key), b = after.value(key);
        if (a == b)
            continue;
        if (a.isObject() && b.isObject())
            changed += changedRecordKeys(a.toObject(), b.toObject(), prefix + key + u'/');
        else
            changed << QStringLiteral("%1%2 %3 -> %4")
                           .arg(prefix, key, QString::fromStdString(shownValue(a)), QString::fromStdString(shownValue(b)));
    }
    return changed;
}

} // namespace

class GalvoDriverDefaultsTest : public GalvoDeviceSettingsFixture
{
protected:
    // The kind's new record, selected and applied to its real driver as the
    // program applies a chosen device.
    Protocol_Galvo& newMarker(const QString& kind)
    {
        const ProtocolDescriptor* entry = findProtocolDescriptor(kind);
        EXPECT_NE(entry, nullptr);
        device = selectNewDevice();
        *device = makeDeviceForKind(*entry);
        device->IsGalvo = true;
        real.reset(createProtocol(kind));
        auto* galvo = dynamic_cast<Protocol_Galvo*>(real.get());
        EXPECT_NE(galvo, nullptr);
        real->ApplySettings(device);
        real->LoadDeviceSettings();
        setCurrentProtocol(real.get());
        return *galvo;
    }
    void openOnTheRealDriver()
    {
        dialog = std::make_unique<DeviceSettingsDialog_Galvo>(designUnits(), controlUnits(), globalPreferences());
        dialog->device = device;
        dialog->driver = real.get();
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        if (currentProtocol() == real.get())
            setCurrentProtocol(nullptr);
        real.reset();
        GalvoDeviceSettingsFixture::TearDown();
    }

    std::unique_ptr<Protocol> real;
};

TEST_F(GalvoDriverDefaultsTest, OkOnANewMarkerStoresWhatItsDriverWorksWith)
{
    struct Case {
        const char* kind;
        int laserType;        // shown as the type list's entry
        int fibreSource;      // the model list's
        bool onDemand;        // "Enable On-demand"
        double simmer;        // the SPI simmer box
        bool redDotAlways;    // "Always On"
        bool redDotBlanking;  // blanking
    };
    for (const Case& c : {Case{"JCZFiber", 1, 0, false, 0.0, false, false},
                          Case{"EZCad 3", 2, 2, true, 80.0, true, false},
                          Case{"KQWFiber", 1, 0, false, 0.0, false, true}}) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        Protocol_Galvo& driver = newMarker(kind);
        const GalvoDeviceSettings used = driver.settings();
        JobTimeEstimator before;
        before.loadSettings(device);
        const QJsonObject kept = device->Settings;

        openOnTheRealDriver();
        EXPECT_EQ(child<QComboBox>("cbLaserType")->currentData().toInt(), c.laserType);
        EXPECT_EQ(child<QComboBox>("cbFiberType")->currentData().toInt(), c.fibreSource);
        EXPECT_EQ(child<QCheckBox>("cbEnableOnDemand")->isChecked(), c.onDemand);
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbSPISimmer")->value(), c.simmer);
        EXPECT_EQ(child<QCheckBox>("cbRedLightAlways")->isChecked(), c.redDotAlways);
        EXPECT_EQ(child<QCheckBox>("cbRedLightBlanking")->isChecked(), c.redDotBlanking);
        accept();

        const QJsonObject defaults = galvoDefaultKeys(*galvoKindNamed(kind));
        const QJsonObject& stored = device->Settings;
        for (auto key = defaults.begin(); key != defaults.end(); ++key) {
            // What the record held before (the driver's own migration) stays.
            const QJsonValue expected = kept.contains(key.key()) ? kept.value(key.key()) : key.value();
            EXPECT_TRUE(sameStoredValue(stored.value(key.key()), expected))
                << key.key().toStdString() << " stored " << shownValue(stored.value(key.key())) << ", the driver's "
                << shownValue(expected);
        }
        real->LoadDeviceSettings();
        EXPECT_TRUE(driver.settings() == used) << "the driver works with the settings it had";
        JobTimeEstimator after;
        after.loadSettings(device);
        EXPECT_EQ(after.settings, before.settings) << "the time estimate models the same motion";
        dialog.reset();
        setCurrentProtocol(nullptr);
        real.reset();
    }
}

// Once a marker's record holds its keys, an untouched OK writes the whole
// record back as it was: the device's fields, its cut lists and every key of
// its settings, the design units among them (in every mode the program has,
// though the dialog offers no choice of them). The dialog shows the field
// size in those units: in inches its boxes round it (110 mm shows as
// 4.331 in), and the size stays as stored all the same.
TEST_F(GalvoDriverDefaultsTest, OkOnAnUntouchedDialogLeavesTheWholeRecordAsItWas)
{
    const auto wholeRecord = [this] {
        QJsonObject record;
        device->WriteJson(record, false, {});
        return record;
    };
    const int shownUnits = designUnits().mode;
    const auto restoreUnits = qScopeGuard([shownUnits] { designUnits().setMode(shownUnits); });
    for (const char* kind : {"JCZFiber", "EZCad 3", "KQWFiber"}) {
        SCOPED_TRACE(kind);
        newMarker(QString::fromLatin1(kind));
        device->Width = device->Height = 110.0f; // no whole number of thousandths of an inch
        openOnTheRealDriver();
        accept(); // the record now holds every key the dialog owns
        for (const int units : {0, 1, 2, 3, 4, 5}) {
            SCOPED_TRACE(units);
            device->Settings.insert("Units"_L1, units);
            designUnits().setMode(units); // as the program shows this machine's designs
            const QJsonObject before = wholeRecord();
            openOnTheRealDriver();
            accept();
            const QJsonObject after = wholeRecord();
            EXPECT_EQ(after, before) << changedRecordKeys(before, after).join(u'\n').toStdString();
            EXPECT_EQ(device->Settings.value("Units"_L1).toInt(), units);
        }
        dialog.reset();
        setCurrentProtocol(nullptr);
        real.reset();
    }
}
