#include "devices/ProgramGalvoImporters.h"

#include "theme/SettingsFolder.h"

#include "base/RandomFileToken.h"
#include "laser/galvo/Ez2ConfigImport.h"
#include "laser/galvo/Ez3CorFile.h"

namespace {

// A configuration importer as the wizard's import page drives it: check is
// load; compute copies the correction file and renders the summary, which
// also finds the laser-type errors; apply writes the device.
class ConfigFileImport : public GalvoFileImport
{
public:
    using Maker = std::function<std::unique_ptr<GalvoConfigImport>(const QString& path)>;

    explicit ConfigFileImport(Maker make) : make(std::move(make)) {}

    bool check(const QString& path) override
    {
        importer = make(path);
        return importer->load();
    }
    void compute() override
    {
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
};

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
        return std::make_unique<ConfigFileImport>([this](const QString& path) {
            return std::make_unique<Ez2ConfigImport>(path, copyFolder(), token);
        });
    }
    return nullptr;
}

std::unique_ptr<GalvoFileImport> ProgramGalvoImporters::motorsImport()
{
    return nullptr;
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
