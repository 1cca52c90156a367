#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPushButton;

// A labelled number box with a drop-down of preset values beside it.
// Horizontal: the label sits left of the box; otherwise above it.
class EasyFloatWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit EasyFloatWidget(const QString& text = tr("Number"),
                                         const QList<float>& presets = {0.1f, 1.0f, 10.0f, 100.0f},
                                         Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);
    ~EasyFloatWidget() override;

    QDoubleSpinBox* spinBox() const { return box; }
    QLabel* label() const { return caption; }
    QPushButton* menuButton() const { return button; }
    QMenu* presetMenu() const { return menu; }

    // Range 0..1000, step 5, one decimal; the value is clamped, no signal.
    virtual void setupSpinBox();

signals:
    void valueChanged(float value);

private slots:
    void _onActionTriggered();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QDoubleSpinBox* box;
    QLabel* caption;
    QList<QAction*> presetActions;
    QList<float> presetValues;
    QPushButton* button;
    QMenu* menu;
};
