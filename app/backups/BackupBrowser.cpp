#include "backups/BackupBrowser.h"

#include "backups/BackupHandler.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

BackupBrowser::BackupBrowser(const BackupHandler& handler, QWidget* parent) : QDialog(parent), handler(handler)
{
    buildForm();
    setWindowTitle(handler.title());
    loadBackups();
    txtBackupDetails->setHtml(files.isEmpty()
                                  ? tr("<br/><br/><br/><center><b>No valid backups found.</b></center>")
                                  : tr("<br/><br/><br/><center><b>Select any item to the left to view details.</b></center>"));
    contextMenu = new QMenu(this);
    connect(contextMenu->addAction(tr("Copy Backup Path")), &QAction::triggered, this, &BackupBrowser::on_CopyPath);
    connect(contextMenu->addAction(tr("Copy Backup Content")), &QAction::triggered, this, &BackupBrowser::on_CopyContent);
    connect(lstBackups, &QWidget::customContextMenuRequested, this, &BackupBrowser::on_contextMenu);
    connect(lstBackups, &QListWidget::currentRowChanged, this, &BackupBrowser::on_lstBackups_currentRowChanged);
}

void BackupBrowser::buildForm()
{
    setObjectName(QStringLiteral("BackupBrowser"));
    resize(753, 700);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    lstBackups = new QListWidget(splitter);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    lstBackups->setMinimumWidth(300);
    lstBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    lstBackups->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstBackups->setContextMenuPolicy(Qt::CustomContextMenu);
    txtBackupDetails = new QTextBrowser(splitter);
    txtBackupDetails->setObjectName(QStringLiteral("txtBackupDetails"));
    txtBackupDetails->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    txtBackupDetails->setMinimumWidth(300);
    verticalLayout->addWidget(splitter);
    buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->addButton(tr("Load"), QDialogButtonBox::AcceptRole);
    buttonBox->addButton(QDialogButtonBox::Cancel);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    verticalLayout->addWidget(buttonBox);
}

void BackupBrowser::loadBackups()
{
    files.clear();
    const QSignalBlocker blocker(lstBackups);
    lstBackups->clear();
    for (const QFileInfo& file : handler.backups()) {
        const QString date = BackupHandler::backupTimeText(file);
        if (date.isEmpty())
            continue; // not a dated backup: neither listed nor counted
        files.append(file);
        lstBackups->addItem(QStringLiteral("%1 (%2)").arg(date, locale().formattedDataSize(file.size(), 2)));
    }
}

void BackupBrowser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (lstBackups->count() == 0)
        return;
    lstBackups->setCurrentRow(lstBackups->count() - 1);
    lstBackups->scrollToBottom();
}

void BackupBrowser::on_lstBackups_currentRowChanged(int row)
{
    if (row < 0 || row >= files.size())
        return;
    txtBackupDetails->setHtml(handler.details(files.at(row)));
    chosenPath = files.at(row).absoluteFilePath();
}

void BackupBrowser::on_contextMenu(const QPoint& point)
{
    contextMenu->popup(lstBackups->mapToGlobal(point));
}

void BackupBrowser::on_CopyPath()
{
    const int row = lstBackups->currentRow();
    if (row >= 0 && row < files.size())
        QApplication::clipboard()->setText(files.at(row).absoluteFilePath());
}

void BackupBrowser::on_CopyContent()
{
    const int row = lstBackups->currentRow();
    if (row < 0 || row >= files.size())
        return;
    QFile file(files.at(row).absoluteFilePath());
    QApplication::clipboard()->setText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
}
