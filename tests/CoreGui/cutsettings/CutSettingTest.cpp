#include "cutsettings/CutLibraryLink.h"
#include "cutsettings/CutSetting.h"
#include "CoreGui/cutsettings/LayerTablesFixture.h"

#include <gtest/gtest.h>

namespace {

using CutSettingTables = LayerTablesFixture;

CutSetting threeSets()
{
    CutSetting setting;
    setting.subLayers = {SubLayer(), SubLayer(), SubLayer()};
    setting.subLayers[0].speed = 10;
    setting.subLayers[1].speed = 11;
    setting.subLayers[1].type = CutType_Scan;
    setting.subLayers[2].speed = 12;
    return setting;
}

// Moves every processing and working value of a setting off its default.
// (Filled in place: a copy would not carry the working state.)
void customise(CutSetting& setting)
{
    setting.subLayers = threeSets().subLayers;
    setting.name = QStringLiteral("Wood");
    setting.layer->index = 7;
    setting.layer->color = Qt::red;
    setting.layer->kind = LayerRecord::ColourSlot;
    setting.layer->name = QStringLiteral("slot");
    setting.layer->useCount = 5;
    setting.priority = 3;
    setting.LinkPath = QStringLiteral("Ply/3mm");
    setting.frame = false;
    setting.doOutput = false;
    setting.hide = true;
    setting.globalRepeat = 4;
    setting.tabs.tabSize = 2;
    setting.dpi = 300;
    setting.ditherMode = 7;
    setting.usePen = true;
    setting.builderMark = false;
    setting.collectMark = false;
    setting.useCount = 9;
    setting.appliedTabsValid = true;
    setting.appliedTabs.tabSize = 9;
    setting.clearTabsRequest = true;
    setting.changed = false;
    setting.subLayerIndex = 2;
}

} // namespace

TEST(CutSetting, DefaultsAreTheDocumentedOnes)
{
    const CutSetting setting;
    ASSERT_EQ(setting.subLayers.size(), 1);
    const SubLayer& set = setting.ConstParams();
    EXPECT_EQ(set.type, CutType_Cut);
    EXPECT_EQ(set.minPower, 20.0f);
    EXPECT_EQ(set.maxPower2, 20.0f);
    EXPECT_EQ(set.speed, 100.0f);
    EXPECT_EQ(set.numPasses, 1);
    EXPECT_EQ(set.frequency, 20000);
    EXPECT_EQ(set.PPI, 200);
    EXPECT_EQ(set.interval, 0.1f);
    EXPECT_EQ(set.scanOpt, ScanOptimisation::MergeAll);
    EXPECT_EQ(set.leadStyle, LeadStyle::Arc);
    EXPECT_EQ(set.JumpSpeed, 4000.5f);
    EXPECT_EQ(setting.TypeName(), QStringLiteral("Cut"));
    EXPECT_EQ(setting.Speed(), 100.0f);
    EXPECT_EQ(setting.priority, 0);
    EXPECT_EQ(setting.ditherMode, 4);
    EXPECT_EQ(setting.dpi, 254.0f);
    EXPECT_TRUE(setting.changed);
    ASSERT_NE(setting.layer, nullptr);
    EXPECT_TRUE(setting.layer->owned);
    EXPECT_EQ(setting.layer->index, 0);
    EXPECT_FALSE(setting.layer->color.isValid());
}

TEST(CutSetting, TypeNameAndPredicates)
{
    CutSetting setting;
    setting.Params().type = CutType_ScanCut;
    EXPECT_EQ(setting.TypeName(), QString());
    setting.Params().type = 42;
    EXPECT_EQ(setting.TypeName(), QString());

    setting.subLayers = {SubLayer(), SubLayer()};
    setting.subLayers[0].type = CutType_Scan;
    EXPECT_TRUE(setting.HasFill());
    EXPECT_TRUE(setting.HasScan());
    EXPECT_TRUE(setting.HasLine());
    EXPECT_FALSE(setting.HasOffsetFill());

    setting.subLayers[1].type = CutType_Tool; // only the first set decides
    EXPECT_FALSE(setting.IsTool());
    setting.subLayers[0].type = CutType_Image;
    EXPECT_TRUE(setting.IsImage());
    EXPECT_FALSE(setting.HasFill());
    setting.subLayers[1].type = CutType_Offset;
    EXPECT_TRUE(setting.HasFill());
}

