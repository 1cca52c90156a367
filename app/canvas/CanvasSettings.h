#pragma once

// The preference values the canvas reads, taken from the program's
// preferences when they are installed, else the preferences' defaults.
struct CanvasSettings {
    bool antialiasing = true;
    bool filledView = false;
    bool darkBackground = false;
    bool fullSpanCursor = false;
    bool centreCross = false;
    int gridShade = 224;
    float gridSpacing = 10.0f;
    float gridSnap = 1.0f;
    bool gridSnapEnabled = true;
    float objectSnap = 10.0f; // pixels
    bool objectSnapEnabled = true;
    float dragSelectThreshold = 2.0f; // pixels
    bool invertMouseZoom = false;
    float normalMove = 5.0f;
    float shiftMove = 20.0f;
    float controlMove = 1.0f;
    bool showMoveHandles = true;
    bool showScaleHandles = true;
    bool showRotateHandles = true;
    bool showShearHandles = true;
    bool revertToSelect = false;
    float clickTolerance = 3.0f; // pixels a click reaches to pick a shape
    int nodeSize = 0;            // size step of node handles: 0 normal to 3 largest
    bool reduceMotion = false;   // no flicker: a flashed layer is shown steadily
    float printLineWidth = 0.2f; // mm on paper

    // Node handles and their reach grow by half their normal size a step.
    double nodeScale() const;

    static CanvasSettings current();
    bool operator==(const CanvasSettings&) const = default;
};
