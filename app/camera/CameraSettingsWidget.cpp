#include "camera/CameraSettingsWidget.h"

#include "messages/MessageBoxes.h"

#include "controls/CameraControlTable.h"
#include "controls/VisionControl.h"
#include "player/StreamPlayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

namespace {

// A centred control whose device default lies this far (as a share of its
// range) from the range's middle is shown as a percentage instead.
constexpr double CentredTolerance = 0.2;
constexpr int AllControlsView = 2;

int tenths(double value)
{
    return int(std::lround(value * 10.0));
}

} // namespace

struct CameraSettingsWidget::ControlRow {
    int id = 0;
    CameraControlRange kind;
    QLabel* label = nullptr;
    QSlider* slider = nullptr;
    QSpinBox* intBox = nullptr;
    QDoubleSpinBox* decimalBox = nullptr;
    QComboBox* list = nullptr;
    QCheckBox* automatic = nullptr;
    QList<int> listValues;
    int minimum = 0;
    int maximum = 255;
    int defaultValue = -1;
    bool centred = true;

    QWidget* editor() const
    {
        if (decimalBox)
            return decimalBox;
        if (list)
            return list;
        return intBox;
    }
    bool percent() const { return kind.mapping == ControlMapping::AroundDefault && !centred; }
    QList<QWidget*> widgets() const
    {
        QList<QWidget*> all{label, slider, editor()};
        if (automatic)
            all.append(automatic);
        return all;
    }
};

CameraSettingsWidget::CameraSettingsWidget(int view, QWidget* parent)
    : QWidget(parent)
    , view(view)
    , grid(new QGridLayout(this))
{
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int gridRow = 1;
    for (int id : cameraControlIdsForView(AllControlsView))
        buildRow(id, gridRow++);
    resetButton = new QPushButton(tr("Reset to Defaults"), this);
    resetButton->setAutoDefault(false);
    grid->addWidget(resetButton, gridRow, 0, 1, 4, Qt::AlignHCenter);
    grid->setColumnStretch(1, 1);
    connect(resetButton, &QPushButton::clicked, this, &CameraSettingsWidget::onResetClicked);
    updateVisibility();
}

CameraSettingsWidget::~CameraSettingsWidget()
{
    detachStream();
    for (ControlRow* row : std::as_const(rows)) {
        for (QWidget* widget : row->widgets())
            delete widget;
        delete row;
    }
}