TEST(CutSetting, CopyFieldsSelectsParameterSets)
{
    const CutSetting source = threeSets();
    struct Case {
        int which;
        QList<float> speeds;
    };
    const Case cases[] = {{-1, {10, 11, 12}}, {1, {11}}, {2, {12}}, {3, {100}}, {5, {100}}, {-2, {100}}};
    for (const Case& c : cases) {
        CutSetting target = threeSets();
        target.subLayers[0].speed = 1;
        target.CopyFields(source, c.which);
        QList<float> speeds;
        for (const SubLayer& set : target.subLayers)
            speeds.append(set.speed);
        EXPECT_EQ(speeds, c.speeds) << "which " << c.which;
    }
}

TEST(CutSetting, CopyFieldsCarriesProcessingValuesOnly)
{
    CutSetting source;
    customise(source);
    CutSetting target;
    target.collectMark = false;
    target.CopyFields(source, -1);
    EXPECT_EQ(target.LinkPath, source.LinkPath);
    EXPECT_FALSE(target.frame);
    EXPECT_FALSE(target.doOutput);
    EXPECT_TRUE(target.hide);
    EXPECT_EQ(target.globalRepeat, 4);
    EXPECT_EQ(target.tabs.tabSize, 2.0f);
    EXPECT_EQ(target.dpi, 300.0f);
    EXPECT_EQ(target.ditherMode, 7);
    EXPECT_TRUE(target.usePen);
    EXPECT_FALSE(target.builderMark);
    EXPECT_TRUE(target.collectMark); // always set, whatever the source holds
    // Identity and working state stay.
    EXPECT_TRUE(target.name.isEmpty());
    EXPECT_EQ(target.priority, 0);
    EXPECT_EQ(target.useCount, 0);
    EXPECT_FALSE(target.appliedTabsValid);
    EXPECT_FALSE(target.clearTabsRequest);
    EXPECT_TRUE(target.changed);
    EXPECT_EQ(target.layer->index, 0);
}

TEST(CutSetting, CopyDuplicatesAnOwnedRecordWithoutItsUseCount)
{
    auto source = std::make_unique<CutSetting>();
    customise(*source);
    EXPECT_EQ(source->layer->useCount, 5);
    const CutSetting copy(*source);
    ASSERT_NE(copy.layer, source->layer);
    EXPECT_TRUE(copy.layer->owned);
    EXPECT_EQ(copy.layer->index, 7);
    EXPECT_EQ(copy.layer->color, QColor(Qt::red));
    EXPECT_EQ(copy.layer->kind, LayerRecord::ColourSlot);
    EXPECT_EQ(copy.layer->name, QStringLiteral("slot"));
    EXPECT_EQ(copy.layer->useCount, 0);
    EXPECT_EQ(copy.name, QStringLiteral("Wood"));
    EXPECT_EQ(copy.priority, 3);
    EXPECT_EQ(copy.subLayers.size(), 3);
    // Working state is not copied.
    EXPECT_EQ(copy.useCount, 0);
    EXPECT_EQ(copy.subLayerIndex, 0);
    EXPECT_FALSE(copy.appliedTabsValid);
    EXPECT_EQ(copy.appliedTabs.tabSize, TabParams().tabSize);
    EXPECT_FALSE(copy.clearTabsRequest);
    EXPECT_TRUE(copy.changed);
    source.reset(); // the copy's record outlives the source (ASan would catch a shared one)
    EXPECT_EQ(copy.layer->index, 7);
}

TEST(CutSetting, ParameterSetsAreSharedUntilWritten)
{
    const CutSetting source = threeSets();
    CutSetting copy(source);
    EXPECT_EQ(&copy.ConstParams(), &source.ConstParams());
    copy.Params().speed = 55;
    EXPECT_EQ(source.ConstParams().speed, 10.0f);
    EXPECT_NE(&copy.ConstParams(), &source.ConstParams());
}

TEST_F(CutSettingTables, CopyOfATableSettingSharesItsPaletteRecord)
{
    CutSetting* table = layerSettingAt(5, false);
    {
        const CutSetting copy(*table);
        EXPECT_EQ(copy.layer, table->layer);
    }
    EXPECT_EQ(table->layer, layerColors()[5]); // not freed with the copy
    EXPECT_EQ(table->layer->index, 5);
}

