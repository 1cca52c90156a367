#pragma once

class QXmlStreamReader;
class QXmlStreamWriter;

// A project's own copy of the cut-order optimisation choices and, optionally,
// of the job-origin choices. A new record takes every field from the
// preferences (projectPreferences); the project file stores it as "UIPrefs".
class UIPrefs
{
public:
    UIPrefs();
    // Copies every field; the selection flags become true when the preference
    // or the source's flag is.
    UIPrefs(const UIPrefs& other);
    UIPrefs& operator=(const UIPrefs& other);

    // The children of "UIPrefs": the selection flags only when
    // "SaveSelectionPrefsToProject" is on, the job origin only when
    // "SaveJobOriginPrefsToProject" is on, then the optimisation fields.
    bool WriteXml(QXmlStreamWriter& writer) const;
    // Reads the children up to the end of "UIPrefs". The job origin of a file
    // reaches this record, the preferences and the device only when
    // "SaveJobOriginPrefsToProject" is on and the value is a valid code, so
    // opening somebody's project cannot move the user's job origin.
    bool ReadXml(QXmlStreamReader& reader);

    // Other's selection flags (combined with the preference) against this
    // record's; every other field must be equal (NaN distances never are).
    bool equals(const UIPrefs& other) const;

    // Store in the record and in the preferences (and so the device record).
    void setCutOrigin(int mode);
    void setAlignH(int value);
    void setAlignV(int value);
    int cutOrigin() const { return CutOrigin; }
    int alignH() const { return AlignH; }
    int alignV() const { return AlignV; }
    // Store in the record and the preference; true when either is.
    void setCutSelected(bool on);
    void setUseSelectedOrigin(bool on);
    bool cutSelected() const;
    bool useSelectedOrigin() const;

    int Optimize_ByLayer = 0;
    int Optimize_ByGroup = -1;
    int Optimize_ByPriority = 1;
    int Optimize_WhichDirection = 0;
    bool Optimize_InnerToOuter = true;
    bool Optimize_ByDirection = false;
    bool Optimize_ReduceTravel = true;
    bool Optimize_HideBacklash = false;
    bool Optimize_ReduceDirChanges = false;
    bool Optimize_ChooseCorners = false;
    bool Optimize_AllowReverse = true;
    bool Optimize_RemoveOverlaps = false;
    bool Optimize_OptimalEntryPoint = false;
    float Optimize_OverlapDist = 0.025f;
    bool Optimize_CutSelected = false;
    bool Optimize_UseSelectedOrigin = false;
    int CutOrigin = 2;
    int AlignH = 2;
    int AlignV = 0;

private:
    void copyFrom(const UIPrefs& other);
    void readJobOrigin(QXmlStreamReader& reader, int& field, int maxValue);
};