void CameraSettingsWidget::buildRow(int id, int gridRow)
{
    auto* row = new ControlRow;
    row->id = id;
    row->kind = cameraControlRange(id);
    row->label = new QLabel(cameraControlLabel(id), this);
    row->slider = new QSlider(Qt::Horizontal, this);
    row->slider->setTracking(true);
    const CameraControlRange& kind = row->kind;
    if (kind.display == ControlDisplay::Decimal) {
        auto* box = row->decimalBox = new QDoubleSpinBox(this);
        box->setDecimals(1);
        box->setSingleStep(0.1);
        box->setRange(kind.displayMin, kind.displayMax);
        box->setValue(kind.displayDefault);
        box->setAlignment(Qt::AlignCenter);
        row->slider->setRange(tenths(kind.displayMin), tenths(kind.displayMax));
        row->slider->setValue(tenths(kind.displayDefault));
        connect(row->slider, &QSlider::valueChanged, box, [box](int value) {
            const QSignalBlocker blocker(box);
            box->setValue(value / 10.0);
        });
        connect(box, &QDoubleSpinBox::valueChanged, row->slider, [slider = row->slider](double value) {
            const QSignalBlocker blocker(slider);
            slider->setValue(tenths(value));
        });
        // A typed value is sent once the typing is done.
        connect(box, &QDoubleSpinBox::editingFinished, this, [this, id] { sendSlider(id); });
    } else if (kind.display == ControlDisplay::Labelled) {
        row->list = new QComboBox(this);
        row->list->setMinimumWidth(80);
        connect(row->list, &QComboBox::currentIndexChanged, row->slider, &QSlider::setValue);
        connect(row->slider, &QSlider::valueChanged, row->list, &QComboBox::setCurrentIndex);
    } else {
        auto* box = row->intBox = new QSpinBox(this);
        box->setAlignment(Qt::AlignCenter);
        if (kind.mapping != ControlMapping::Hardware) {
            box->setRange(int(kind.displayMin), int(kind.displayMax));
            row->slider->setRange(int(kind.displayMin), int(kind.displayMax));
            box->setValue(int(kind.displayDefault));
            row->slider->setValue(int(kind.displayDefault));
        }
        connect(box, &QSpinBox::valueChanged, row->slider, &QSlider::setValue);
        connect(row->slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    }
    connect(row->slider, &QSlider::valueChanged, this, [this, id] { sendSlider(id); });
    grid->addWidget(row->label, gridRow, 0);
    grid->addWidget(row->slider, gridRow, 1);
    grid->addWidget(row->editor(), gridRow, 2);
    if (kind.hasAuto) {
        row->automatic = new QCheckBox(tr("Auto"), this);
        grid->addWidget(row->automatic, gridRow, 3);
        connect(row->automatic, &QCheckBox::toggled, this, [this, id](bool on) { autoToggled(id, on); });
    }
    rows.insert(id, row);
}

int32_t CameraSettingsWidget::deviceValue(const ControlRow& row) const
{
    const int position = row.slider->value();
    if (row.list)
        return position >= 0 && position < row.listValues.size() ? row.listValues.at(position) : 0;
    if (row.kind.mapping == ControlMapping::Hardware)
        return position;
    if (row.percent())
        return int32_t(std::trunc(position / 100.0 * (row.maximum - row.minimum) + row.minimum));
    const double display = row.decimalBox ? position / 10.0 : double(position);
    return cameraControlFromDisplay(row.id, display, row.minimum, row.maximum, row.defaultValue);
}

void CameraSettingsWidget::sendSlider(int id)
{
    const ControlRow* row = rows.value(id);
    if (!row)
        return;
    if (row->list && (row->slider->value() < 0 || row->slider->value() >= row->listValues.size()))
        return;
    emit propertyValueChanged(id, deviceValue(*row));
    emit settingsChanged();
}

void CameraSettingsWidget::setRowEnabled(ControlRow& row, bool enabled)
{
    row.slider->setEnabled(enabled);
    row.editor()->setEnabled(enabled);
}

void CameraSettingsWidget::autoToggled(int id, bool on)
{
    ControlRow* row = rows.value(id);
    if (!row)
        return;
    setRowEnabled(*row, !on);
    emit propertyAutoChanged(id, on);
    if (!on)
        emit propertyValueChanged(id, deviceValue(*row));
    emit settingsChanged();
}

void CameraSettingsWidget::attachStream(Vision::StreamPlayer* stream)
{
    detachStream();
    if (!stream)
        return;
    player = stream;
    streamConnections = {
        connect(stream, &Vision::StreamPlayer::cameraControlsDestroyed, this, &CameraSettingsWidget::onControlsDestroyed),
        connect(stream, &Vision::StreamPlayer::cameraControlsReady, this, &CameraSettingsWidget::onControlsReady),
        connect(stream, &Vision::StreamPlayer::cameraControlsChanged, this, &CameraSettingsWidget::refresh),
    };
    if (stream->controlSet())
        onControlsReady();
}

void CameraSettingsWidget::detachStream()
{
    for (const auto& connection : std::as_const(streamConnections))
        disconnect(connection);
    streamConnections.clear();
    onControlsDestroyed();
    player = nullptr;
}

void CameraSettingsWidget::onControlsReady()
{
    const std::shared_ptr<VisionControl> set = player ? player->controlSet() : nullptr;
    if (!set)
        return;
    onControlsDestroyed();
    control = set;
    const QList<int> shown = cameraControlIdsForView(view);
    QMap<int, Range> found;
    for (int id : set->findProperties()) {
        if (!shown.contains(id) || !set->isSupported(id))
            continue;
        const CameraControlProperty info = set->propertyInfo(id);
        found.insert(id, {info.minimum, info.maximum, info.defaultValue});
    }
    applyRanges(found);
    const std::weak_ptr<VisionControl> weak = set;
    controlConnections = {
        connect(this, &CameraSettingsWidget::propertyValueChanged, this,
                [weak](int id, int32_t value) {
                    if (const auto target = weak.lock())
                        target->setValue(id, value);
                }, Qt::DirectConnection),
        connect(this, &CameraSettingsWidget::propertyAutoChanged, this,
                [weak](int id, bool on) {
                    if (const auto target = weak.lock())
                        target->setAuto(id, on);
                }, Qt::DirectConnection),
        connect(set.get(), &VisionControl::hardwarePropertiesRefreshed, this, &CameraSettingsWidget::refresh),
    };
    refresh();
}

void CameraSettingsWidget::onControlsDestroyed()
{
    const bool hadConnections = !controlConnections.isEmpty();
    for (const auto& connection : std::as_const(controlConnections))
        disconnect(connection);
    controlConnections.clear();
    control.reset();
    ranges.clear();
    updateVisibility();
    if (hadConnections)
        qDebug("CameraSettingsWidget: Disconnected from control");
}

void CameraSettingsWidget::applyRanges(const QMap<int, Range>& found)
{
    ranges = found;
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
        ControlRow* row = rows.value(it.key());
        if (!row)
            continue;
        row->minimum = it->minimum;
        row->maximum = it->maximum;
        row->defaultValue = it->defaultValue;
        const QSignalBlocker sliderBlock(row->slider);
        if (row->list) {
            const QSignalBlocker listBlock(row->list);
            row->list->clear();
            row->listValues.clear();
            for (const auto& [value, label] : cameraControlValueLabels(row->id, row->minimum, row->maximum)) {
                row->list->addItem(label);
                row->listValues.append(value);
            }
            row->slider->setRange(0, std::max(0, int(row->listValues.size()) - 1));
        } else if (row->kind.mapping == ControlMapping::Hardware) {
            const QSignalBlocker boxBlock(row->intBox);
            row->slider->setRange(row->minimum, row->maximum);
            row->intBox->setRange(row->minimum, row->maximum);
        } else if (row->kind.mapping == ControlMapping::AroundDefault) {
            const int span = row->maximum - row->minimum;
            row->centred = span > 0
                && std::abs(row->defaultValue - (row->minimum + row->maximum) / 2.0) / span <= CentredTolerance;
            if (!row->centred) {
                const QSignalBlocker boxBlock(row->intBox);
                row->slider->setRange(0, 100);
                row->intBox->setRange(0, 100);
            }
        }
    }
    updateVisibility();
}