TEST(CutSetting, AssignKeepsWorkingState)
{
    CutSetting source;
    customise(source);
    CutSetting target;
    target.useCount = 2;
    target.changed = false;
    target.appliedTabsValid = true;
    target.subLayerIndex = 1;
    target.Assign(source);
    EXPECT_EQ(target.name, QStringLiteral("Wood"));
    EXPECT_EQ(target.priority, 3);
    EXPECT_EQ(target.subLayers.size(), 3);
    EXPECT_EQ(target.useCount, 2);
    EXPECT_FALSE(target.changed);
    EXPECT_TRUE(target.appliedTabsValid);
    EXPECT_EQ(target.subLayerIndex, 1);
}

TEST_F(CutSettingTables, AssignKeepsATableLayerOnItsPaletteSlot)
{
    CutSetting library; // owns a record of index 7
    customise(library);
    CutSetting* table = layerSettingAt(2, false);
    LayerRecord* slot = table->layer;
    table->Assign(library);
    EXPECT_EQ(table->layer, slot);
    EXPECT_EQ(table->layer->index, 2);
    EXPECT_EQ(layerSettingAt(2, true)->layer, table->layer); // still shared with the image layer
    EXPECT_EQ(table->ConstParams().speed, 10.0f);
}

TEST_F(CutSettingTables, AssignIntoAStandAloneSettingReplacesItsOwnedRecord)
{
    CutSetting target; // owns its record; ASan reports it if the assignment leaks it
    target.Assign(*layerSettingAt(4, false));
    EXPECT_EQ(target.layer, layerColors()[4]);

    CutSetting other;
    customise(other);
    target.Assign(other); // a shared record stays: target is on slot 4 now
    EXPECT_EQ(target.layer, layerColors()[4]);

    CutSetting fresh;
    fresh = other; // an owned record is replaced by a duplicate of the source's
    EXPECT_NE(fresh.layer, other.layer);
    EXPECT_TRUE(fresh.layer->owned);
    EXPECT_EQ(fresh.layer->index, 7);
}

TEST(CutSetting, CloneHoldsOneParameterSet)
{
    CutSetting source = threeSets();
    source.name = QStringLiteral("C03");
    source.priority = 6;
    source.subLayers[1].tabsEnabled = true;
    const std::unique_ptr<CutSetting> clone = source.Clone(1);
    ASSERT_EQ(clone->subLayers.size(), 1);
    EXPECT_EQ(clone->ConstParams().speed, 11.0f);
    EXPECT_EQ(clone->subLayerIndex, 1);
    EXPECT_EQ(clone->name, QStringLiteral("C03"));
    EXPECT_EQ(clone->priority, 6);
    EXPECT_TRUE(clone->tabs.tabsEnabled);
    EXPECT_NE(clone->layer, source.layer);
    EXPECT_EQ(source.Clone(-1)->subLayers.size(), 3);
}

TEST(CutSetting, ResetRestoresDefaultsButKeepsIdentityAndWorkingState)
{
    CutSetting setting;
    customise(setting);
    LayerRecord* record = setting.layer;
    setting.Reset();
    EXPECT_EQ(setting.subLayers.size(), 1);
    EXPECT_EQ(setting.ConstParams().speed, 100.0f);
    EXPECT_TRUE(setting.LinkPath.isEmpty());
    EXPECT_EQ(setting.priority, 0);
    EXPECT_TRUE(setting.frame);
    EXPECT_TRUE(setting.doOutput);
    EXPECT_FALSE(setting.hide);
    EXPECT_EQ(setting.globalRepeat, 1);
    EXPECT_EQ(setting.ditherMode, 4);
    EXPECT_EQ(setting.dpi, 254.0f);
    EXPECT_FALSE(setting.appliedTabsValid);
    EXPECT_EQ(setting.appliedTabs.tabSize, TabParams().tabSize);
    EXPECT_TRUE(setting.collectMark);
    EXPECT_TRUE(setting.builderMark);
    EXPECT_EQ(setting.name, QStringLiteral("Wood"));
    EXPECT_EQ(setting.layer, record);
    EXPECT_EQ(setting.useCount, 9);
    EXPECT_FALSE(setting.changed);
    EXPECT_TRUE(setting.clearTabsRequest);
    EXPECT_EQ(setting.subLayerIndex, 2);
}

