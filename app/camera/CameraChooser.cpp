#include "camera/CameraChooser.h"

#include "ui_CameraChooser.h"

#include "base/Core_Docs.h"
#include "device/UserDevice.h"

#include <QShowEvent>
#include <QTreeWidgetItem>

#include <array>

namespace {

struct CameraModel {
    const char* label;
    float aspect;           // width / height
    float widthPerDistance; // view width / mounting height
};

// In the order of their names, as the table lists them.
constexpr std::array<CameraModel, 10> Models{{
    {"Halden-A", 1.3333334f, 0.825f},
    {"Halden-B", 1.3333334f, 1.04f},
    {"Halden-C", 1.3333334f, 1.42f},
    {"Halden-D", 1.3333334f, 1.52f},
    {"Halden-E", 1.3333334f, 1.8f},
    {"Halden-F", 1.3333334f, 2.4f},
    {"Halden-H", 1.3333334f, 1.2f},
    {"Halden-I", 1.3333334f, 2.1f},
    {"Halden-J", 1.7777778f, 1.5f},
    {"Halden-M", 1.7777778f, 2.4f},
}};

constexpr float MmPerInch = 25.4f;
constexpr int ColumnPadding = 15;

QString fixed(float value, int decimals)
{
    return QString::number(double(value), 'f', decimals);
}

} // namespace

CameraChooser::CameraChooser(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CameraChooser>())
    , openPage([](const QString& key) { Core_Docs::openDocs(key); })
{
    ui->setupUi(this);
}

CameraChooser::~CameraChooser() = default;

void CameraChooser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown)
        return;
    shown = true;
    if (device) {
        ui->sbWidth->setValue(int(device->Width));
        ui->sbHeight->setValue(int(device->Height));
    }
}

void CameraChooser::on_twTable_itemDoubleClicked(QTreeWidgetItem* item, int column)
{
    (void)column;
    const int row = ui->twTable->indexOfTopLevelItem(item);
    if (row < 0 || row >= int(Models.size()))
        return;
    openPage(QStringLiteral("CameraChooser_") + QLatin1String(Models[size_t(row)].label));
}

void CameraChooser::on_sbWidth_valueChanged(int)
{
    updateTable();
}

void CameraChooser::on_sbHeight_valueChanged(int)
{
    updateTable();
}

void CameraChooser::updateTable()
{
    const float width = float(ui->sbWidth->value());
    const float height = float(ui->sbHeight->value());
    const float ratio = width / height;
    ui->lblPageSize->setText(tr("(%1\" x %2\") - Aspect ratio: %3")
                                 .arg(fixed(width / MmPerInch, 1), fixed(height / MmPerInch, 1), fixed(ratio, 3)));
    ui->twTable->clear();
    for (const CameraModel& model : Models) {
        float viewWidth = 0;
        float viewHeight = 0;
        if (ratio > model.aspect) {
            viewHeight = width / model.aspect;
            viewWidth = viewHeight * model.aspect;
        } else {
            viewWidth = height * model.aspect;
            viewHeight = viewWidth / model.aspect;
        }
        const float mounting = viewWidth / model.widthPerDistance;
        auto* item = new QTreeWidgetItem(ui->twTable);
        item->setText(0, QLatin1String(model.label));
        item->setText(1, fixed(model.aspect, 3));
        item->setText(2, tr("%1 mm x %2 mm").arg(fixed(viewWidth, 0), fixed(viewHeight, 0)));
        item->setText(3, tr("%1 mm / %2\"").arg(fixed(mounting, 0), fixed(mounting / MmPerInch, 2)));
    }
    for (int column = 0; column < 3; ++column) {
        ui->twTable->resizeColumnToContents(column);
        ui->twTable->setColumnWidth(column, ui->twTable->columnWidth(column) + ColumnPadding);
    }
}
