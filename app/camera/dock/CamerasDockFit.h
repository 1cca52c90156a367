#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class DeviceCameraControls;
class QBoxLayout;
class QScrollArea;
class QWidget;

// Fits the cameras dock to the room it has. A dock wider than tall (beside
// the layer list on a 1280 x 720 screen, say) puts its overlay group in a
// column beside the cameras instead of above them, and every panel is told
// the height of the cameras' view, so that an opened camera's picture is no
// taller than the view leaves for it (keeping its aspect) and is seen whole;
// a panel that opens is scrolled into the view. GUI thread only.
class CamerasDockFit : public QObject
{
public:
    struct Parts {
        QWidget* dock = nullptr;
        QBoxLayout* dockColumn = nullptr; // holds the overlay group, then the view
        QWidget* overlayGroup = nullptr;
        QBoxLayout* overlayButtons = nullptr;
        QScrollArea* view = nullptr;
    };
    using Panels = std::function<QList<DeviceCameraControls*>()>;

    // A dock this much wider than tall takes the overlay group beside.
    static constexpr double besideRatio = 1.5;
    static constexpr int overlayColumnWidth = 220;

    CamerasDockFit(Parts parts, Panels panels, QObject* parent = nullptr);

    // Arranges the dock for its size and tells the panels the view's height.
    void refit();
    // Scrolls the view to show the panel whole (as far as it fits).
    void showPanel(DeviceCameraControls& panel);
    bool overlayBeside() const { return beside; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOverlay(bool besideCameras);

    Parts parts;
    Panels panels; // hook-given: the dock, its panels in order
    bool beside = false;
};
