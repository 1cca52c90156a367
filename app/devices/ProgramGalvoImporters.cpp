#include "devices/ProgramGalvoImporters.h"

#include "theme/SettingsFolder.h"

#include "base/RandomFileToken.h"
#include "laser/galvo/Ez2ConfigImport.h"
#include "laser/galvo/Ez3ConfigImport.h"
#include "laser/galvo/Ez3CorFile.h"
#include "laser/galvo/PymCadConfigImport.h"

namespace {

// A configuration importer as the wizard's import page drives it: check makes
// it and reads the file; compute copies the correction file and renders the
// summary, which also finds the laser-type errors; apply writes the device.
class ConfigFileImport : public GalvoFileImport
{
public:
    // The importer with the file read; null, with the reason in `why`, when it could not be read.
    using Maker = std::function<std::unique_ptr<GalvoConfigImport>(const QString& path, QString& why)>;

    explicit ConfigFileImport(Maker make) : make(std::move(make)) {}

    bool check(const QString& path) override
    {
        why.clear();
        importer = make(path, why);
        return importer != nullptr;
    }
    QString refusal() const override { return why; }
    void compute() override
    {
        if (!importer)
            return;
        importer->importCorrectionFile();
        html = importer->summaryHtml();
    }
    QString summary() const override { return html; }
    QString errorText() const override { return importer ? importer->laserTypeErrors : QString(); }
    void apply(DeviceEntry& entry) const override
    {
        if (importer)
            importer->applyToDevice(entry);
    }

private:
    Maker make; // hook-given: ProgramGalvoImporters, with the kind's importer
    std::unique_ptr<GalvoConfigImport> importer;
    QString html;
    QString why;
};

// The importer of a main configuration, loaded; null, with load's reason, when load failed.
template <class Import, class... Arguments>
std::unique_ptr<GalvoConfigImport> loadedConfig(const QString& path, QString& why, Arguments&&... arguments)
{
    auto importer = std::make_unique<Import>(path, std::forward<Arguments>(arguments)...);
    if (!importer->load()) {
        why = importer->loadError;
        return nullptr;
    }
    return importer;
}

} // namespace

ProgramGalvoImporters::ProgramGalvoImporters()
    : ProgramGalvoImporters([] { return settingsFolder(); }, randomFileToken)
{
}

ProgramGalvoImporters::ProgramGalvoImporters(FolderSource copyFolder, TokenSource token)
    : copyFolder(std::move(copyFolder))
    , token(std::move(token))
{
}

std::unique_ptr<GalvoFileImport> ProgramGalvoImporters::configImport(const QString& kindName)
{
    if (kindName == QLatin1String("JCZFiber")) {
        return std::make_unique<ConfigFileImport>(
            [this](const QString& path, QString& why) { return loadedConfig<Ez2ConfigImport>(path, why, copyFolder(), token); });
    }
    if (kindName == QLatin1String("KQWFiber")) {
        return std::make_unique<ConfigFileImport>(
            [](const QString& path, QString& why) { return loadedConfig<PymCadConfigImport>(path, why); });
    }
    if (kindName == QLatin1String("EZCad 3")) {
        return std::make_unique<ConfigFileImport>(
            [](const QString& path, QString& why) { return loadedConfig<Ez3ConfigImport>(path, why); });
    }
    return nullptr;
}

std::unique_ptr<GalvoFileImport> ProgramGalvoImporters::motorsImport()
{
    // An EZCad 3 record of motors alone: no MarkCfg.
    return std::make_unique<ConfigFileImport>([](const QString& path, QString& why) -> std::unique_ptr<GalvoConfigImport> {
        auto importer = std::make_unique<Ez3ConfigImport>(QString());
        importer->motorsIniPath = path;
        if (!importer->loadMotorsIni()) {
            why = importer->loadError;
            return nullptr;
        }
        return importer;
    });
}

std::optional<CorrectionFileValues> ProgramGalvoImporters::readCorrectionFile(const QString& path)
{
    Ez3CorFile file;
    file.setFileName(path);
    if (!file.IsValid())
        return std::nullopt;
    CorrectionFileValues values;
    values.hasFieldSize = file.isEnabled();
    values.fieldSize = file.fieldSize;
    return values;
}
