#include "FuzzTarget.h"
#include "FuzzSamples.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingJson.h"

#include <QJsonDocument>
#include <QJsonObject>

// A cut-setting JSON object (preferences, device records, presets), read into
// a setting of its own and into the layer tables, then written again.
namespace {

void feed(const QByteArray& input)
{
    const QJsonDocument json = QJsonDocument::fromJson(input);
    if (!json.isObject())
        return;
    CutSetting setting;
    readCutSettingJson(json.object(), &setting);
    readCutSettingJson(json.object(), nullptr);
    QJsonObject out;
    setting.WriteJson(out, true);
}

QList<QByteArray> seeds()
{
    return fuzzsamples::cutSettingsJson();
}

} // namespace

CORVANE_FUZZ_TARGET(CutSettingJson, feed, seeds)
