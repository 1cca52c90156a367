#include "cutsettings/CutSetting.h"

#include "cutsettings/CutLibraryLink.h"
#include "cutsettings/LayerTables.h"

#include <algorithm>

namespace {

LayerRecord* newOwnedRecord()
{
    auto* record = new LayerRecord;
    record->owned = true;
    return record;
}

void deleteIfOwned(LayerRecord* record)
{
    if (record && record->owned)
        delete record;
}

bool rotatesFill(const SubLayer& set)
{
    return set.type == CutType_Scan && set.autoRotate && set.suboutput && set.anglePerPass != 0.0f;
}

} // namespace

// The members' initialisers are the values Reset() sets.
CutSetting::CutSetting()
    : layer(newOwnedRecord())
{
}

CutSetting::CutSetting(LayerRecord* shared, const QList<SubLayer>& sets)
    : layer(shared)
    , subLayers(sets)
{
    Q_ASSERT(!subLayers.isEmpty());
}

CutSetting::CutSetting(const CutSetting& other)
    : CutBase()
{
    CopyFields(other, -1);
    name = other.name;
    takeLayerOf(other);
    priority = other.priority;
}

CutSetting& CutSetting::operator=(const CutSetting& other)
{
    Assign(other);
    return *this;
}

CutSetting::~CutSetting()
{
    deleteIfOwned(layer);
}

void CutSetting::Assign(const CutSetting& other)
{
    if (&other == this)
        return;
    CopyFields(other, -1);
    name = other.name;
    // A shared record is this setting's palette slot: taking other's would move
    // a table layer off its slot (and a library setting's owned record onto it).
    if (!layer || layer->owned)
        takeLayerOf(other);
    priority = other.priority;
}

std::unique_ptr<CutSetting> CutSetting::Clone(int index) const
{
    auto copy = std::make_unique<CutSetting>();
    copy->CopyFields(*this, index);
    copy->name = name;
    copy->takeLayerOf(*this);
    copy->priority = priority;
    copy->subLayerIndex = index;
    copy->tabs.tabsEnabled = copy->ConstParams().tabsEnabled;
    return copy;
}

void CutSetting::CopyFields(const CutSetting& other, int which)
{
    LinkPath = other.LinkPath;
    frame = other.frame;
    doOutput = other.doOutput;
    hide = other.hide;
    globalRepeat = other.globalRepeat;
    tabs = other.tabs;
    cellsPerInch = other.cellsPerInch;
    halftoneAngle = other.halftoneAngle;
    negative = other.negative;
    passThrough = other.passThrough;
    ditherMode = other.ditherMode;
    cleanupPass = other.cleanupPass;
    dpi = other.dpi;
    linkDPItoInterval = other.linkDPItoInterval;
    usePen = other.usePen;
    builderMark = other.builderMark;
    sourceSetting = other.sourceSetting;
    collectMark = true;
    if (which == -1)
        subLayers = other.subLayers;
    else if (which >= 0 && which < other.subLayers.size())
        subLayers = {other.subLayers.at(which)};
    else
        subLayers = {SubLayer()};
}

// The values of the members' initialisers (a new setting's), kept in step.
void CutSetting::Reset()
{
    collectMark = true;
    LinkPath.clear();
    subLayers = sharedTableSets(CutType_Cut); // one fresh set, shared until written
    tabs = TabParams();
    appliedTabs = TabParams();
    appliedTabsValid = false;
    priority = 0;
    frame = true;
    doOutput = true;
    hide = false;
    globalRepeat = 1;
    cellsPerInch = 50.0f;
    halftoneAngle = 22.5f;
    negative = false;
    passThrough = false;
    ditherMode = 4;
    cleanupPass = false;
    dpi = 254.0f;
    linkDPItoInterval = true;
    usePen = false;
    builderMark = true;
}