TEST(CutSetting, ClearExtendedOptions)
{
    for (const bool keepFrequency : {false, true}) {
        CutSetting setting = threeSets();
        setting.globalRepeat = 3;
        setting.tabs.tabSize = 4;
        setting.appliedTabsValid = true;
        for (SubLayer& set : setting.subLayers) {
            set.PPI = 500;
            set.leadIn = true;
            set.kerf = 0.2f;
            set.scanOpt = ScanOptimisation::Individual;
            set.frequency = 30000;
            set.useAltSource = true;
            set.speed = 42;
        }
        setting.ClearExtendedOptions(keepFrequency);
        for (const SubLayer& set : setting.subLayers) {
            EXPECT_EQ(set.PPI, 200);
            EXPECT_FALSE(set.leadIn);
            EXPECT_EQ(set.kerf, 0.0f);
            EXPECT_EQ(set.scanOpt, ScanOptimisation::MergeAll);
            EXPECT_EQ(set.speed, 42.0f);
            EXPECT_EQ(set.frequency, keepFrequency ? 30000 : 20000);
            EXPECT_EQ(set.useAltSource, keepFrequency);
        }
        EXPECT_EQ(setting.globalRepeat, keepFrequency ? 3 : 1);
        EXPECT_EQ(setting.tabs.tabSize, TabParams().tabSize);
        EXPECT_TRUE(setting.appliedTabsValid);
    }
}

TEST(CutSetting, TabsCommitAndReset)
{
    CutSetting setting = threeSets();
    setting.tabs.tabSize = 3;
    setting.CommitTabs(true);
    EXPECT_TRUE(setting.appliedTabs.tabsEnabled);
    EXPECT_EQ(setting.appliedTabs.tabSize, 3.0f);
    EXPECT_TRUE(setting.appliedTabsValid);
    setting.CommitTabs(false);
    EXPECT_FALSE(setting.appliedTabs.tabsEnabled);

    setting.changed = false;
    setting.ResetAppliedTabs();
    EXPECT_FALSE(setting.appliedTabsValid);
    EXPECT_EQ(setting.appliedTabs.tabSize, TabParams().tabSize);
    EXPECT_FALSE(setting.changed);

    setting.subLayers[2].tabsEnabled = true;
    EXPECT_TRUE(setting.AnyTabsEnabled());
    EXPECT_TRUE(setting.UpdateTabsEnabled());
    EXPECT_TRUE(setting.tabs.tabsEnabled);
    setting.SetTabsEnabled(false);
    EXPECT_FALSE(setting.AnyTabsEnabled());
    EXPECT_FALSE(setting.tabs.tabsEnabled);
}

TEST(CutSetting, AutoRotateAdvancesOutputScanSets)
{
    CutSetting setting;
    setting.subLayers = {SubLayer(), SubLayer()};
    SubLayer& scan = setting.subLayers[1];
    scan.type = CutType_Scan;
    scan.numPasses = 3;
    scan.autoRotate = true;
    scan.anglePerPass = 15;
    EXPECT_TRUE(setting.HasAutoRotateFill());
    EXPECT_TRUE(setting.AdvanceAutoRotate());
    EXPECT_TRUE(setting.AdvanceAutoRotate());
    EXPECT_EQ(setting.subLayers[1].passAngleOffset, 90.0f);
    EXPECT_EQ(setting.subLayers[0].passAngleOffset, 0.0f);

    setting.doOutput = false;
    EXPECT_FALSE(setting.HasAutoRotateFill());
    EXPECT_FALSE(setting.AdvanceAutoRotate());
    EXPECT_EQ(setting.subLayers[1].passAngleOffset, 90.0f);

    setting.doOutput = true;
    setting.subLayers[1].suboutput = false;
    EXPECT_FALSE(setting.HasAutoRotateFill());
}

class CutLibraryLinkTest : public ::testing::Test
{
protected:
    void TearDown() override { setCutLibraryLookup({}); }
};

