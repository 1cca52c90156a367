#pragma once

#include "base/JsonFile.h"
#include "document/ImagePresets.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QVariantMap>

#include <functional>

class Preferences;
class QComboBox;
class QWidget;

// The image presets of "Adjust Image": the built-in ones and the user's
// (their file in the settings folder), listed in the preset box under a
// heading each; the user's are saved, deleted, exported and imported here.
class ImagePresetList
{
    Q_DECLARE_TR_FUNCTIONS(AdjustImageDialog)
public:
    // `box` lists the presets; `parent` holds the questions and messages;
    // `prefs` (when there are) keep the folder of the last export or import.
    ImagePresetList(QComboBox* box, Preferences* prefs, QWidget* parent);

    // Refills the box; reload reads both files first.
    void refresh(bool reload = true);
    // The preset of the box's current item, and whether one is selected.
    bool current(QString& name, QVariantMap& record, bool& builtIn) const;
    // Asks for a name and fields (the current preset's offered) and stores
    // the record `make` builds of them as a user preset.
    void saveAs(const std::function<QVariantMap(const QList<ImagePresetField>&)>& make);
    void deleteCurrent();
    void exportChosen();
    // Imported presets whose name is taken get the time `now` in theirs.
    void importFile(const std::function<QDateTime()>& now);

private:
    bool load();
    // Writes the user presets; a failure is reported and the presets stay
    // as the user made them.
    bool saveUser();
    void selectUser(const QString& name);
    QString filter() const;
    QString folder() const;
    void rememberFolder(const QString& file);

    QComboBox* box;
    Preferences* prefs;
    QWidget* parent;
    JsonFile userFile;
    QVariantMap user;
    JsonFile builtInFile;
    QVariantMap builtIn;
};
