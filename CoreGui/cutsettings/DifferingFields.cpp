#include "cutsettings/DifferingFields.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/SubLayer.h"

namespace {

bool differs(float a, float b)
{
    return !(a == b); // NaN never equals anything
}

template <typename T>
bool differs(const T& a, const T& b)
{
    return a != b;
}

// Parameter-set fields with an id of their own, in the order they are reported.
struct SubLayerIdField {
    int id;
    bool (*differs)(const SubLayer&, const SubLayer&);
};

#define CUT_FIELD(member, id) SubLayerIdField{id, [](const SubLayer& a, const SubLayer& b) { return differs(a.member, b.member); }}

const SubLayerIdField subLayerIdFields[] = {
    CUT_FIELD(minPower, CutField_MinPower),
    CUT_FIELD(maxPower, CutField_MaxPower),
    CUT_FIELD(minPower2, CutField_MinPower2),
    CUT_FIELD(maxPower2, CutField_MaxPower2),
    CUT_FIELD(speed, CutField_Speed),
    CUT_FIELD(kerf, CutField_Kerf),
    CUT_FIELD(zOffset, CutField_ZOffset),
    CUT_FIELD(uOffset, CutField_UOffset),
    CUT_FIELD(defaultSpeed, CutField_DefaultSpeed),
    CUT_FIELD(defaultPower1, CutField_DefaultPower1),
    CUT_FIELD(defaultPower2, CutField_DefaultPower2),
    CUT_FIELD(enableLaser1, CutField_EnableLaser1),
    CUT_FIELD(enableLaser2, CutField_EnableLaser2),
    CUT_FIELD(runBlower, CutField_RunBlower),
    CUT_FIELD(autoBlower, CutField_AutoBlower),
    CUT_FIELD(overcut, CutField_Overcut),
    CUT_FIELD(leadIn, CutField_LeadIn),
    CUT_FIELD(leadOut, CutField_LeadOut),
    CUT_FIELD(leadLength, CutField_LeadLength),
    CUT_FIELD(leadAngle, CutField_LeadAngle),
    CUT_FIELD(leadStyle, CutField_LeadStyle),
    CUT_FIELD(numPasses, CutField_NumPasses),
    CUT_FIELD(zPerPass, CutField_ZPerPass),
    CUT_FIELD(anglePerPass, CutField_AnglePerPass),
    CUT_FIELD(bidir, CutField_Bidir),
    CUT_FIELD(crossHatch, CutField_CrossHatch),
    CUT_FIELD(scanOpt, CutField_ScanOpt),
    CUT_FIELD(interval, CutField_Interval),
    CUT_FIELD(angle, CutField_Angle),
    CUT_FIELD(autoRotate, CutField_AutoRotate),
    CUT_FIELD(overscan, CutField_Overscan),
    CUT_FIELD(overscanPercent, CutField_OverscanPercent),
    CUT_FIELD(dccValue, CutField_Other),
    CUT_FIELD(dotWidth, CutField_DotWidth),
    CUT_FIELD(useDotCorrection, CutField_UseDotCorrection),
    CUT_FIELD(isCleanup, CutField_Other),
    CUT_FIELD(floodFill, CutField_FloodFill),
    CUT_FIELD(frequency, CutField_Frequency),
    CUT_FIELD(QPulseWidth, CutField_QPulseWidth),
    CUT_FIELD(tabsEnabled, CutField_TabsEnabled),
};

#undef CUT_FIELD

// Parameter-set values without an id of their own.
bool otherSubLayerValuesDiffer(const SubLayer& a, const SubLayer& b)
{
    return differs(a.suboutput, b.suboutput) || differs(a.perforate, b.perforate) || differs(a.perfLen, b.perfLen)
        || differs(a.perfSkip, b.perfSkip) || differs(a.dotMode, b.dotMode) || differs(a.dotTime, b.dotTime)
        || differs(a.dotSpacing, b.dotSpacing) || differs(a.blowerSpeedOverride, b.blowerSpeedOverride)
        || differs(a.blowerSpeedPercent, b.blowerSpeedPercent) || differs(a.rampLength, b.rampLength)
        || differs(a.rampOuter, b.rampOuter) || differs(a.enableCutThroughStart, b.enableCutThroughStart)
        || differs(a.enableCutThroughEnd, b.enableCutThroughEnd) || differs(a.startDelay, b.startDelay)
        || differs(a.endDelay, b.endDelay) || differs(a.throughPower, b.throughPower)
        || differs(a.throughPower2, b.throughPower2) || differs(a.fiberPulseWidth, b.fiberPulseWidth)
        || differs(a.overrideFrequency, b.overrideFrequency) || differs(a.PPI, b.PPI)
        || differs(a.enablePPI, b.enablePPI) || differs(a.LaserOn_TC, b.LaserOn_TC)
        || differs(a.LaserOff_TC, b.LaserOff_TC) || differs(a.End_TC, b.End_TC)
        || differs(a.Polygon_TC, b.Polygon_TC) || differs(a.JumpSpeed, b.JumpSpeed)
        || differs(a.MinJumpDelay, b.MinJumpDelay) || differs(a.MaxJumpDelay, b.MaxJumpDelay)
        || differs(a.JumpDistLimit, b.JumpDistLimit) || differs(a.wobbleStep, b.wobbleStep)
        || differs(a.wobbleSize, b.wobbleSize) || differs(a.wobbleEnable, b.wobbleEnable)
        || differs(a.useAltSource, b.useAltSource) || differs(a.OverrideGalvoTimings, b.OverrideGalvoTimings)
        || differs(a.subname, b.subname) || differs(a.forceConstantPower, b.forceConstantPower);
}

bool otherTabValuesDiffer(const TabParams& a, const TabParams& b)
{
    return differs(a.tabSize, b.tabSize) || differs(a.tabCount, b.tabCount) || differs(a.tabCountMax, b.tabCountMax)
        || differs(a.limitMaxTabs, b.limitMaxTabs) || differs(a.tabSpacing, b.tabSpacing)
        || differs(a.skipInnerTabs, b.skipInnerTabs) || differs(a.tabsUseSpacing, b.tabsUseSpacing)
        || differs(a.tabCutPower, b.tabCutPower);
}

void addIf(QList<int>& ids, bool differ, int id)
{
    if (differ)
        ids.append(id);
}

} // namespace

