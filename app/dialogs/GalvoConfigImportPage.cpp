#include "dialogs/GalvoConfigImportPage.h"
#include "ui_NewDeviceWizard.h"

#include "dialogs/GalvoConfigImporters.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "theme/SettingsFolder.h"
#include "widgets/FileDialog.h"

#include "base/FileCopy.h"
#include "base/RandomFileToken.h"
#include "device/DeviceEntry.h"
#include "laser/galvo/CorrectionFileCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

const QString GalvoConfigImportPage::jczFiber = QStringLiteral("JCZFiber");
const QString GalvoConfigImportPage::ezCad3 = QStringLiteral("EZCad 3");
const QString GalvoConfigImportPage::kqwFiber = QStringLiteral("KQWFiber");

GalvoConfigImportPage::GalvoConfigImportPage(Ui::NewDeviceWizard& ui, DeviceEntry& definition, QWidget* wizard,
                                             std::function<void(bool)> nextEnabled)
    : QObject(wizard)
    , ui(ui)
    , definition(definition)
    , wizard(wizard)
    , nextEnabled(std::move(nextEnabled))
{
    connect(ui.pbImportMarkCfg, &QPushButton::clicked, this, &GalvoConfigImportPage::importConfiguration);
    connect(ui.pbImportMotorsIni, &QPushButton::clicked, this, &GalvoConfigImportPage::importMotorsIni);
    connect(ui.pbImportCorFile, &QPushButton::clicked, this, &GalvoConfigImportPage::importCorrectionFile);
}

bool GalvoConfigImportPage::isGalvoKind(const QString& kind)
{
    return kind == jczFiber || kind == ezCad3 || kind == kqwFiber;
}

void GalvoConfigImportPage::setImporters(std::shared_ptr<GalvoConfigImporters> given)
{
    importers = std::move(given);
    enableImports();
}

void GalvoConfigImportPage::enableImports()
{
    // A button whose reader the importers do not have yet stays disabled.
    ui.pbImportMarkCfg->setEnabled(importers && importers->configImport(definition.name));
    ui.pbImportMotorsIni->setEnabled(importers && definition.name == ezCad3 && importers->motorsImport());
    ui.pbImportCorFile->setEnabled(importers != nullptr);
}

void GalvoConfigImportPage::enter()
{
    const QString kind = definition.name;
    if (kind == jczFiber) {
        ui.pbImportMarkCfg->setText(tr("Import EZCad2 Config"));
        ui.textEZCadSummary->setHtml(
            tr("<p>To configure settings manually, skip the import and click next.</p>"
               "<p>To import an existing EZCad 2 configuration:</p><ul><li>Click Import below</li>"
               "<li>Go to the EZCad application folder and open its <b>plug</b> folder</li>"
               "<li>Choose the correct markcfg file (typically markcfg7)</li></ul>"));
    } else if (kind == ezCad3) {
        ui.pbImportMarkCfg->setText(tr("Import MarkCfg0"));
        ui.textEZCadSummary->setHtml(
            tr("<p>To configure settings manually, skip the import and click next.</p>"
               "<p>To import an existing EZCad 3 configuration, click <b>Import MarkCfg0</b> and choose the "
               "MarkCfg0 file in the program's <b>PARAM</b> folder.</p>"
               "<p>Optionally use <b>Import Motors.ini</b> and <b>Import COR File</b> as well.</p>"));
    } else if (kind == kqwFiber) {
        ui.pbImportMarkCfg->setText(tr("Import PYMCad Config"));
        ui.textEZCadSummary->setHtml(
            tr("<p>To configure settings manually, skip the import and click next.</p>"
               "<p>To import an existing PYMCad configuration:</p><ul><li>Click Import below</li>"
               "<li>Go to the PYMCad program folder, into its <b>config</b> folder if there is one</li>"
               "<li>Choose the cfg file (typically KqwCAD.cfg or LmcPar.cfg)</li></ul>"));
    }
    ui.lblStrongRecommend->show();
    enableImports();
    ui.pbImportMotorsIni->setVisible(kind == ezCad3);
    ui.pbImportCorFile->setVisible(kind == ezCad3);
}

void GalvoConfigImportPage::setPreferences(Preferences* record)
{
    prefs = record;
}

QString GalvoConfigImportPage::startFolder() const
{
    return prefs ? prefs->LastImportPath : QString();
}

void GalvoConfigImportPage::rememberFolder(const QString& file)
{
    if (prefs)
        prefs->LastImportPath = QFileInfo(file).absolutePath();
}

void GalvoConfigImportPage::refuseFile(const QString& title, const QString& path, const QString& why) const
{
    showWarningMessage(title,
                       tr("The file %1 was not imported: %2.")
                           .arg(QDir::toNativeSeparators(path), why.isEmpty() ? tr("it is not a file of this kind") : why),
                       false, false, wizard);
}