TEST_F(CutLibraryLinkTest, LinkResolvesOnlyToAnEntryOfTheSameType)
{
    CutSetting librarySetting;
    librarySetting.Params().type = CutType_Scan;
    const auto* entry = reinterpret_cast<const CutLibraryEntry*>(&librarySetting); // an address only
    QStringList asked;
    setCutLibraryLookup([&](const QString& path) {
        asked.append(path);
        return path == QStringLiteral("Acrylic/3mm") ? CutLibraryLinkTarget{entry, &librarySetting}
                                                     : CutLibraryLinkTarget{};
    });

    CutSetting setting;
    EXPECT_FALSE(setting.ResolveLibraryLink());
    EXPECT_TRUE(asked.isEmpty()); // an empty path is not looked up

    setting.LinkPath = QStringLiteral("Acrylic/3mm");
    EXPECT_FALSE(setting.ResolveLibraryLink()); // a Cut layer, a Scan entry
    EXPECT_EQ(setting.linkedEntry, nullptr);
    EXPECT_EQ(setting.Effective(), &setting);

    setting.Params().type = CutType_Scan;
    EXPECT_TRUE(setting.ResolveLibraryLink());
    EXPECT_EQ(setting.linkedEntry, entry);
    EXPECT_EQ(setting.Effective(), &librarySetting);

    setting.LinkPath = QStringLiteral("Missing");
    EXPECT_EQ(setting.Effective(), &setting);
    EXPECT_EQ(setting.linkedEntry, nullptr);
}

TEST_F(CutSettingTables, TablesHaveTheDocumentedLayout)
{
    ASSERT_EQ(layerColors().size(), 32);
    ASSERT_EQ(layerSettings().size(), 33);
    ASSERT_EQ(imageLayerSettings().size(), 30);
    EXPECT_EQ(layerColors()[2]->color, QColor(255, 0, 0));
    EXPECT_EQ(layerColors()[31]->color, QColor(12, 150, 217));
    for (int i = 0; i < 32; ++i) {
        const LayerRecord* record = layerColors()[i];
        EXPECT_EQ(record->index, i);
        EXPECT_EQ(record->kind, i < 30 ? LayerRecord::ColourSlot : LayerRecord::ToolSlot);
        EXPECT_FALSE(record->owned);
        EXPECT_EQ(layerSettings()[i]->layer, record);
        EXPECT_EQ(layerSettings()[i]->priority, -1);
        if (i < 30) {
            EXPECT_EQ(imageLayerSettings()[i]->layer, record);
            EXPECT_TRUE(imageLayerSettings()[i]->IsImage());
            EXPECT_EQ(imageLayerSettings()[i]->priority, -1);
        }
    }
    EXPECT_EQ(layerSettings()[0]->name, QStringLiteral("C00"));
    EXPECT_EQ(imageLayerSettings()[29]->name, QStringLiteral("C29"));
    const CutSetting* t2 = layerSettings()[31];
    EXPECT_EQ(t2->name, QStringLiteral("T2"));
    EXPECT_TRUE(t2->IsTool());
    EXPECT_FALSE(t2->doOutput);
    const CutSetting* array = layerSettings()[32];
    EXPECT_EQ(array->name, QStringLiteral("VirtArray"));
    EXPECT_TRUE(array->IsTool());
    EXPECT_EQ(array->layer->index, -1);
    EXPECT_FALSE(array->layer->owned);
}

TEST_F(CutSettingTables, AccessorsFallBackToEntryZero)
{
    EXPECT_EQ(layerSettingAt(32, false)->name, QStringLiteral("VirtArray"));
    EXPECT_EQ(layerSettingAt(33, false), layerSettings()[0]);
    EXPECT_EQ(layerSettingAt(-1, false), layerSettings()[0]);
    EXPECT_EQ(layerSettingAt(30, true), imageLayerSettings()[0]);
    EXPECT_EQ(layerSettingAt(29, true), imageLayerSettings()[29]);
    EXPECT_EQ(layerColorAt(31), layerColors()[31]);
    EXPECT_EQ(layerColorAt(32), layerColors()[0]);
}

TEST_F(CutSettingTables, DefaultSettingsAreTemplatesOutsideTheTables)
{
    CutSetting* vector = defaultCutSetting();
    CutSetting* image = defaultImageSetting();
    ASSERT_NE(vector, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(layerSettings().contains(vector));
    EXPECT_FALSE(imageLayerSettings().contains(image));
    EXPECT_EQ(vector->ConstParams().type, CutType_Cut);
    EXPECT_TRUE(image->IsImage());
    EXPECT_EQ(image->ConstParams().minPower, 20.0f);
    EXPECT_EQ(image->ConstParams().maxPower, 20.0f);
    EXPECT_EQ(image->ditherMode, 4); // Stucki
    EXPECT_EQ(image->dpi, 254.0f);
    resetLayerTables();
    EXPECT_TRUE(defaultImageSetting()->IsImage());
}
