#pragma once

#include <QList>

class CutSetting;
struct SubLayer;

// Ids of the editable values of a layer's settings, stored as 32-bit ints.
// A sub-layer-level id names a field of one parameter set, chosen by an index
// that travels with the id. They are the vocabulary of the one-field undo
// command and of the comparison below.
enum CutSettingFieldId : int {
    CutField_Type = 0,
    CutField_Name = 1,
    CutField_MinPower = 2,
    CutField_MaxPower = 3,
    CutField_DefaultPower1 = 4,
    CutField_MinPower2 = 5,
    CutField_MaxPower2 = 6,
    CutField_DefaultPower2 = 7,
    CutField_Speed = 8,
    CutField_DefaultSpeed = 9,
    CutField_Kerf = 10,
    CutField_ZOffset = 11,
    CutField_UOffset = 12,
    CutField_Overcut = 13,
    CutField_ScanOpt = 14,
    CutField_GlobalRepeat = 15,
    CutField_Frame = 16,
    CutField_DoOutput = 17,
    CutField_Hide = 18,
    CutField_RunBlower = 19,
    CutField_AutoBlower = 20,
    CutField_Bidir = 21,
    CutField_CrossHatch = 22,
    CutField_Overscan = 23,
    CutField_OverscanPercent = 24,
    CutField_DotWidth = 25,
    CutField_UseDotCorrection = 26,
    CutField_Unused27 = 27,
    CutField_FloodFill = 28,
    CutField_EnableLaser1 = 29,
    CutField_EnableLaser2 = 30,
    CutField_NumPasses = 31,
    CutField_ZPerPass = 32,
    CutField_AnglePerPass = 33,
    CutField_AutoRotate = 34,
    CutField_Interval = 35,
    CutField_Angle = 36,
    CutField_Negative = 37,
    CutField_PassThrough = 38,
    CutField_DitherMode = 39,
    CutField_Dpi = 40,
    CutField_LeadIn = 41,
    CutField_LeadOut = 42,
    CutField_LeadAngle = 43,
    CutField_LeadLength = 44,
    CutField_LeadStyle = 45,
    // Comparison only:
    CutField_Other = 46,        // any value without an id of its own
    CutField_ManualTabs = 47,   // manualTabs of the edited tab block
    CutField_TabValues = 48,    // any other value of the edited tab block
    CutField_ClearTabs = 49,    // the edited setting asks for its tabs to be cleared
    CutField_TabsEnabled = 50,  // in the tab block or in a parameter set
    CutField_UsePen = 51,
    CutField_Frequency = 52,
    CutField_QPulseWidth = 53,
    CutField_LinkPath = 54,
    CutField_SubLayerCount = 55, // comparison only
};

// Ids of the fields in which two parameter sets differ. Floats compare as
// floats, so a NaN on either side is a difference. Values without an id of
// their own are reported once, as CutField_Other at the front.
QList<int> DifferingFields(const SubLayer& edited, const SubLayer& reference);

// Ids in which an edited copy of a cut setting differs from the setting it was
// copied from, parameter sets included. Empty exactly when the copy equals the
// reference and asks for no tab clearing; order and repeats carry no meaning.
// Identity and working state (priority, layer, use count, applied tabs ...)
// are not compared.
QList<int> DifferingFields(const CutSetting& edited, const CutSetting& reference);
