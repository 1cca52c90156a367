#pragma once

#include "cutsettings/CutBase.h"
#include "cutsettings/LayerRecord.h"
#include "cutsettings/SubLayer.h"
#include "cutsettings/TabParams.h"

#include <QList>
#include <QString>

#include <memory>

class CutLibraryEntry;
class JsonObjectBuilder;

// One layer's settings: how the shapes that point to it are output.
//
// Copy rules: the values that describe processing travel together through
// CopyFields; identity (name, layer, priority) is added by the copy
// constructor, Assign and Clone; working state (use count, applied tabs,
// changed flag, library entry) is never copied.
class CutSetting : public CutBase
{
public:
    CutSetting();
    // A setting of a shared record (a palette slot) from the start, with
    // these parameter sets (never empty); the rest are the defaults.
    CutSetting(LayerRecord* shared, const QList<SubLayer>& sets);
    CutSetting(const CutSetting& other);
    CutSetting& operator=(const CutSetting& other);
    ~CutSetting() override;

    // Takes other's values, name and priority. A table setting keeps its
    // shared palette record, so it stays on its slot; an owned record is freed
    // and replaced as the copy constructor would.
    void Assign(const CutSetting& other);
    // A working copy holding the parameter set `index` alone (-1: all sets).
    std::unique_ptr<CutSetting> Clone(int index) const;
    // Copies the processing values; which = -1 copies every parameter set, a
    // valid index that set alone, anything else leaves one default set.
    void CopyFields(const CutSetting& other, int which);
    // Back to the defaults; name, layer, use count and working state stay.
    void Reset();
    // Drops the options of the full editor (simple mode); keepFrequency keeps
    // the pulse frequency settings and the repeat count (galvo devices).
    void ClearExtendedOptions(bool keepFrequency);

    // Points the setting at a shared record (a palette slot), freeing an owned one.
    void setLayer(LayerRecord* shared);

    SubLayer& Params();
    const SubLayer& ConstParams() const;
    QString TypeName() const;
    float Speed() const override;

    bool IsTool() const override;
    bool IsImage() const override;
    bool HasLine() const override;
    bool HasScan() const override;
    bool HasOffsetFill() const override;
    bool HasFill() const override;

    // Whether LinkPath names a library entry of the same type; refreshes linkedEntry.
    bool ResolveLibraryLink();
    // The setting to output: the linked entry's when the link resolves, else this one.
    const CutSetting* Effective();

    bool AnyTabsEnabled() const;
    void SetTabsEnabled(bool enabled);
    bool UpdateTabsEnabled();
    void CommitTabs(bool force);
    void ResetAppliedTabs();

    bool HasAutoRotateFill() const;
    bool AdvanceAutoRotate();

    void WriteJson(QJsonObject& object, bool withHidden) const override;
    // The same members, for an object being built.
    void writeJsonMembers(JsonObjectBuilder& object, bool withHidden) const;
    void WriteXml(QXmlStreamWriter& writer) const override;

    QString LinkPath;
    bool collectMark = true;
    const CutLibraryEntry* linkedEntry = nullptr;
    QString name;
    int subLayerIndex = 0;
    const CutSetting* sourceSetting = nullptr;
    LayerRecord* layer = nullptr; // owned when layer->owned
    int priority = 0;             // -1: unused
    int globalRepeat = 1;
    bool frame = true;
    bool doOutput = true;
    bool hide = false;
    int useCount = 0;
    TabParams tabs;
    TabParams appliedTabs;
    bool appliedTabsValid = false;
    bool clearTabsRequest = false;
    bool changed = true;
    QList<SubLayer> subLayers{SubLayer()}; // never empty; shared until written
    bool negative = false;
    bool passThrough = false;
    int ditherMode = 4;
    bool cleanupPass = false;
    float dpi = 254.0f;
    bool linkDPItoInterval = true;
    float cellsPerInch = 50.0f;
    float halftoneAngle = 22.5f;
    bool usePen = false;
    bool builderMark = true;

private:
    const CutSetting* resolveLink();
    void takeLayerOf(const CutSetting& other);
    bool anySetOfType(int type) const;
};

