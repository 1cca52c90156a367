#include "machine/LaserFilesWidget.h"

#include "context/MachineSession.h"
#include "context/AppContext.h"
#include "job/MachineFile.h"
#include "messages/MessageBoxes.h"

#include "laser/framework/ControllerFileEntry.h"
#include "laser/framework/Protocol.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Time the controller is given after each deletion and after a time calculation.
constexpr int afterDeleteMs = 100;
constexpr int afterCalcTimeMs = 200;

} // namespace

LaserFilesWidget::LaserFilesWidget(AppContext& context, QWidget* parent) : QDockWidget(parent), context(context)
{
    setObjectName(QStringLiteral("laserFilesDock"));
    auto* contents = new QWidget(this);
    auto* outer = new QVBoxLayout(contents);
    outer->setContentsMargins(0, 0, 0, 0);
    // The list and its own buttons; Run and Upload stay outside, so that the
    // list can be switched off while they stay usable.
    container = new QWidget(contents);
    container->setObjectName(QStringLiteral("container"));
    auto* layout = new QGridLayout(container);
    files = new QTreeWidget(container);
    files->setObjectName(QStringLiteral("twFiles"));
    files->setRootIsDecorated(false);
    files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files->setColumnCount(3);
    files->setColumnWidth(0, 50);
    files->setColumnWidth(1, 100);
    files->setColumnWidth(2, 100);
    refresh = addButton("pbRefresh", container);
    run = addButton("pbRun", contents);
    upload = addButton("pbUpload", contents);
    remove = addButton("pbDelete", container);
    calcTime = addButton("pbCalcTime", container);
    download = addButton("pbDownload", container);
    removeAll = addButton("pbDeleteAll", container);
    download->hide(); // no driver downloads a stored file yet
    layout->addWidget(files, 0, 0, 1, 3);
    layout->addWidget(refresh, 1, 0);
    layout->addWidget(remove, 1, 1);
    layout->addWidget(calcTime, 1, 2);
    layout->addWidget(download, 2, 2);
    layout->addWidget(removeAll, 2, 0, 1, 2);
    auto* runRow = new QHBoxLayout;
    runRow->setContentsMargins(layout->contentsMargins().left(), 0, layout->contentsMargins().right(),
                               layout->contentsMargins().bottom());
    runRow->addWidget(run);
    runRow->addWidget(upload);
    outer->addWidget(container, 1);
    outer->addLayout(runRow);
    setWidget(contents);

    connect(refresh, &QPushButton::clicked, this, &LaserFilesWidget::on_pbRefresh_clicked);
    connect(run, &QPushButton::clicked, this, &LaserFilesWidget::on_pbRun_clicked);
    connect(upload, &QPushButton::clicked, this, &LaserFilesWidget::on_pbUpload_clicked);
    connect(remove, &QPushButton::clicked, this, &LaserFilesWidget::on_pbDelete_clicked);
    connect(calcTime, &QPushButton::clicked, this, &LaserFilesWidget::on_pbCalcTime_clicked);
    connect(removeAll, &QPushButton::clicked, this, &LaserFilesWidget::on_pbDeleteAll_clicked);
    connect(files, &QTreeWidget::itemSelectionChanged, this, &LaserFilesWidget::on_twFiles_itemSelectionChanged);
    retranslate();
    on_twFiles_itemSelectionChanged();
}

QPushButton* LaserFilesWidget::addButton(const char* name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

void LaserFilesWidget::retranslate()
{
    setWindowTitle(tr("File List"));
    refresh->setText(tr("Refresh"));
    run->setText(runQueues ? tr("Queue", "Queue selected file for execution")
                           : tr("Start", "Start running selected file"));
    upload->setText(tr("Upload"));
    remove->setText(tr("Delete"));
    calcTime->setText(tr("Calc Time"));
    download->setText(tr("Download"));
    removeAll->setText(tr("Delete All Files"));
    files->setHeaderLabels({tr(" # "),
                            //: name of file on laser
                            tr("Name"),
                            //: info about file on laser
                            tr("Info")});
}

void LaserFilesWidget::updateLaserWindowControls(bool enabled)
{
    // The dock itself is switched off while no device is selected; the
    // switch decides for its parts.
    setEnabled(true);
    container->setEnabled(enabled);
    // Run without a selected file asks for one (on_pbRun_clicked); the
    // next selection change narrows it to one file again.
    for (QPushButton* button : {run, upload}) {
        button->show();
        button->setEnabled(true);
    }
}

void LaserFilesWidget::updateRunButtonText(Protocol* driver)
{
    runQueues = driver && driver->GetDeviceName() == QLatin1String("Vexlar Pro");
    retranslate();
}

bool LaserFilesWidget::shiftHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

int LaserFilesWidget::selectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = files->selectedItems();
    return selected.isEmpty() ? -1 : files->indexOfTopLevelItem(selected.first());
}

