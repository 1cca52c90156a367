#pragma once

#include "dialogs/GalvoConfigImporters.h"

#include <functional>

// The program's readers of other galvo marking programs' files for the
// new-device wizard: the EZCad 2 configuration of "JCZFiber" devices, the
// PymCad configuration of "KQWFiber" devices, the MarkCfg, Motors.ini and
// correction file of "EZCad 3" devices. Correction files named by a configuration are
// copied into the copy folder (the settings folder) as "<token>_<name>".
class ProgramGalvoImporters : public GalvoConfigImporters
{
public:
    using FolderSource = std::function<QString()>;
    using TokenSource = std::function<QString()>;

    // The settings folder and randomFileToken.
    ProgramGalvoImporters();
    ProgramGalvoImporters(FolderSource copyFolder, TokenSource token);

    std::unique_ptr<GalvoFileImport> configImport(const QString& kindName) override;
    std::unique_ptr<GalvoFileImport> motorsImport() override;
    std::optional<CorrectionFileValues> readCorrectionFile(const QString& path) override;

private:
    FolderSource copyFolder; // hook-given: the constructor's caller (the settings folder by default)
    TokenSource token;       // hook-given: the constructor's caller (randomFileToken by default)
};