QList<int> DifferingFields(const SubLayer& edited, const SubLayer& reference)
{
    QList<int> ids;
    addIf(ids, differs(edited.type, reference.type), CutField_Type);
    for (const SubLayerIdField& field : subLayerIdFields)
        addIf(ids, field.differs(edited, reference), field.id);
    if (otherSubLayerValuesDiffer(edited, reference))
        ids.prepend(CutField_Other);
    return ids;
}

QList<int> DifferingFields(const CutSetting& edited, const CutSetting& reference)
{
    const CutSetting& a = edited;
    const CutSetting& b = reference;
    QList<int> ids;
    addIf(ids, differs(a.LinkPath, b.LinkPath), CutField_LinkPath);
    addIf(ids, differs(a.name, b.name), CutField_Name);
    addIf(ids, differs(a.tabs.tabsEnabled, b.tabs.tabsEnabled), CutField_TabsEnabled);
    addIf(ids, differs(a.tabs.manualTabs, b.tabs.manualTabs), CutField_ManualTabs);
    addIf(ids, a.clearTabsRequest, CutField_ClearTabs);
    addIf(ids, otherTabValuesDiffer(a.tabs, b.tabs), CutField_TabValues);
    addIf(ids, differs(a.doOutput, b.doOutput), CutField_DoOutput);
    addIf(ids, differs(a.frame, b.frame), CutField_Frame);
    addIf(ids, differs(a.hide, b.hide), CutField_Hide);
    addIf(ids, differs(a.globalRepeat, b.globalRepeat), CutField_GlobalRepeat);

    bool other = differs(a.cellsPerInch, b.cellsPerInch) || differs(a.halftoneAngle, b.halftoneAngle)
        || differs(a.linkDPItoInterval, b.linkDPItoInterval) || differs(a.cleanupPass, b.cleanupPass);
    addIf(ids, differs(a.negative, b.negative), CutField_Negative);
    addIf(ids, differs(a.passThrough, b.passThrough), CutField_PassThrough);
    addIf(ids, differs(a.ditherMode, b.ditherMode), CutField_DitherMode);
    addIf(ids, differs(a.dpi, b.dpi), CutField_Dpi);
    addIf(ids, differs(a.usePen, b.usePen), CutField_UsePen);

    if (a.subLayers.size() != b.subLayers.size()) {
        ids.append(CutField_SubLayerCount);
        other = true;
    } else {
        for (qsizetype i = 0; i < a.subLayers.size(); ++i) {
            QList<int> pair = DifferingFields(a.subLayers[i], b.subLayers[i]);
            // A leading catch-all mark is reported once, at the front of the
            // whole list; the pair's own ids are kept.
            if (!pair.isEmpty() && pair.front() == CutField_Other) {
                other = true;
                pair.removeFirst();
            }
            ids += pair;
        }
    }
    if (other)
        ids.prepend(CutField_Other);
    return ids;
}
