#include "discovery/VexlarWirelessWizard.h"

#include "web/WebAddress.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWizardPage>

namespace {

constexpr int kTickMs = 500;
// A list row that names a found host (the empty-result row does not).
constexpr int kListedAddressRole = Qt::UserRole + 1;

QHBoxLayout* centredRow(QWidget* widget, int sideStretch, int widgetStretch)
{
    auto* row = new QHBoxLayout;
    row->addStretch(sideStretch);
    row->addWidget(widget, widgetStretch);
    row->addStretch(sideStretch);
    return row;
}

} // namespace

const QStringList& VexlarWirelessWizard::esp32Prefixes()
{
    // Eight stand twice, with and without a leading zero in an octet, since
    // tables write the octets either way.
    static const QStringList prefixes = {
        "10:51:2c", "18:fe:34", "24:0a:c4", "24:a:c4",  "24:62:ab", "24:6f:28", "24:b2:de", "2c:3a:e8",
        "2c:f4:32", "30:ae:a4", "3c:71:bf", "40:f5:20", "48:3f:da", "4c:11:ae", "50:02:91", "50:2:91",
        "54:5a:a6", "5c:cf:7f", "60:01:94", "60:1:94",  "68:c6:3a", "70:03:9f", "70:3:9f",  "7c:9e:bd",
        "7c:df:a1", "80:7d:3a", "84:0d:8e", "84:d:8e",  "84:cc:a8", "84:f3:eb", "8c:aa:b5", "90:97:d5",
        "98:f4:ab", "a0:20:a6", "a4:7b:9d", "a4:cf:12", "ac:67:b2", "ac:d0:74", "b4:e6:2d", "b8:f0:09",
        "b8:f0:9",  "bc:dd:c2", "c4:4f:33", "c8:2b:96", "cc:50:e3", "d8:a0:1d", "d8:f1:5b", "dc:4f:22",
        "e0:98:06", "e0:98:6",  "ec:fa:bc", "f0:08:d1", "f0:8:d1",  "f4:cf:a2", "fc:f5:c4"};
    return prefixes;
}

VexlarWirelessWizard::VexlarWirelessWizard(QWidget* parent, SweepEnvironment environmentGiven, Clock clockGiven)
    : QWizard(parent), environment(std::move(environmentGiven)),
      clock(clockGiven ? std::move(clockGiven) : monotonicClock()),
      sweep(environment, kMaxRunning, kPingWaitSeconds)
{
    setObjectName(QStringLiteral("VexlarWirelessWizard"));
    setWindowTitle(tr("Vexlar WiFi scanner"));
    resize(666, 522);
    setWizardStyle(QWizard::ModernStyle);
    buildPages();
    setPixmap(BackgroundPixmap, QPixmap(QString::fromLatin1(kBackgroundPixmap)));
    base = lastInterfaceAddress(environment);
    QMetaObject::connectSlotsByName(this);
}

VexlarWirelessWizard::~VexlarWirelessWizard()
{
    timer.stop();
    sweep.clear();
}

void VexlarWirelessWizard::buildPages()
{
    auto* first = new QWizardPage;
    first->setObjectName(QStringLiteral("wizardPage1"));
    auto* firstLayout = new QVBoxLayout(first);
    auto* label = new QLabel(tr("Make sure your Vexlar 2 is powered on, then click Next"));
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    firstLayout->addStretch();
    firstLayout->addWidget(label);
    firstLayout->addStretch();
    setPage(0, first);

    auto* scan = new QWizardPage;
    scan->setObjectName(QStringLiteral("wizardPage2"));
    auto* layout = new QVBoxLayout(scan);
    lblScanning = new QLabel(tr("Possible Vexlar devices found:"));
    lblScanning->setObjectName(QStringLiteral("lblScanning"));
    lblScanning->setAlignment(Qt::AlignCenter);
    lwList = new QListWidget;
    lwList->setObjectName(QStringLiteral("lwList"));
    lwList->setSelectionMode(QAbstractItemView::SingleSelection);
    pbProgress = new QProgressBar;
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, SubnetSweep::kHostCount);
    pbProgress->setValue(0);
    pbUpdate = new QPushButton(tr("Update WiFi Firmware"));
    pbUpdate->setObjectName(QStringLiteral("pbUpdate"));
    pbUpdate->setEnabled(false);
    pbRescan = new QPushButton(tr("Scan again"));
    pbRescan->setObjectName(QStringLiteral("pbRescan"));
    layout->addWidget(lblScanning);
    layout->addLayout(centredRow(lwList, 1, 2));
    layout->addWidget(pbProgress);
    layout->addLayout(centredRow(pbUpdate, 1, 2));
    layout->addLayout(centredRow(pbRescan, 1, 1));
    setPage(kScanPage, scan);
}

