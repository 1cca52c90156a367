#include "discovery/DeviceDiscoveryWizard.h"

#include "discovery/NoDevicesFoundHelp.h"

#include "laser/gcode/DeviceDiscoveryScan.h"
#include "laser/gcode/DeviceDiscoverySources.h"
#include "laser/transport/ConnectionType.h"

#include <QAbstractButton>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWizardPage>

namespace {
constexpr int kResultsPage = 1;
} // namespace

DeviceDiscoveryWizard::Scan DeviceDiscoveryWizard::systemScan()
{
    return [](DiscoveredDeviceList& found) {
        SystemDiscoverySources sources;
        programScan(sources)(found);
    };
}

DeviceDiscoveryWizard::Scan DeviceDiscoveryWizard::programScan(DeviceDiscoverySources& sources)
{
    return [&sources](DiscoveredDeviceList& found) { runDeviceDiscoveryScan(found, sources, programDiscoveryProbes()); };
}

DeviceDiscoveryWizard::DeviceDiscoveryWizard(QWidget* parent, Scan scan) : QWizard(parent), scan(std::move(scan))
{
    setObjectName(QStringLiteral("DeviceDiscoveryWizard"));
    setWindowTitle(tr("Device Discovery Wizard"));
    resize(792, 396);
    setWizardStyle(QWizard::ModernStyle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setPixmap(BackgroundPixmap, QPixmap(QStringLiteral(":/res/icons/logo-blur.png")));
    buildPages();
    setButtonText(NextButton, tr("Next", "go to the next page"));
    QMetaObject::connectSlotsByName(this);
}

DeviceDiscoveryWizard::~DeviceDiscoveryWizard() = default;

void DeviceDiscoveryWizard::buildPages()
{
    auto* first = new QWizardPage;
    first->setObjectName(QStringLiteral("wizardPage1"));
    auto* firstLayout = new QVBoxLayout(first);
    auto* label = new QLabel(tr("Be sure your device is connected via USB, and click Next\n\nWe will scan for "
                                "connected devices\nand attempt to find ones we recognize."));
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    firstLayout->addWidget(label);
    setPage(0, first);

    auto* results = new QWizardPage;
    results->setObjectName(QStringLiteral("wizardPage2"));
    auto* grid = new QGridLayout(results);
    tvDevices = new QTreeWidget;
    tvDevices->setObjectName(QStringLiteral("tvDevices"));
    tvDevices->setColumnCount(3);
    tvDevices->setRootIsDecorated(false);
    tvDevices->header()->setStretchLastSection(true);
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    // The rule and the commands of an empty scan's help are copied from here.
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    grid->addWidget(tvDevices, 1, 1);
    grid->addItem(new QSpacerItem(87, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addWidget(lblStatus, 2, 1);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 7);
    setPage(kResultsPage, results);
}

void DeviceDiscoveryWizard::on_DeviceDiscoveryWizard_currentIdChanged(int id)
{
    if (id != kResultsPage)
        return;
    setupResultColumns();
    found.clear();
    if (scan)
        scan(found);
    fillResults();
}

void DeviceDiscoveryWizard::setupResultColumns()
{
    tvDevices->setHeaderLabels({tr("Device info"), tr("Type", "device type"), tr("Connection", "connection type")});
    tvDevices->setColumnWidth(0, 300);
    tvDevices->setColumnWidth(1, 60);
    tvDevices->setColumnWidth(2, 90);
}

QString DeviceDiscoveryWizard::describe(const DiscoveredDevice& device)
{
    QString text = device.description +
                   QStringLiteral(" (%1mm x %2mm)").arg(int(device.workWidth)).arg(int(device.workHeight));
    if (!device.portName.isEmpty())
        text += QStringLiteral(" at ") + device.portName;
    if (device.baudRate != 0)
        text += QStringLiteral(" %1 baud").arg(device.baudRate);
    return text;
}

void DeviceDiscoveryWizard::fillResults()
{
    setButtonText(FinishButton, tr("Add Device"));
    tvDevices->clear();
    for (const DiscoveredDevice& device : found) {
        const QString type = !device.supported ? tr("(Not Supported)", "unsupported controller type")
                             : device.isDsp    ? tr("(DSP)", "dsp controller type")
                             : device.isGalvo  ? tr("(Galvo)", "galvo controller type")
                                               : tr("(GCode)", "gcode controller type");
        const ConnectionType* connection = findConnectionType(device.connectionKind);
        new QTreeWidgetItem(tvDevices,
                            {describe(device), type, connection ? connection->translatedDisplayName() : QString()});
    }
    // An empty list gives its place to what to check.
    tvDevices->setVisible(!found.isEmpty());
    if (tvDevices->topLevelItemCount() == 0) {
        button(FinishButton)->setEnabled(false);
        lblStatus->setText(noDevicesFoundHelp());
    } else
        tvDevices->setCurrentItem(tvDevices->topLevelItem(0));
}

int DeviceDiscoveryWizard::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = tvDevices->selectedItems();
    return selected.isEmpty() ? -1 : tvDevices->indexOfTopLevelItem(selected.first());
}

void DeviceDiscoveryWizard::on_tvDevices_itemSelectionChanged()
{
    lblStatus->clear();
    const int row = selectedRow();
    if (row < 0 || row >= found.size()) {
        button(FinishButton)->setEnabled(false);
        return;
    }
    const bool supported = found.at(row).supported;
    if (!supported)
        lblStatus->setText(tr("The selected device is not currently supported by %1.").arg(QStringLiteral("Corvane")));
    button(FinishButton)->setEnabled(supported);
}

bool DeviceDiscoveryWizard::validateCurrentPage()
{
    if (currentId() == kResultsPage) {
        const int row = selectedRow();
        if (row < 0 || row >= found.size() || !found.at(row).supported)
            return false;
    }
    return QWizard::validateCurrentPage();
}

void DeviceDiscoveryWizard::on_DeviceDiscoveryWizard_accepted()
{
    const int row = selectedRow();
    if (row >= 0 && row < found.size())
        selectedDevice = found.at(row);
}
