#pragma once

#include <QObject>

#include <functional>

class QCheckBox;
class QLabel;
class QSpinBox;
class QWidget;
struct ScanPatternStyle;

// The scan pattern pictures of a layer editor's fill and image pages, drawn
// from each page's direction and angle boxes (and the fill's cross-hatch),
// and drawn again whenever one of those boxes changes. Both layer editors
// (gantry and galvo) show them alike; the editor adds its colours and
// mirroring (finish).
class ScanPatternPreview : public QObject
{
public:
    struct Page {
        QCheckBox* bidirectional = nullptr;
        QSpinBox* angle = nullptr;
        QLabel* picture = nullptr;
    };
    // Sets the background, the dark theme flag and the mirroring of a style.
    using Finish = std::function<void(ScanPatternStyle& style)>;

    ScanPatternPreview(QWidget& editor, const Page& fill, QCheckBox* crossHatch, const Page& image, Finish finish);

    // Draws the page's picture; offset: the fill's rings of an offset fill.
    void redraw(bool image, bool offset) const;

private:
    QWidget& editor;
    Page fill;
    QCheckBox* crossHatch;
    Page image;
    // hook-given: by the editor that builds the preview (its colours and mirroring)
    Finish finish;
};
