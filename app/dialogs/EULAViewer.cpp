#include "dialogs/EULAViewer.h"

#include "base/FileContents.h"
#include "prefs/Preferences.h"
#include "dialogs/AcceptedText.h"
#include "widgets/FileDialog.h"
#include "messages/MessageBoxes.h"
#include "ui_EULAViewer.h"

#include <QPushButton>
#include <QSaveFile>

namespace {
// The program's own file chooser, which completes the name and asks before
// replacing a file.
QStringList chooseWithFileDialog(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& defaultSuffix)
{
    return openFilesDialog(parent, caption, filter, QString(), SaveFile, QString(), defaultSuffix);
}

EULAViewer::SavePathChooser& savePathChooser()
{
    static EULAViewer::SavePathChooser chooser = chooseWithFileDialog;
    return chooser;
}
} // namespace

void EULAViewer::setSavePathChooser(SavePathChooser chooser)
{
    savePathChooser() = chooser ? std::move(chooser) : SavePathChooser(chooseWithFileDialog);
}

EULAViewer::EULAViewer(Preferences* prefs, QWidget* parent)
    : QDialog(parent)
    , prefs(prefs)
    , form(new Ui::EULAViewer)
{
    form->setupUi(this);
    text = readUtf8Resource(resourcePath);
    form->txtEULA->setHtml(text);
    print = textFingerprint(text);
    accepted = prefs && matchesFingerprint(prefs->LastAcceptedEULA, print);
    if (accepted) {
        form->buttonBox->button(QDialogButtonBox::Cancel)->hide();
    } else {
        form->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Accept"));
        form->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Reject"));
    }
}

EULAViewer::~EULAViewer()
{
    delete form;
}

void EULAViewer::on_buttonBox_accepted()
{
    if (!prefs)
        return;
    prefs->LastAcceptedEULA = QString::fromLatin1(print);
    emit prefs->changed(QStringLiteral("LastAcceptedEULA"));
}

void EULAViewer::on_pbSave_clicked()
{
    const QStringList paths = savePathChooser()(this, tr("Save EULA"), tr("EULA File (*.html)"),
                                                QStringLiteral("html"));
    if (paths.size() != 1)
        return;
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(paths.first());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !commitSaveFile(file))
        showWarningMessage(tr("Save EULA"), tr("Save failed") + QStringLiteral(": ") + file.errorString(), false,
                           false, this);
}
