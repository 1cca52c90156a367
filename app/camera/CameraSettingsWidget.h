#pragma once

#include <QMap>
#include <QMetaObject>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>

class QGridLayout;
class QLabel;
class QPushButton;
class VisionControl;

namespace Vision {
class StreamPlayer;
}

// The panel of a camera's hardware controls (exposure, focus, gain, ...):
// one row per control the attached stream's control set offers, shown only
// while the stream has one. Slider and box edits go to the camera as device
// values, and the camera's values and automatic modes come back into the
// rows. GUI thread only.
class CameraSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    // view chooses the controls it may show (cameraControlIdsForView).
    explicit CameraSettingsWidget(int view, QWidget* parent = nullptr);
    ~CameraSettingsWidget() override;

    void attachStream(Vision::StreamPlayer* player);
    void detachStream();
    // A bold line above the rows; empty removes it.
    void setTitle(const QString& text);
    void clearControlRanges();

signals:
    void propertyValueChanged(int prop, int32_t value);
    void propertyAutoChanged(int prop, bool autoEnabled);
    void settingsChanged();
    void visibleControlsChanged(bool hasVisible);

public slots:
    void onPropertyValueChanged(int prop, int32_t value);
    void onPropertyAutoChanged(int prop, bool autoEnabled);
    void resetToDefaults();

private slots:
    void onResetClicked();
    void onControlsReady();
    void onControlsDestroyed();

private:
    struct ControlRow;
    struct Range {
        int minimum = 0;
        int maximum = 0;
        int defaultValue = 0;
    };

    void buildRow(int id, int gridRow);
    void applyRanges(const QMap<int, Range>& ranges);
    void refresh();
    void updateVisibility();
    void sendSlider(int id);
    void autoToggled(int id, bool on);
    int32_t deviceValue(const ControlRow& row) const;
    void setRowEnabled(ControlRow& row, bool enabled);

    int view;
    Vision::StreamPlayer* player = nullptr;
    QList<QMetaObject::Connection> streamConnections;
    std::weak_ptr<VisionControl> control;
    QList<QMetaObject::Connection> controlConnections;
    QGridLayout* grid = nullptr;
    QMap<int, ControlRow*> rows;
    QMap<int, Range> ranges;
    QPushButton* resetButton = nullptr;
    QLabel* title = nullptr;
    int shownRows = 0;
    bool lastVisible = false;
};