void CameraSettingsWidget::refresh()
{
    const std::shared_ptr<VisionControl> set = control.lock();
    if (!set)
        return;
    for (int id : cameraControlIdsForView(view)) {
        ControlRow* row = rows.value(id);
        if (!row || !ranges.contains(id))
            continue;
        onPropertyValueChanged(id, set->currentValue(id));
        if (row->automatic)
            onPropertyAutoChanged(id, set->isAuto(id));
    }
}

void CameraSettingsWidget::onPropertyValueChanged(int prop, int32_t value)
{
    ControlRow* row = rows.value(prop);
    if (!row)
        return;
    const QSignalBlocker sliderBlock(row->slider);
    if (row->list) {
        const int index = int(row->listValues.indexOf(value));
        if (index < 0)
            return;
        const QSignalBlocker listBlock(row->list);
        row->slider->setValue(index);
        row->list->setCurrentIndex(index);
        return;
    }
    double display = 0;
    if (row->percent())
        display = row->maximum == row->minimum ? 0.0 : double(value - row->minimum) / (row->maximum - row->minimum) * 100.0;
    else
        display = cameraControlToDisplay(prop, value, row->minimum, row->maximum, row->defaultValue);
    if (row->decimalBox) {
        const QSignalBlocker boxBlock(row->decimalBox);
        row->slider->setValue(tenths(display));
        row->decimalBox->setValue(display);
    } else {
        const QSignalBlocker boxBlock(row->intBox);
        row->slider->setValue(int(std::trunc(display)));
        row->intBox->setValue(int(std::trunc(display)));
    }
}

void CameraSettingsWidget::onPropertyAutoChanged(int prop, bool autoEnabled)
{
    ControlRow* row = rows.value(prop);
    if (!row || !row->automatic)
        return;
    {
        const QSignalBlocker blocker(row->automatic);
        row->automatic->setChecked(autoEnabled);
    }
    setRowEnabled(*row, !autoEnabled);
}

void CameraSettingsWidget::onResetClicked()
{
    if (ranges.isEmpty())
        return;
    if (showQuestionMessage(tr("Reset Camera Settings"),
                            tr("This will reset all camera settings to their defaults. Are you sure?"), true, true,
                            this))
        resetToDefaults();
}

void CameraSettingsWidget::resetToDefaults()
{
    qDebug("CameraSettingsWidget: Resetting to defaults");
    if (const auto set = control.lock())
        set->resetToDefaults(cameraControlIdsForView(view));
    refresh();
    emit settingsChanged();
}

void CameraSettingsWidget::clearControlRanges()
{
    ranges.clear();
    updateVisibility();
}

void CameraSettingsWidget::setTitle(const QString& text)
{
    if (text.isEmpty()) {
        delete title;
        title = nullptr;
        return;
    }
    if (!title) {
        title = new QLabel(this);
        title->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid->addWidget(title, 0, 0, 1, 4);
    }
    title->setText(text);
    title->setVisible(shownRows > 0);
}

void CameraSettingsWidget::updateVisibility()
{
    const QList<int> shown = cameraControlIdsForView(view);
    shownRows = 0;
    for (ControlRow* row : std::as_const(rows)) {
        const bool visible = shown.contains(row->id) && ranges.contains(row->id);
        for (QWidget* widget : row->widgets())
            widget->setVisible(visible);
        shownRows += visible ? 1 : 0;
    }
    const bool any = shownRows > 0;
    resetButton->setVisible(any);
    if (title)
        title->setVisible(any);
    setVisible(any);
    if (any != lastVisible) {
        lastVisible = any;
        emit visibleControlsChanged(any);
    }
}
