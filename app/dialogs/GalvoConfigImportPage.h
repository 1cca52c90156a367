#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class GalvoConfigImporters;
class Preferences;
class QWidget;
struct DeviceEntry;

namespace Ui {
class NewDeviceWizard;
}

// The new-device wizard's configuration import page of the galvo kinds: a
// JCZ, EZCad 3 or Kqw configuration, an EZCad 3 Motors.ini and a correction
// file (kept as a copy in the settings folder) read into the device entry,
// with a summary of what each brought.
class GalvoConfigImportPage : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(NewDeviceWizard)
public:
    // `nextEnabled` enables the wizard's Next button as the imports allow.
    GalvoConfigImportPage(Ui::NewDeviceWizard& ui, DeviceEntry& definition, QWidget* wizard,
                          std::function<void(bool)> nextEnabled);

    // The kinds whose configuration files the page reads.
    static bool isGalvoKind(const QString& kind);
    static const QString jczFiber;
    static const QString ezCad3;
    static const QString kqwFiber;

    // The file readers; the import buttons stay disabled without them.
    void setImporters(std::shared_ptr<GalvoConfigImporters> importers);
    // The preferences whose last import folder the file choices start in and
    // keep; none: the choices start anywhere and nothing is kept.
    void setPreferences(Preferences* record);
    // The page is entered: its texts and buttons follow the kind.
    void enter();

private:
    void enableImports();
    void importConfiguration();
    void importMotorsIni();
    void importCorrectionFile();
    QString startFolder() const;
    void rememberFolder(const QString& file);
    void showSummaries();
    // A refused file said in the window: which file and why.
    void refuseFile(const QString& title, const QString& path, const QString& why) const;

    Ui::NewDeviceWizard& ui;
    DeviceEntry& definition;
    QWidget* wizard;
    std::function<void(bool)> nextEnabled; // hook-given: the wizard, with the page
    std::shared_ptr<GalvoConfigImporters> importers;
    QPointer<Preferences> prefs;
    QString configSummary;
    QString motorsSummary;
    QString correctionSummary;
};
