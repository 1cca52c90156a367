#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QTreeWidgetItem;
struct UserDevice;

namespace Ui {
class CameraChooser;
}

// "Camera Selection Help": for a work area the user enters (starting from the
// device's), what each of the built-in camera models would see of it and how
// high above its centre the camera must at least be mounted. A double-click
// on a model opens its product page.
class CameraChooser : public QDialog
{
    Q_OBJECT

public:
    // Opens a documentation page by its key; the default is the program's
    // documentation service.
    using PageOpener = std::function<void(const QString& key)>;

    explicit CameraChooser(QWidget* parent = nullptr);
    ~CameraChooser() override;

    // The work area the first show starts from; not owned, may be null.
    void setDevice(const UserDevice* device) { this->device = device; }
    void setPageOpener(PageOpener opener) { openPage = std::move(opener); }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_twTable_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_sbWidth_valueChanged(int value);
    void on_sbHeight_valueChanged(int value);

private:
    void updateTable();

    std::unique_ptr<Ui::CameraChooser> ui;
    const UserDevice* device = nullptr;
    bool shown = false;
    PageOpener openPage; // hook-default: Core_Docs::openDocs
};
