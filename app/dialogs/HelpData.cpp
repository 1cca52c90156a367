#include "dialogs/HelpData.h"
#include "base/FileContents.h"
#include "ui_HelpData.h"

#include "messages/MessageBoxes.h"
#include "shell/CommandLine.h"
#include "shell/SupportData.h"
#include "theme/BuildVersion.h"

#include "base/QJsonModel.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMimeData>
#include <QSaveFile>
#include <QShortcut>
#include <QTemporaryDir>

namespace {
constexpr int minimumKeyColumnWidth = 200;

QString warningTitle()
{
    return HelpData::tr("Support Data Instance");
}
} // namespace

HelpData::HelpData(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::HelpData>())
{
    ui->setupUi(this);
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &HelpData::onCopy);
    // The tree would take Ctrl+C itself and copy only the current cell.
    ui->treeView->installEventFilter(this);
}

bool HelpData::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->treeView && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        onCopy();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

HelpData::~HelpData() = default;

void HelpData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    ApplyFromClipboard();
}

void HelpData::ApplyFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    ui->textInput->setPlainText(data->text().trimmed());
    ui->pbLoad->click();
}

void HelpData::on_pbLoad_clicked()
{
    std::unique_ptr<QJsonModel> loaded(supportDataModel(ui->textInput->toPlainText()));
    ui->treeView->setModel(loaded.get());
    model = std::move(loaded); // the tree no longer shows the previous model: release it
    if (ui->treeView->columnWidth(0) < minimumKeyColumnWidth)
        ui->treeView->setColumnWidth(0, minimumKeyColumnWidth);
}

QJsonDocument HelpData::parseSupportData() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(decodeSupportData(ui->textInput->toPlainText()), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << error.errorString();
        return {};
    }
    return document;
}

void HelpData::copyText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    qInfo().noquote() << text;
}

void HelpData::on_pbExportJson_clicked()
{
    const QJsonDocument document = parseSupportData();
    QGuiApplication::clipboard()->setText(document.isNull() ? QString()
                                                            : QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
}

void HelpData::onCopy()
{
    const QModelIndexList cells = ui->treeView->selectionModel() ? ui->treeView->selectionModel()->selectedIndexes()
                                                                 : QModelIndexList();
    if (cells.size() < 2)
        return;
    copyText(cells.at(0).data().toString() + QStringLiteral(": ") + cells.at(1).data().toString());
}

void HelpData::on_treeView_doubleClicked(const QModelIndex& index)
{
    copyText(index.data().toString());
}

void HelpData::on_pbLaunchWithPrefs_clicked()
{
    const QJsonObject data = parseSupportData().object();
    if (data.contains(QLatin1StringView("build"))) {
        const QString version = data.value(QLatin1StringView("build")).toObject().value(QLatin1StringView("version")).toString();
        if (version != appVersionText())
            showWarningMessage(warningTitle(),
                               tr("Support data is from v%1 which does not match the version of this install.\n"
                                  "This may not work as intended!")
                                   .arg(version),
                               false, false, this);
    }
    if (!data.contains(QLatin1StringView("prefs")))
        return;
    const QString folder = writePreferencesFolder(data.value(QLatin1StringView("prefs")).toObject());
    if (!folder.isEmpty())
        startNewInstance(folder, false, QString());
}

QString HelpData::writePreferencesFolder(const QJsonObject& preferences)
{
    // A TMPDIR naming no folder gives no temporary path: the toolkit would
    // then make the folder relative to the working folder.
    const QString base = QDir::tempPath();
    QTemporaryDir temporary(QDir(base).filePath(QCoreApplication::applicationName() + QStringLiteral("-XXXXXX")));
    if (base.isEmpty() || !temporary.isValid()) {
        showWarningMessage(warningTitle(),
                           tr("No folder for the preferences could be made in the temporary folder %1.\n%2")
                               .arg(QDir::toNativeSeparators(base.isEmpty() ? qEnvironmentVariable("TMPDIR") : base),
                                    temporary.errorString()),
                           false, false, this);
        return {};
    }
    temporary.setAutoRemove(false); // the new copy works in it after this one ends
    const QString folder = temporary.path();
    qInfo().noquote() << "Support data preferences in" << folder;
    QSaveFile file(folder + QStringLiteral("/prefs.ini"));
    const QByteArray bytes = QJsonDocument(preferences).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !commitSaveFile(file)) {
        showWarningMessage(warningTitle(),
                           tr("The preferences could not be written to %1.\n%2")
                               .arg(QDir::toNativeSeparators(folder), file.errorString()),
                           false, false, this);
        return {};
    }
    return folder;
}