QString LaserFilesWidget::selectedName() const
{
    const QList<QTreeWidgetItem*> selected = files->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(1);
}

void LaserFilesWidget::on_pbRefresh_clicked()
{
    Protocol* driver = context.machine().driver();
    QList<ControllerFileEntry> listed;
    if (!driver || !driver->ListFiles(listed, true))
        return; // the rows stay as they were
    files->clear();
    for (int i = 0; i < listed.size(); ++i)
        files->addTopLevelItem(new QTreeWidgetItem(
            {QString::number(i + 1), QString::fromLatin1(listed[i].name), QString::fromLatin1(listed[i].info)}));
    for (int column = 0; column < 3; ++column)
        files->resizeColumnToContents(column);
    on_twFiles_itemSelectionChanged(); // a new list has nothing selected
}

void LaserFilesWidget::on_pbUpload_clicked()
{
    MachineFile::upload(context, parentWidget(), true);
    on_pbRefresh_clicked();
}

void LaserFilesWidget::on_twFiles_itemSelectionChanged()
{
    const qsizetype count = files->selectedItems().size();
    Protocol* driver = context.machine().driver();
    remove->setEnabled(count > 0);
    run->setEnabled(count == 1);
    calcTime->setEnabled(count == 1 && driver && driver->SupportsFileRunTime());
    download->setEnabled(count == 1 && driver && driver->SupportsFileDownload());
}

void LaserFilesWidget::on_pbDelete_clicked()
{
    Protocol* driver = context.machine().driver();
    QList<QTreeWidgetItem*> pending = files->selectedItems();
    if (!driver || pending.isEmpty())
        return;
    if (!shiftHeld()) {
        const QString text = pending.size() == 1
                                 ? tr("Are you sure you want to delete '%1'?").arg(pending.first()->text(1))
                                 : tr("Are you sure you want to delete the selected files?");
        if (!showWarningMessage(tr("Delete file(s)?"), text, true, false, this))
            return;
    }
    // From the highest position down: a controller that renumbers its files
    // keeps the positions of the rows still to go.
    std::sort(pending.begin(), pending.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return files->indexOfTopLevelItem(a) > files->indexOfTopLevelItem(b);
    });
    const bool byIndex = driver->FilesByIndex();
    for (QTreeWidgetItem* row : pending) {
        const bool deleted = byIndex ? driver->DeleteFile(files->indexOfTopLevelItem(row))
                                     : driver->DeleteFileByName(row->text(1));
        QThread::msleep(afterDeleteMs);
        if (!deleted)
            break;
    }
    on_pbRefresh_clicked();
}

void LaserFilesWidget::on_pbRun_clicked()
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return;
    if (selectedIndex() < 0) {
        showInfoMessage(tr("Choose a file first"),
                        tr("Select the file to run in the list of files stored on the controller."), false, false,
                        this);
        return;
    }
    if (!context.checkStart(this))
        return;
    if (driver->FilesByIndex())
        driver->RunFile(selectedIndex());
    else
        driver->RunFileByName(selectedName());
}

void LaserFilesWidget::on_pbDeleteAll_clicked()
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return;
    if (!shiftHeld() &&
        !showWarningMessage(tr("Delete all files?"), tr("Are you sure you want to delete all hosted files?"), true,
                            false, this))
        return;
    driver->DeleteAllFiles();
    on_pbRefresh_clicked();
}

void LaserFilesWidget::on_pbCalcTime_clicked()
{
    Protocol* driver = context.machine().driver();
    if (!driver || selectedName().isEmpty())
        return;
    if (driver->FilesByIndex())
        driver->GetFileRunTime(selectedIndex());
    else
        driver->GetFileRunTimeByName(selectedName());
    QThread::msleep(afterCalcTimeMs);
    on_pbRefresh_clicked();
}
