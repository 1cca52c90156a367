#include "FuzzTarget.h"

#include "device/DeviceEntry.h"
#include "laser/galvo/Ez2ConfigImport.h"
#include "laser/galvo/Ez3ConfigImport.h"
#include "laser/galvo/PymCadConfigImport.h"

#include "CoreGui/laser/galvo/CorFileFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Another marking program's configuration through the new-device wizard's
// calls: load, the correction file, the summary, the device written (for
// EZCad 3 its configuration, then its Motors.ini, as the wizard imports them). The
// first byte picks the program ('2' EZCad 2, '3' EZCad 3, anything else
// PymCad); the rest holds its files, split at each byte 0x1E: EZCad 2 its
// plug/markcfg7, PARAM/MarkParam.lib and the correction file plug/lens.cor;
// EZCad 3 its PARAM/MarkCfg0 and PARAM/Motors.ini; PymCad its .cfg.
namespace {

constexpr char kFileSeparator = '\x1e';

// The program's folder of the files, made afresh for each input (a correction
// file copied by one input must not be found by the next). What it wrote is
// removed by name and the folder then with rmdir, which succeeds only on an
// empty folder; anything else the import left there goes with the standard
// library's walk (the toolkit's lists and looks up every entry first).
class ImportFolder
{
public:
    ImportFolder() { dir.setAutoRemove(false); }
    ~ImportFolder()
    {
        std::error_code failed;
        for (auto entry = written.crbegin(); entry != written.crend(); ++entry)
            std::filesystem::remove(*entry, failed);
        const std::string root = dir.path().toStdString();
        if (!std::filesystem::remove(root, failed))
            std::filesystem::remove_all(root, failed);
    }
    ImportFolder(const ImportFolder&) = delete;
    ImportFolder& operator=(const ImportFolder&) = delete;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString file = path(name);
        makeFolders(name);
        // Unbuffered: the bytes go out in one write, with no buffer of the file's own.
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            written.push_back(file.toStdString());
            out.write(bytes);
        }
        return file;
    }
    QString path(const QString& name) const { return dir.filePath(name); }

private:
    // The folders on the way to the file `name`, each made once and noted before what it holds.
    void makeFolders(const QString& name)
    {
        for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0;
             slash = name.indexOf(QLatin1Char('/'), slash + 1)) {
            const std::string folder = path(name.left(slash)).toStdString();
            if (std::find(written.cbegin(), written.cend(), folder) != written.cend())
                continue;
            std::error_code failed;
            if (std::filesystem::create_directory(folder, failed))
                written.push_back(folder);
        }
    }

    QTemporaryDir dir;
    std::vector<std::string> written; // files and folders, each after the folder holding it
};

void runImport(GalvoConfigImport& import)
{
    if (!import.load())
        return;
    import.importCorrectionFile();
    import.summaryHtml();
    if (import.laserTypeErrors.isEmpty()) {
        DeviceEntry device;
        import.applyToDevice(device);
    }
}

// The wizard's import of an EZCad 3 Motors.ini: a record of motors alone,
// without a MarkCfg, read, summed up and written to a device of its own.
void runMotorsImport(const QString& motorsIni)
{
    Ez3ConfigImport import{QString()};
    import.motorsIniPath = motorsIni;
    if (!import.loadMotorsIni())
        return;
    import.importCorrectionFile();
    import.summaryHtml();
    DeviceEntry device;
    import.applyToDevice(device);
}

void feed(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const QList<QByteArray> files = input.mid(1).split(kFileSeparator);
    ImportFolder folder;
    if (input[0] == '2') {
        const QString config = folder.write(QStringLiteral("EZCAD/plug/markcfg7"), files.value(0));
        folder.write(QStringLiteral("EZCAD/PARAM/MarkParam.lib"), files.value(1));
        if (files.size() > 2)
            folder.write(QStringLiteral("EZCAD/plug/lens.cor"), files.value(2));
        Ez2ConfigImport import(config, folder.path(QStringLiteral("settings")), [] { return QStringLiteral("FUZZ"); });
        runImport(import);
    } else if (input[0] == '3') {
        Ez3ConfigImport import(folder.write(QStringLiteral("EZCad3/PARAM/MarkCfg0"), files.value(0)));
        // Written before the configuration is read: its correction file may name it.
        const QString motorsIni = folder.write(QStringLiteral("EZCad3/PARAM/Motors.ini"), files.value(1));
        runImport(import);
        runMotorsImport(motorsIni);
    } else {
        PymCadConfigImport import(folder.write(QStringLiteral("marker.cfg"), files.value(0)));
        runImport(import);
    }
}

QByteArray joined(char kind, const QList<QByteArray>& files)
{
    QByteArray input(1, kind);
    for (qsizetype i = 0; i < files.size(); ++i)
        input += (i ? QByteArray(1, kFileSeparator) : QByteArray()) + files[i];
    return input;
}

QList<QByteArray> seeds()
{
    const QByteArray markcfg = "[LMC_CFG]\nLASERTYPE=3\nm_nIPGSerialNo=7\nFIELDSIZE=110\nFIELDANGLE=0.1\n"
                               "MAXPWMFREQ=20000\nGALVOX=1\nGALVONEGATE0=1\nGALVOASPECT0=100\nSTARTMARKPORT=-1\n"
                               "DOORINPORT=3\nREDLIGHTSPEED=1500\nENPWMOUT=1\nENABLECORFILE=1\nCORFILE=C:\\EZCAD\\lens.cor\n";
    const QByteArray penLibrary = "[Default]\nSTARTTC=120\nJUMPSPEED=3000\n[Pen1]\nSTARTTC=5\n";
    const QByteArray markCfg0 = "[CFG]\r\nINT6=2\r\nSTR1=C:\\lens.cor\r\n[Default]\r\nSTARTTC=150\r\nJUMPSPEED=2500\r\n"
                                "m_dJumpLengthLimit=8\r\n";
    const QByteArray motors = "[PARAM]\r\nm_bMotorUseInterSoftInvert=1\r\nm_dFocusPos=-12.5\r\n"
                              "[MOTOR3]\r\nm_bEnable=1\r\nm_dDistPerRound=360\r\nm_dPulsePerRound=3600\r\n"
                              "m_dMinVel=10\r\nm_dMaxVel=100\r\nm_dAcceleration=450\r\nm_bHomeLowValid=1\r\n"
                              "[MOTOR4]\r\nm_bEnable=1\r\nm_dDistPerRound=0\r\nm_bInvert=1\r\nm_bEnableLimit=1\r\n";
    return {joined('2', {markcfg, penLibrary, jczCor2(327.68).bytes}), joined('2', {markcfg, penLibrary, lmc1Cor(1).bytes}),
            joined('3', {markCfg0, motors}), joined('3', {QByteArray(), motors}),
            joined('P', {"[default]\r\nLASERTYPE=0\r\nFIBERTYPE=2\r\nFIELDSIZE=150\r\nGALVO1ISX=0\r\n"})};
}

} // namespace

CORVANE_FUZZ_TARGET(GalvoConfigImport, feed, seeds)
