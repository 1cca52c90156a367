#pragma once

#include <QWidget>

class ClickableLabel;
class QNumEntry;
class QXYControl;

// Listener of a QXYControl: told of each committed change of X or Y.
class QXYControlChange
{
public:
    virtual ~QXYControlChange() = default;
    // value in millimetres (plain numbers for entries without length unit).
    virtual void xyControlChanged(QXYControl* source, bool isX, float value) = 0;
};

// Two number entries for an X and a Y value, each with a clickable caption
// and unit text that focus the entry. A committed change reaches the
// listener in millimetres; changes the control writes itself are not reported.
class QXYControl : public QWidget
{
    Q_OBJECT
public:
    QXYControl(QWidget* parent, QXYControlChange* listener);

    // unit 0 or 3: millimetre or plain limits; 1: inch limits.
    void setRange(float min, float max, float step, int decimals, int unit);
    void setValues(float x, float y, int unit);
    // axis 0 sets X, any other Y.
    void setValue(float value, int axis);
    void setLabels(const QString& x, const QString& y);
    void setPostfix(const QString& text);
    // Inches or millimetres in both entries and unit texts.
    void setUnits(bool inch);

    QNumEntry* xEntry() const { return sbX; }
    QNumEntry* yEntry() const { return sbY; }
    ClickableLabel* xCaption() const { return lblX; }
    ClickableLabel* yPostfix() const { return lblYPostfix; }

public slots:
    void XClicked();
    void YClicked();
    void on_sbX_editingFinished();
    void on_sbY_editingFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void commit(QNumEntry* entry, float& last, bool isX);
    static void focusEntry(QNumEntry* entry);

    ClickableLabel* lblX;
    QNumEntry* sbX;
    ClickableLabel* lblXPostfix;
    ClickableLabel* lblY;
    QNumEntry* sbY;
    ClickableLabel* lblYPostfix;
    float lastX = 0.0f;
    float lastY = 0.0f;
    bool updating = false;
    bool firstShow = true;
    QXYControlChange* listener;
};
