#include "FuzzTarget.h"
#include "FuzzSamples.h"

#include "device/DeviceMacro.h"
#include "device/UserDevice.h"
#include "laser/transport/ConnectionKindNames.h"

#include <QJsonDocument>
#include <QJsonObject>

// A device record with its macros (and the older macro keys), then written again.
namespace {

void feed(const QByteArray& input)
{
    const QJsonDocument json = QJsonDocument::fromJson(input);
    if (!json.isObject())
        return;
    const ConnectionKindNames kinds = connectionKindNames();
    UserDevice device;
    device.ReadJson(json.object(), kinds);
    device.reverseIntervalAt(100.0f, false);
    device.reverseIntervalAt(100.0f, true);
    DeviceMacroList macros;
    if (!readMacrosJson(json.object(), macros)) {
        QJsonObject settings = json.object();
        migrateLegacyMacros(settings, macros);
    }
    QJsonObject out;
    device.WriteJson(out, false, kinds);
    writeMacrosJson(macros, out);
}

QList<QByteArray> seeds()
{
    return {fuzzsamples::deviceRecord()};
}

} // namespace

CORVANE_FUZZ_TARGET(DeviceRecord, feed, seeds)
