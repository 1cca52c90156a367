#include "dialogs/ImagePresetList.h"

#include "dialogs/PresetExportChooserDialog.h"
#include "dialogs/SaveImagePresetDialog.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "theme/SettingsFolder.h"
#include "widgets/FileDialog.h"

#include <QComboBox>
#include <QDebug>
#include <QFileInfo>

ImagePresetList::ImagePresetList(QComboBox* box, Preferences* prefs, QWidget* parent)
    : box(box)
    , prefs(prefs)
    , parent(parent)
{
}

bool ImagePresetList::load()
{
    builtInFile.load(QStringLiteral(":/res/misc/ImagePresets.qvimg"));
    if (builtInFile.value.typeId() == QMetaType::QVariantMap)
        builtIn = builtInFile.value.toMap();
    else
        qDebug() << "Failed to load Image Presets." << builtInFile.errorText;
    const bool held = userFile.load(userImagePresetsPath());
    if (userFile.value.typeId() != QMetaType::QVariantMap)
        userFile.value = QVariantMap();
    user = userFile.value.toMap();
    return held;
}

void ImagePresetList::refresh(bool reload)
{
    if (reload)
        load();
    QComboBox* list = box;
    list->clear();
    list->addItem(QString());
    list->addItem(tr("-----Built-In Presets-----"), false);
    for (auto it = builtIn.cbegin(); it != builtIn.cend(); ++it)
        list->addItem(it.key(), true);
    list->addItem(tr("-------User Presets-------"), false);
    for (auto it = user.cbegin(); it != user.cend(); ++it)
        list->addItem(it.key(), it.key());
}

bool ImagePresetList::saveUser()
{
    userFile.value = user;
    presetsFolderPath();
    if (userFile.save(userImagePresetsPath()))
        return true;
    showCriticalMessage(tr("Error saving presets"), userFile.errorText, false, false, parent);
    return false;
}

void ImagePresetList::selectUser(const QString& name)
{
    for (int i = 0; i < box->count(); ++i) {
        const QVariant data = box->itemData(i);
        if (data.typeId() == QMetaType::QString && data.toString() == name) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

bool ImagePresetList::current(QString& name, QVariantMap& record, bool& isBuiltIn) const
{
    const QVariant data = box->currentData();
    isBuiltIn = data.typeId() == QMetaType::Bool && data.toBool();
    if (isBuiltIn)
        name = box->currentText();
    else if (data.typeId() == QMetaType::QString)
        name = data.toString();
    else
        return false;
    const QVariantMap& store = isBuiltIn ? builtIn : user;
    if (!store.contains(name))
        return false;
    record = store.value(name).toMap();
    return true;
}

void ImagePresetList::saveAs(const std::function<QVariantMap(const QList<ImagePresetField>&)>& make)
{
    QString name;
    QVariantMap record;
    bool builtInChosen = false;
    QList<ImagePresetField> fields;
    if (current(name, record, builtInChosen)) {
        fields = ImagePresets::fieldsOf(record);
        if (builtInChosen)
            name += tr(" (copy)");
    } else {
        name.clear();
    }
    if (fields.isEmpty())
        fields = ImagePresets::allFields();
    SaveImagePresetDialog save(parent);
    save.setup(name, fields, builtIn.keys(), user.keys());
    if (save.exec() != QDialog::Accepted)
        return;
    user.insert(save.presetName(), make(save.presetFields()));
    refresh(saveUser());
    selectUser(save.presetName());
}

void ImagePresetList::deleteCurrent()
{
    const QVariant data = box->currentData();
    if (data.typeId() != QMetaType::QString || !user.contains(data.toString()))
        return;
    const QString name = data.toString();
    if (!showWarningMessage(tr("Delete Image Preset"), tr("Are you sure you want to delete the preset \"%1\"?").arg(name),
                            true, false, parent))
        return;
    user.remove(name);
    refresh(saveUser());
}

QString ImagePresetList::filter() const
{
    return tr("%1 Image Presets (%2)").arg(QStringLiteral("Corvane"), QStringLiteral("*.qvimg"));
}

QString ImagePresetList::folder() const
{
    return prefs && !prefs->LastExportPath.isEmpty() ? prefs->LastExportPath : documentsFolderPath();
}

void ImagePresetList::rememberFolder(const QString& file)
{
    if (prefs)
        prefs->LastExportPath = QFileInfo(file).absolutePath();
}

void ImagePresetList::exportChosen()
{
    if (user.isEmpty())
        return;
    QString shown;
    QVariantMap record;
    bool shownBuiltIn = false;
    QStringList checked;
    if (current(shown, record, shownBuiltIn) && !shownBuiltIn)
        checked.append(shown);
    PresetExportChooserDialog chooser(tr("Export Image Presets"), user.keys(), true, checked, parent);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QStringList files = openFilesDialog(parent, tr("Export Image Presets"), filter(), folder(),
                                              SaveFile, QString(), QStringLiteral("qvimg"));
    if (files.isEmpty())
        return;
    rememberFolder(files.first());
    QVariantMap chosen;
    for (const QString& name : chooser.checked()) {
        if (user.contains(name))
            chosen.insert(name, user.value(name));
    }
    QString error;
    if (!ImagePresets::write(files.first(), chosen, &error))
        showCriticalMessage(tr("Error exporting presets"), tr("Unable to open file: %1").arg(files.first()), false,
                            false, parent);
}

void ImagePresetList::importFile(const std::function<QDateTime()>& now)
{
    const QStringList files = openFilesDialog(parent, tr("Import Image Presets"), filter(), folder(),
                                              OpenOneFile, QString(), QString());
    if (files.isEmpty())
        return;
    rememberFolder(files.first());
    const ImagePresets::FileRead read = ImagePresets::read(files.first());
    const QString title = tr("Error importing presets");
    switch (read.status) {
    case ImagePresets::ReadStatus::NoValue:
        showCriticalMessage(title, read.errorText, false, false, parent);
        return;
    case ImagePresets::ReadStatus::NotAnObject:
        showCriticalMessage(title, tr("Image preset import data is invalid."), false, false, parent);
        return;
    case ImagePresets::ReadStatus::Empty:
        showCriticalMessage(title, tr("No data found in preset import file."), false, false, parent);
        return;
    case ImagePresets::ReadStatus::Ok:
        break;
    }
    QStringList chosen = read.presets.keys();
    if (chosen.size() > 1) {
        PresetExportChooserDialog chooser(tr("Import Image Presets"), chosen, false, chosen, parent);
        if (chooser.exec() != QDialog::Accepted)
            return;
        chosen = chooser.checked();
    }
    if (chosen.isEmpty())
        return;
    const QDateTime at = now();
    for (const QString& name : chosen)
        user.insert(user.contains(name) ? ImagePresets::importName(name, at) : name,
                           read.presets.value(name));
    refresh(saveUser());
}