void VexlarWirelessWizard::on_VexlarWirelessWizard_currentIdChanged(int id)
{
    if (id == kScanPage)
        startScan();
}

void VexlarWirelessWizard::on_pbRescan_clicked()
{
    startScan();
}

void VexlarWirelessWizard::startScan()
{
    if (base == 0) {
        // No network of our own: pinging 0.0.0.x would find nothing.
        qDebug() << "No network interface to scan";
        showEmptyResult();
        return;
    }
    sweep.restart(base);
    if (!timer.isActive())
        timer.start(kTickMs, Qt::CoarseTimer, this);
}

void VexlarWirelessWizard::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer.timerId()) {
        QWizard::timerEvent(event);
        return;
    }
    scanTick();
}

void VexlarWirelessWizard::scanTick()
{
    lblScanning->setText(tr("Scanning subnet of %1").arg(dottedAddress(base)));
    const qint64 tickStarted = clock();
    sweep.tick();
    showProgress();
    // A slow tick shows what the table holds so far.
    if (clock() - tickStarted > kTickMs)
        scanNeighbourTable(false);
    if (sweep.finished()) {
        timer.stop();
        scanNeighbourTable(true);
    }
}


void VexlarWirelessWizard::showProgress()
{
    pbProgress->setValue(sweep.nextHost() - sweep.runningCount() / 2);
}

void VexlarWirelessWizard::scanNeighbourTable(bool finalPass)
{
    lwList->clear();
    const QByteArray text = environment.neighbourTableText ? environment.neighbourTableText() : QByteArray();
    for (const NeighbourEntry& entry : readNeighbourTable(text)) {
        qDebug().noquote() << entry.address << entry.hardwareAddress;
        for (const QString& prefix : esp32Prefixes()) {
            if (!entry.hardwareAddress.startsWith(prefix))
                continue;
            qDebug() << " ^-- Found ESP32 --^ ";
            auto* row = new QListWidgetItem(entry.address, lwList);
            row->setData(kListedAddressRole, true);
        }
    }
    if (finalPass) {
        if (lwList->count() == 0)
            showEmptyResult();
        lblScanning->setText(tr("Possible Vexlar devices found:"));
    }
    on_lwList_itemSelectionChanged();
}

void VexlarWirelessWizard::showEmptyResult()
{
    lwList->clear();
    lwList->addItem(tr("(none found)", "No devices found when scanning"));
    lblScanning->setText(tr("Possible Vexlar devices found:"));
    on_lwList_itemSelectionChanged();
}

void VexlarWirelessWizard::on_lwList_itemSelectionChanged()
{
    // The empty-result row names no host: its firmware page does not exist.
    const QList<QListWidgetItem*> selected = lwList->selectedItems();
    pbUpdate->setEnabled(!selected.isEmpty() && selected.first()->data(kListedAddressRole).toBool());
}

void VexlarWirelessWizard::on_pbUpdate_clicked()
{
    const QList<QListWidgetItem*> selected = lwList->selectedItems();
    if (selected.isEmpty() || !selected.first()->data(kListedAddressRole).toBool())
        return;
    openWebAddress(QStringLiteral("http://") + selected.first()->text() + QStringLiteral("/firmware"));
}
