#pragma once

#include "testpatterns/MaterialTestParam.h"

#include "base/DisplayUnits.h"
#include "geometry/Rect2.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CutSetting;
class GroupShape;
class Shape;

// One axis of the grid: rows (Y) or columns (X). Min and max are in the
// control units of the parameter (as the dialog shows them); size and centre
// in millimetres.
struct MaterialTestAxis {
    int count = 10;
    MaterialTestParam param = MaterialTestParam::Speed;
    double min = 0.0;
    double max = 0.0;
    float size = 5.0f;
    float centre = 50.0f;
};

// Everything the grid is built from. The three templates are not owned.
struct MaterialTestInput {
    MaterialTestAxis rows;    // down the rows (Y)
    MaterialTestAxis columns; // across the columns (X)
    QString title;
    const CutSetting* material = nullptr; // every cell's template
    const CutSetting* text = nullptr;     // labels and title; output flag: "Enable Text"
    const CutSetting* border = nullptr;   // output flag: "Enable Border"
    MaterialTestMachine machine;
    bool mirrorX = false; // the device's mirroring
    bool mirrorY = false;
    DisplayUnits units; // the control units
    QString fontFamily = QStringLiteral("Arial");
};

// The material test grid: one rectangle per cell, each on a full copy of the
// material template with the row's and the column's value written in, cells
// ordered by their energy (passes × power × 100 / speed × 0.1 / interval),
// value labels, axis titles, a line of the settings that do not vary and the
// title on a copy of the text template, and a border 3 mm outside on a copy
// of the border template; the whole centred on the two centres. Built in full
// on every call; owns the group and the copies.
class MaterialTestGrid
{
public:
    MaterialTestGrid();
    MaterialTestGrid(const MaterialTestGrid&) = delete;
    MaterialTestGrid& operator=(const MaterialTestGrid&) = delete;
    ~MaterialTestGrid();

    // The bounds of the result (the border's when there is one).
    Rect2 buildTestGrid(const MaterialTestInput& input);
    void clearTestGrid();

    GroupShape* group() const { return grid.get(); }
    // The group alone, as the job road takes it (empty before a build).
    QList<Shape*> shapes() const;
    const std::vector<std::unique_ptr<CutSetting>>& settings() const { return copies; }
    // The cell settings in creation order (row by row, columns left to right).
    const QList<CutSetting*>& cellSettings() const { return cells; }

    // "Output Size: W x H unit" of the last build in the control units.
    QString outputSizeText() const { return sizeText; }

    // The value of cell i of n along an axis from min to max (min alone for one).
    static double axisValue(const MaterialTestAxis& axis, int i);
    // The text of an axis value label: the table's decimals (two more for
    // distances in inch modes; one when the table has none and the range is
    // below 10), in the system locale.
    static QString labelText(const MaterialTestInput& input, const MaterialTestAxis& axis, double value);
    // The settings that neither axis varies, with a line break after the first (on a galvo
    // the second) and two blanks between the others.
    static QString settingsText(const MaterialTestInput& input);

private:
    CutSetting* copyOf(const CutSetting& source, int& layer);

    std::unique_ptr<GroupShape> grid;
    std::vector<std::unique_ptr<CutSetting>> copies;
    QList<CutSetting*> cells;
    QString sizeText;
};