void CutSetting::ClearExtendedOptions(bool keepFrequency)
{
    const SubLayer defaults;
    for (SubLayer& set : subLayers) {
        set.PPI = defaults.PPI;
        set.enablePPI = false;
        set.blowerSpeedOverride = false;
        set.blowerSpeedPercent = defaults.blowerSpeedPercent;
        set.overcut = 0.0f;
        set.rampLength = 0.0f;
        set.leadIn = false;
        set.leadOut = false;
        set.leadLength = 0.0f;
        set.leadAngle = 0.0f;
        set.bidir = true;
        set.crossHatch = false;
        set.angle = 0.0f;
        set.floodFill = false;
        set.scanOpt = defaults.scanOpt;
        set.kerf = 0.0f;
        set.perforate = false;
        set.forceConstantPower = false;
        if (!keepFrequency) {
            set.frequency = defaults.frequency;
            set.overrideFrequency = false;
            set.useAltSource = false;
        }
    }
    if (!keepFrequency)
        globalRepeat = 1;
    tabs = TabParams();
    appliedTabs = TabParams();
}

void CutSetting::setLayer(LayerRecord* shared)
{
    if (shared == layer)
        return;
    deleteIfOwned(layer);
    layer = shared;
}

void CutSetting::takeLayerOf(const CutSetting& other)
{
    LayerRecord* record = other.layer;
    if (record && record->owned) {
        record = new LayerRecord(*other.layer);
        record->useCount = 0;
    }
    deleteIfOwned(layer);
    layer = record;
}

SubLayer& CutSetting::Params()
{
    return subLayers.first();
}

const SubLayer& CutSetting::ConstParams() const
{
    return subLayers.constFirst();
}

QString CutSetting::TypeName() const
{
    return cutTypeName(ConstParams().type);
}

float CutSetting::Speed() const
{
    return ConstParams().speed;
}

bool CutSetting::IsTool() const
{
    return ConstParams().type == CutType_Tool;
}

bool CutSetting::IsImage() const
{
    return ConstParams().type == CutType_Image;
}

bool CutSetting::anySetOfType(int type) const
{
    for (const SubLayer& set : subLayers) {
        if (set.type == type)
            return true;
    }
    return false;
}

bool CutSetting::HasLine() const
{
    return anySetOfType(CutType_Cut);
}

bool CutSetting::HasScan() const
{
    return anySetOfType(CutType_Scan);
}

bool CutSetting::HasOffsetFill() const
{
    return anySetOfType(CutType_Offset);
}

bool CutSetting::HasFill() const
{
    return HasScan() || HasOffsetFill();
}

const CutSetting* CutSetting::resolveLink()
{
    linkedEntry = nullptr;
    if (LinkPath.isEmpty())
        return nullptr;
    const CutLibraryLinkTarget target = findCutLibraryEntry(LinkPath);
    if (!target.entry || !target.setting || target.setting->ConstParams().type != ConstParams().type)
        return nullptr;
    linkedEntry = target.entry;
    return target.setting;
}

bool CutSetting::ResolveLibraryLink()
{
    return resolveLink() != nullptr;
}

const CutSetting* CutSetting::Effective()
{
    const CutSetting* linked = resolveLink();
    return linked ? linked : this;
}

bool CutSetting::AnyTabsEnabled() const
{
    for (const SubLayer& set : subLayers) {
        if (set.tabsEnabled)
            return true;
    }
    return false;
}

void CutSetting::SetTabsEnabled(bool enabled)
{
    for (SubLayer& set : subLayers)
        set.tabsEnabled = enabled;
    tabs.tabsEnabled = enabled;
}

bool CutSetting::UpdateTabsEnabled()
{
    tabs.tabsEnabled = AnyTabsEnabled();
    return tabs.tabsEnabled;
}

void CutSetting::CommitTabs(bool force)
{
    appliedTabs = tabs;
    appliedTabs.tabsEnabled = AnyTabsEnabled() || force;
    changed = true;
    appliedTabsValid = true;
}

void CutSetting::ResetAppliedTabs()
{
    appliedTabs = TabParams();
    appliedTabsValid = false;
}

bool CutSetting::HasAutoRotateFill() const
{
    if (!doOutput)
        return false;
    return std::any_of(subLayers.cbegin(), subLayers.cend(), rotatesFill);
}

bool CutSetting::AdvanceAutoRotate()
{
    if (!HasAutoRotateFill())
        return false;
    bool advanced = false;
    for (SubLayer& set : subLayers) {
        if (!rotatesFill(set))
            continue;
        const float before = set.passAngleOffset;
        set.passAngleOffset += float(set.numPasses) * set.anglePerPass;
        advanced = advanced || set.passAngleOffset != before;
    }
    return advanced;
}
