#pragma once

#include <QDialog>

#include <memory>

class AppContext;
class PathOffsetter;
class Shape;

namespace Ui {
class OffsetDialog;
}

// Offsets the selection outward, inward or both ways, previewing the result
// in the document (no undo step) while the values change. On OK the opener
// stores the values (saveSettings) and builds the final offset from them as
// one undo step; a dialog closed any other way leaves the drawing as it was.
class OffsetDialog : public QDialog
{
    Q_OBJECT
public:
    OffsetDialog(AppContext& context, QWidget* parent);
    ~OffsetDialog() override;

    // Some selected outlines cross: each shape is then offset on its own.
    bool overlapping() const { return overlaps; }
    // The preview results in the document (one, or two for both ways).
    QList<Shape*> previewShapes() const;
    void removePreview();
    // Takes the preview out and writes the dialog's values to the preferences.
    void saveSettings();

    // Whether any two outlines of the shapes cross (shapes inside one another
    // without crossing do not count).
    static bool outlinesCross(const QList<Shape*>& shapes);

public slots:
    void Preview();

private slots:
    void on_sbDistance_textChanged(const QString& text);
    void on_sbDistance_editingFinished();
    void on_rbOutward_clicked();
    void on_rbInward_clicked();
    void on_rbBoth_clicked();
    void on_rbRoundCorner_clicked();
    void on_rbSquareCorner_clicked();
    void on_rbMiteredCorner_clicked();
    void on_cbOuterOnly_clicked();

private:
    enum Direction : int { Outward = 0, Inward = 1, BothWays = 2 };
    int direction() const;
    int cornerStyle() const;
    void loadSettings();
    Shape* computePreview();

    AppContext& context;
    std::unique_ptr<Ui::OffsetDialog> ui;
    std::unique_ptr<PathOffsetter> offsetter;
    bool busy = true;
    bool bothWays = false;
    bool overlaps = false;
    Shape* preview = nullptr;  // in the document, owned here
    Shape* preview2 = nullptr; // the outward result of both ways
};
