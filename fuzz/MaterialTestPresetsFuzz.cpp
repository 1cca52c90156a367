#include "FuzzTarget.h"

#include "testpatterns/MaterialTestPresets.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingJson.h"

#include <QFile>
#include <QJsonObject>

// Material test preset files ("qvmt"): the user's file read as the test
// dialog reads it (the built-in presets are compiled in and read once, so
// they are left out), the cut settings each preset carries read as the test
// dialog reads them, the file written again (an unreadable one kept under its
// backup name first); and the same bytes as a file chosen for import. Needs
// the program library (it links CorvaneApp; the app tests feed its seeds and
// kept inputs).
namespace {

const QString presetsName = QStringLiteral("material_test_presets.qvmt");
constexpr int kPresetsRead = 16;

void readCutSettings(const QVariantMap& presets)
{
    int read = 0;
    for (auto preset = presets.cbegin(); preset != presets.cend() && read < kPresetsRead; ++preset, ++read) {
        const QVariantMap fields = preset.value().toMap();
        for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
            if (field.value().typeId() != QMetaType::QVariantMap)
                continue;
            CutSetting setting;
            readCutSettingJson(QJsonObject::fromVariantMap(field.value().toMap()), &setting);
        }
    }
}

void feed(const QByteArray& input)
{
    const QString path = writeFuzzFile(presetsName, input);
    if (path.isEmpty())
        return;
    QString error;
    if (const std::optional<QVariantMap> imported = readPresetFile(path, error))
        readCutSettings(*imported);
    MaterialTestPresets store(path);
    store.loadUserPresets();
    readCutSettings(store.user);
    store.user.insert(store.importedName(QStringLiteral("Imported"), QDateTime::fromSecsSinceEpoch(0)), QVariantMap());
    store.saveUserPresets();
    if (!store.backupPath().isEmpty())
        QFile::remove(store.backupPath());
}

QList<QByteArray> seeds()
{
    const QVariantMap& builtIn = MaterialTestPresets::builtInPresets();
    QList<QByteArray> all;
    QVariantMap some;
    for (auto preset = builtIn.cbegin(); preset != builtIn.cend() && some.size() < 3; ++preset)
        some.insert(preset.key(), preset.value());
    const QString path = writeFuzzFile(presetsName, {});
    QString error;
    if (writePresetFile(path, some, error)) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        all << file.readAll();
    }
    all << "{}" << "[1]" << "{\"A\": {\"MaterialCut\": {\"speed\": 1e400}}}";
    return all;
}

} // namespace

CORVANE_FUZZ_TARGET(MaterialTestPresets, feed, seeds)