void GalvoConfigImportPage::showSummaries()
{
    ui.textEZCadSummary->setHtml(configSummary + motorsSummary + correctionSummary);
}

void GalvoConfigImportPage::importConfiguration()
{
    const QString kind = definition.name;
    std::unique_ptr<GalvoFileImport> importer = importers ? importers->configImport(kind) : nullptr;
    if (!importer)
        return;
    QString caption;
    QString filter;
    if (kind == jczFiber) {
        caption = tr("Import EZCad2 Device Config");
        filter = tr("EZCad2 markcfg (markcfg*)");
    } else if (kind == ezCad3) {
        caption = tr("Import EZCad3 MarkCfg");
        filter = tr("EZCad3 MarkCfg (MarkCfg*)");
    } else {
        caption = tr("Import PYMCad Device Config");
        filter = tr("PYMCad config (*.cfg)");
    }
    const QStringList files = openFilesDialog(wizard, caption, filter, startFolder(), OpenOneFile, {}, {});
    if (files.isEmpty())
        return;
    rememberFolder(files.first());
    nextEnabled(true);
    if (!importer->check(files.first())) {
        refuseFile(caption, files.first(), importer->refusal());
        return;
    }
    // JCZ and Kqw configurations describe the whole machine and replace what
    // was collected; an EZCad 3 one adds to it.
    const bool replacesSettings = kind != ezCad3;
    importer->compute();
    if (replacesSettings) {
        ui.textEZCadSummary->setHtml(importer->summary());
    } else {
        configSummary = importer->summary();
        showSummaries();
    }
    ui.lblStrongRecommend->hide();
    if (!importer->errorText().isEmpty()) {
        nextEnabled(false);
        return;
    }
    if (replacesSettings)
        definition.settings = QJsonObject();
    importer->apply(definition);
}

void GalvoConfigImportPage::importMotorsIni()
{
    std::unique_ptr<GalvoFileImport> importer = importers ? importers->motorsImport() : nullptr;
    if (!importer)
        return;
    const QStringList files =
        openFilesDialog(wizard, tr("Import Motors.ini"), tr("INI files (*.ini)"), startFolder(), OpenOneFile, {}, {});
    if (files.isEmpty())
        return;
    rememberFolder(files.first());
    if (!importer->check(files.first())) {
        refuseFile(tr("Import Motors.ini"), files.first(), importer->refusal());
        return;
    }
    importer->compute();
    motorsSummary = importer->summary();
    showSummaries();
    importer->apply(definition);
}

void GalvoConfigImportPage::importCorrectionFile()
{
    if (!importers)
        return;
    const QStringList files = openFilesDialog(wizard, tr("Import Correction File"), tr("Correction File (*.cor)"),
                                              startFolder(), OpenOneFile, {}, {});
    if (files.isEmpty())
        return;
    const QString chosen = files.first();
    rememberFolder(chosen);
    const QFileInfo info(chosen);
    const QString fileName = info.fileName().toHtmlEscaped();
    const std::optional<CorrectionFileValues> values = importers->readCorrectionFile(chosen);
    if (!values) {
        const QString why = correctionFileRefusal(chosen, GalvoKind::EzCad3);
        refuseFile(tr("Import Correction File"), chosen, why.isEmpty() ? tr("its tables cannot be read") : why);
        return;
    }
    QString kept = copyIntoFolder(chosen, settingsFolder(), randomFileToken() + QLatin1Char('_') + info.fileName());
    if (kept.isEmpty())
        kept = info.absoluteFilePath();
    QJsonObject& settings = definition.settings;
    settings.insert(QStringLiteral("CorrectionFile"), kept);
    settings.insert(QStringLiteral("EnableCorFile"), true);
    const char* const axes[] = {"Galvo_1_", "Galvo_2_"};
    if (values->hasFieldSize) {
        definition.width = float(values->fieldSize);
        definition.height = float(values->fieldSize);
        for (const char* axis : axes) {
            for (const char* value : {"Scale", "Bulge", "Skew", "Trapezoid"})
                settings.insert(QString::fromLatin1(axis) + QString::fromLatin1(value), 1.0);
        }
        settings.insert(QStringLiteral("CorScaleOverride"), false);
    } else {
        for (int axis = 0; axis < 2; ++axis) {
            const QString prefix = QString::fromLatin1(axes[axis]);
            settings.insert(prefix + QStringLiteral("Bulge"), values->bulge[axis]);
            settings.insert(prefix + QStringLiteral("Skew"), values->skew[axis]);
            settings.insert(prefix + QStringLiteral("Trapezoid"), values->trapezoid[axis]);
        }
    }
    correctionSummary += tr("<p><b>Correction File:</b> <span style='color:green;'>%1</span> (Field size: %2 mm)</p>")
                             .arg(fileName, QString::number(values->fieldSize, 'f', 2));
    showSummaries();
    ui.lblStrongRecommend->hide();
    nextEnabled(true);
}
