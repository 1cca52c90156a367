#pragma once

// What the DXF reader and writer share: the drawing unit. The reader sets it
// from the preference DXFUnits and the file's header; the writer from the
// preference alone.
class DXFWriter
{
public:
    DXFWriter() = default;
    virtual ~DXFWriter() = default;
    DXFWriter(const DXFWriter&) = delete;
    DXFWriter& operator=(const DXFWriter&) = delete;

    // Takes a DXFUnits code (DxfUnits.h).
    void setUnits(int code);
    float getUnitScale() const { return unitScale; }

protected:
    float unitScale = 1.0f;       // millimetres per drawing unit
    bool autoDetectUnits = true;  // the reader honours $INSUNITS
};
