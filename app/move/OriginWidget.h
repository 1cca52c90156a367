#pragma once

#include <QFrame>

class QGroupBox;
class QRadioButton;

// Horizontal and vertical alignment codes of a reference point.
enum ALIGN_H : int { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };
enum ALIGN_V : int { ALIGN_TOP = 0, ALIGN_MIDDLE = 1, ALIGN_BOTTOM = 2 };

// A three-by-three grid of radio buttons that picks one of nine reference
// points of a rectangle (corners, side middles, centre). It only reports the
// choice; the owner decides what it means.
class OriginWidget : public QFrame
{
    Q_OBJECT
public:
    explicit OriginWidget(QWidget* parent = nullptr);

    // Selects the button of the pair without signalling. A code outside 0..2
    // (from a project or a preference) keeps the previous pair and is logged.
    void setOrigin(int h, int v);
    void getOrigin(int& h, int& v) const;
    // No frame and no group caption (the tool bar instance).
    void setFrameless();
    void retranslate();

    QRadioButton* button(int h, int v) const { return buttons[v][h]; }

signals:
    void originChanged(ALIGN_H alignH, ALIGN_V alignV);

private slots:
    void on_rb_UR_clicked();
    void on_rb_UM_clicked();
    void on_rb_UL_clicked();
    void on_rb_MR_clicked();
    void on_rb_MM_clicked();
    void on_rb_ML_clicked();
    void on_rb_BR_clicked();
    void on_rb_BM_clicked();
    void on_rb_BL_clicked();

private:
    void pick(int h, int v);
    void applyFrameless();

    int alignH = ALIGN_LEFT;
    int alignV = ALIGN_BOTTOM;
    bool frameless = false;
    QGroupBox* grpOrigin;
    QRadioButton* buttons[3][3]; // [row = vertical][column = horizontal]
};
