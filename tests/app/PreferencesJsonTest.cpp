#include "app/PreferencesFixture.h"
#include "app/PreferencesSamples.h"
#include "CoreGui/cutsettings/CutSettingFormTestSupport.h"
#include "FuzzTarget.h"
#include "TestPaths.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "prefs/PreferencesDocument.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cstring>
#include <functional>

// The preferences document: what toJson writes and fromJson reads back.

using namespace Qt::Literals::StringLiterals;

namespace {

class PreferencesJson : public PreferencesFixture
{
protected:
    // The document of a fresh record after reading the object into it.
    static QJsonObject readBack(const QJsonObject& object, const std::function<void(Preferences&)>& prepare = {})
    {
        Preferences record;
        if (prepare)
            prepare(record);
        record.fromJson(object);
        return record.toJson();
    }
};

QJsonArray strings(int count, const QString& prefix)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(prefix + QString::number(i));
    return array;
}

} // namespace

TEST_F(PreferencesJson, DocumentHoldsEveryKeyOfTheFieldsAndTheLists)
{
    changeEveryStoredField(*prefs);
    const QJsonObject document = prefs->toJson();
    for (const PreferenceField& field : preferenceFields())
        EXPECT_TRUE(document.contains(field.key)) << field.key.data();
    EXPECT_EQ(document.size(), 224); // every key, drag handles and non-empty lists included
    EXPECT_EQ(document.value("units").toInt(), prefs->defaultUnitsMode);
    EXPECT_EQ(document.value("WindowState").toString(), QStringLiteral("000aff10"));
    EXPECT_EQ(document.value("FontRecents").toArray().at(0).toObject(),
              (QJsonObject{{"flags", int(TextFont::Shx)}, {"name", "romans"}}));
}

TEST_F(PreferencesJson, WrittenOnlyInTheirCases)
{
    const QJsonObject fresh = prefs->toJson();
    for (const char* key : {"ShowScaleHandles", "ShowMoveHandles", "ShowRotateHandles", "ShowShearHandles",
                            "MaterialLibraries", "ArtLibraries", "SerialPortExcludes"})
        EXPECT_FALSE(fresh.contains(QLatin1StringView(key))) << key;
    EXPECT_EQ(fresh.value("RecentFiles"), QJsonArray()); // always written
    EXPECT_EQ(fresh.value("RecentTemplates"), QJsonArray());
    EXPECT_EQ(fresh.size(), 217);
}

TEST_F(PreferencesJson, EveryStoredValueSurvivesARoundTrip)
{
    changeEveryStoredField(*prefs);
    Preferences back;
    ASSERT_TRUE(back.fromJson(prefs->toJson()));
    EXPECT_EQ(differingStoredFields(*prefs, back), QStringList());
    expectSameStoredLists(*prefs, back);
}

TEST_F(PreferencesJson, AnOverlayChangesOnlyItsKeys)
{
    changeEveryStoredField(*prefs);
    const QJsonObject before = prefs->toJson();
    prefs->fromJson(QJsonObject{{"GridSnap", 2.5}});
    QJsonObject after = prefs->toJson();
    EXPECT_EQ(after.value("GridSnap").toDouble(), 2.5);
    after.insert("GridSnap", before.value("GridSnap"));
    EXPECT_EQ(after, before);

    // Also for the keys whose absence once reset their fields.
    Preferences record;
    record.defaultUnitsMode = 3;
    record.setSerialPortExcludes({QStringLiteral("ttyS1")});
    record.LastBarCode_EvalType = 2;
    record.SimpleProjectSetting = false;
    record.EnableRTL = !record.EnableRTL;
    const bool rtl = record.EnableRTL;
    record.fromJson(QJsonObject{{"GridSnap", 2.5}});
    EXPECT_EQ(record.defaultUnitsMode, 3);
    EXPECT_EQ(defaultUnits().mode, 3); // the default display units follow
    EXPECT_EQ(record.serialPortExcludes(), QStringList{QStringLiteral("ttyS1")});
    EXPECT_EQ(record.LastBarCode_EvalType, 2);
    EXPECT_FALSE(record.SimpleProjectSetting);
    EXPECT_EQ(record.EnableRTL, rtl);
}

TEST_F(PreferencesJson, ReadingRules)
{
    struct Case {
        const char* name;
        QJsonObject document;
        std::function<void(Preferences&)> prepare;
        std::function<void(const Preferences&)> check;
    };
    const Case cases[] = {
        {"a key of another type keeps the field", {{"GridSnap", "2"}, {"SimpleMode", 1}, {"DefaultFontName", 5}}, {},
         [](const Preferences& p) {
             EXPECT_EQ(p.GridSnap, 1.0f);
             EXPECT_FALSE(p.SimpleMode);
             EXPECT_EQ(p.DefaultFontName, QStringLiteral("Arial"));
         }},
        {"numbers are truncated toward zero for whole fields", {{"AnchorH", -2.9}, {"ObjSnap", 0.5}}, {},
         [](const Preferences& p) {
             EXPECT_EQ(p.AnchorH, -2);
             EXPECT_EQ(p.ObjSnap, 0.5f);
         }},
        {"30 recent files keep the first 24", {{"RecentFiles", strings(30, "/f")}}, {},
         [](const Preferences& p) {
             ASSERT_EQ(p.RecentFiles.size(), 24);
             EXPECT_EQ(p.RecentFiles.last(), QStringLiteral("/f23"));
         }},
        {"recent files are appended to what the list holds", {{"RecentTemplates", QJsonArray{"/b", 3, "/c"}}},
         [](Preferences& p) { p.RecentTemplates = {QStringLiteral("/a")}; },
         [](const Preferences& p) { EXPECT_EQ(p.RecentTemplates, (QStringList{"/a", "/b", "/c"})); }},
        {"material libraries as a number are kept", {{"MaterialLibraries", 4}},
         [](Preferences& p) { p.MaterialLibraries = {QStringLiteral("/m")}; },
         [](const Preferences& p) { EXPECT_EQ(p.MaterialLibraries, QStringList{QStringLiteral("/m")}); }},
        {"material libraries as an empty array are emptied", {{"MaterialLibraries", QJsonArray()}},
         [](Preferences& p) { p.MaterialLibraries = {QStringLiteral("/m")}; },
         [](const Preferences& p) { EXPECT_TRUE(p.MaterialLibraries.isEmpty()); }},
        {"port exclusions as an array replace the list", {{"SerialPortExcludes", QJsonArray{"ttyACM0", 7}}},
         [](Preferences& p) { p.setSerialPortExcludes({QStringLiteral("ttyS0")}); },
         [](const Preferences& p) { EXPECT_EQ(p.serialPortExcludes(), QStringList{QStringLiteral("ttyACM0")}); }},
        {"the older layers key switches default layers off",
         {{"LoadDefaultLayers", true}, {"LoadDefaultCutLayers", true}}, {},
         [](const Preferences& p) { EXPECT_FALSE(p.LoadDefaultCutLayers); }},
        {"a null older layers key is ignored", {{"LoadDefaultLayers", QJsonValue()}}, {},
         [](const Preferences& p) { EXPECT_TRUE(p.LoadDefaultCutLayers); }},
        {"handle keys are read only while their states are kept", {{"ShowMoveHandles", false}}, {},
         [](const Preferences& p) { EXPECT_TRUE(p.ShowMoveHandles); }},
        {"handle keys follow a kept-states switch of the same document",
         {{"SaveDragHandleStates", true}, {"ShowMoveHandles", false}}, {},
         [](const Preferences& p) { EXPECT_FALSE(p.ShowMoveHandles); }},
        {"window state: hexadecimal pairs, other characters skipped", {{"WindowState", "0A:FF z1"}}, {},
         [](const Preferences& p) { EXPECT_EQ(p.WindowState, QByteArray::fromHex("0aff")); }},
        {"window state of another type is emptied", {{"WindowState", 12}},
         [](Preferences& p) { p.WindowState = "ab"; }, [](const Preferences& p) { EXPECT_TRUE(p.WindowState.isEmpty()); }},
        {"window state null is kept", {{"WindowState", QJsonValue()}}, [](Preferences& p) { p.WindowState = "ab"; },
         [](const Preferences& p) { EXPECT_EQ(p.WindowState, QByteArray("ab")); }},
        {"a font listed twice yields one record",
         {{"FontFavorites",
           QJsonArray{QJsonObject{{"flags", 2}, {"name", "romans"}}, QJsonObject{{"flags", 2}, {"name", "romans"}},
                      QJsonObject{{"flags", 2}, {"name", "Romans"}}, QJsonObject{{"name", "Sans"}}, 9}}},
         {},
         [](const Preferences& p) { EXPECT_EQ(fontNames(p.FontFavorites), (QStringList{"romans:2", "Romans:2", "Sans:0"})); }},
        {"misc other than an object is kept", {{"Misc", QJsonArray{1}}},
         [](Preferences& p) { p.Misc = QJsonObject{{"k", 1}}; },
         [](const Preferences& p) { EXPECT_EQ(p.Misc, (QJsonObject{{"k", 1}})); }},
        {"the library path moves into the libraries and the machines without one", {{"LastLibraryPath", "/old.clb"}},
         [](Preferences& p) {
             p.DeviceList = {new UserDevice, new UserDevice};
             p.DeviceList[1]->LastDevLibraryPath = QStringLiteral("/own.clb");
         },
         [](const Preferences& p) {
             EXPECT_TRUE(p.LastLibraryPath.isEmpty());
             EXPECT_EQ(p.MaterialLibraries, (QStringList{"/old.clb", "/own.clb"}));
             EXPECT_EQ(p.DeviceList[0]->LastDevLibraryPath, QStringLiteral("/old.clb"));
             EXPECT_EQ(p.DeviceList[1]->LastDevLibraryPath, QStringLiteral("/own.clb"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences record;
        if (c.prepare)
            c.prepare(record);
        EXPECT_TRUE(record.fromJson(c.document));
        c.check(record);
    }
}

TEST_F(PreferencesJson, EmptyDocumentChangesNoField)
{
    changeEveryStoredField(*prefs);
    Preferences copy;
    copy = *prefs;
    prefs->fromJson({});
    EXPECT_EQ(differingStoredFields(*prefs, copy), QStringList());
    expectSameStoredLists(*prefs, copy);
}

TEST_F(PreferencesJson, DuplicateDeviceIdentifiersAreRenewedAfterTheFirst)
{
    const QJsonObject device{{"Name", "GRBL"}, {"Type", "Serial"}, {"GUID", "SameId"}};
    prefs->fromJson(QJsonObject{{"DeviceList", QJsonArray{device, device, QJsonObject{{"Name", "GRBL"}}}}});
    ASSERT_EQ(prefs->DeviceList.size(), 3);
    EXPECT_EQ(prefs->DeviceList[0]->GUID, QStringLiteral("SameId"));
    EXPECT_NE(prefs->DeviceList[1]->GUID, QStringLiteral("SameId"));
    EXPECT_EQ(prefs->DeviceList[2]->GUID.size(), 10);
    EXPECT_NE(prefs->DeviceList[1]->GUID, prefs->DeviceList[2]->GUID);
}

TEST_F(PreferencesJson, LayersAndDefaultSettingsGoToTheGlobalTables)
{
    layerSettings()[3]->Params().speed = 42.0f;
    imageLayerSettings()[5]->Params().speed = 77.0f;
    layerSettings()[31]->frame = true;
    defaultCutSetting()->Params().maxPower = 33.0f;
    defaultImageSetting()->Params().maxPower = 44.0f;
    const QJsonObject document = prefs->toJson();
    // Tool layers only in "ToolCutList", the array layer in neither.
    EXPECT_EQ(document.value("CutList").toArray().size(), 60);
    EXPECT_EQ(document.value("ToolCutList").toArray().size(), 2);

    resetLayerTables();
    for (CutSetting* setting : layerSettings())
        setting->priority = 4;
    QJsonObject imageAsCut = document.value("DefaultImgSetting").toObject();
    imageAsCut.insert("type", "Cut");
    QJsonObject changed = document;
    changed.insert("DefaultImgSetting", imageAsCut);
    prefs->fromJson(changed);
    EXPECT_EQ(layerSettings()[3]->Params().speed, 42.0f);
    EXPECT_EQ(imageLayerSettings()[5]->Params().speed, 77.0f);
    EXPECT_TRUE(layerSettings()[31]->frame);
    EXPECT_EQ(defaultCutSetting()->Params().maxPower, 33.0f);
    EXPECT_EQ(defaultImageSetting()->Params().maxPower, 44.0f);
    EXPECT_EQ(defaultImageSetting()->Params().type, CutType_Image); // whatever the document says
    for (const CutSetting* setting : layerSettings())
        EXPECT_EQ(setting->priority, -1);
}

// The whole document as a save writes it, for a record whose every stored
// value, layer kind and list is filled: byte for byte the kept file, so a
// change to how the writer builds the document cannot change what it writes.
TEST_F(PreferencesJson, AFullSetIsWrittenAsTheKeptDocument)
{
    changeEveryStoredField(*prefs);
    SubLayer every;
    changeEveryField(every, false);
    SubLayer second = every;
    second.subname = QStringLiteral("second");
    layerSettings()[2]->subLayers = {every, second};
    layerSettings()[2]->name = QStringLiteral("Acrylic");
    layerSettings()[2]->priority = 3;
    layerSettings()[7]->Params().speed = 42.0f;
    imageLayerSettings()[5]->Params() = every;
    imageLayerSettings()[5]->ditherMode = 1;
    layerSettings()[30]->priority = 2;
    defaultCutSetting()->Params().maxPower = 33.0f;
    defaultImageSetting()->Params().maxPower = 44.0f;
    auto* device = new UserDevice;
    device->Name = QStringLiteral("GRBL");
    device->DisplayName = QStringLiteral("Laser");
    device->GUID = QStringLiteral("FixedId");
    prefs->DeviceList.append(device);

    QFile kept(testpaths::testData(QStringLiteral("preferences/full-set.json")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray expected = kept.readAll();
    EXPECT_EQ(preferencesDocumentText(*prefs), expected);
    EXPECT_EQ(QJsonDocument(prefs->toJson()).toJson(QJsonDocument::Indented), expected);
}

namespace {

// Strings the document writer must escape or encode as the toolkit does.
QString awkwardString(QRandomGenerator& random)
{
    static const char16_t units[] = {u'a', u'Z', u' ', u'"', u'\\', u'/', 0x00, 0x08, 0x1f, u'\n', 0x7f, 0xe9,
                                     0x7ff, 0x800, 0x4e2d, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0xe000, 0xfffe, 0xffff};
    QString s;
    const int length = int(random.bounded(12));
    for (int i = 0; i < length; ++i)
        s.append(QChar(units[random.bounded(qsizetype(std::size(units)))]));
    return s;
}

float anyFloat(QRandomGenerator& random)
{
    if (random.bounded(2))
        return float(qint32(random.generate())) / 1024.0f;
    const quint32 bits = random.generate();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f; // NaNs, infinities and denormals included
}

QStringList awkwardStrings(QRandomGenerator& random)
{
    QStringList strings;
    for (int i = int(random.bounded(4)); i > 0; --i)
        strings.append(awkwardString(random));
    return strings;
}

// Every stored field, list, font, layer and device given a random value.
void randomise(Preferences& prefs, QRandomGenerator& random)
{
    for (const PreferenceField& field : preferenceFields()) {
        std::visit(
            [&](auto member) {
                auto& value = prefs.*member;
                using T = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    value = random.bounded(2) == 1;
                else if constexpr (std::is_same_v<T, int>)
                    value = int(random.generate());
                else if constexpr (std::is_same_v<T, float>)
                    value = anyFloat(random);
                else
                    value = awkwardString(random);
            },
            field.member);
    }
    prefs.RecentFiles = awkwardStrings(random);
    prefs.RecentTemplates = awkwardStrings(random);
    prefs.MaterialLibraries = awkwardStrings(random);
    prefs.ArtLibraries = awkwardStrings(random);
    prefs.WindowState = QByteArray::number(random.generate64());
    TextFont font;
    font.flags = random.generate();
    font.family = awkwardString(random);
    prefs.FontRecents = {font};
    QJsonObject misc;
    for (int i = int(random.bounded(5)); i > 0; --i)
        misc.insert(awkwardString(random), QJsonArray{double(anyFloat(random)), awkwardString(random)});
    prefs.Misc = misc;
    for (int i = int(random.bounded(6)); i > 0; --i) {
        CutSetting* layer = layerSettings()[random.bounded(layerSettings().size())];
        layer->name = awkwardString(random);
        SubLayer set;
        changeEveryField(set, false);
        set.subname = awkwardString(random);
        set.speed = anyFloat(random);
        layer->subLayers = {layer->Params(), set};
        layer->priority = int(random.bounded(-1, 9));
    }
    imageLayerSettings()[random.bounded(imageLayerSettings().size())]->Params().maxPower = anyFloat(random);
    auto* device = new UserDevice;
    device->Name = QStringLiteral("GRBL");
    device->DisplayName = awkwardString(random);
    prefs.DeviceList.append(device);
}

void expectTheToolkitsText(const Preferences& prefs, const QString& what)
{
    EXPECT_EQ(preferencesDocumentText(prefs), QJsonDocument(prefs.toJson()).toJson(QJsonDocument::Indented))
        << what.toStdString();
}

} // namespace

// The text a save writes is the toolkit's text of the document, for the
// documents the preferences and bundle readers are seeded with, the kept
// files, and records of random values.
TEST_F(PreferencesJson, TheSavedTextIsTheToolkitsTextOfTheDocument)
{
    expectTheToolkitsText(*prefs, u"a fresh record"_s);
    QList<std::pair<QString, QByteArray>> documents;
    QStringList seeded;
    for (const FuzzReader& reader : fuzzReaders()) {
        if (reader.name != u"Preferences" && reader.name != u"Bundle")
            continue;
        seeded.append(reader.name);
        const QList<QByteArray> seeds = reader.seeds();
        for (qsizetype i = 0; i < seeds.size(); ++i)
            documents.append({reader.name + u" seed "_s + QString::number(i), seeds[i]});
    }
    seeded.sort();
    ASSERT_EQ(seeded, (QStringList{u"Bundle"_s, u"Preferences"_s}));
    const QDir kept(testpaths::testData(u"preferences"_s));
    for (const QString& name : kept.entryList(QDir::Files)) {
        QFile file(kept.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        documents.append({name, file.readAll()});
    }
    for (const auto& [what, bytes] : documents) {
        resetLayerTables();
        Preferences record;
        record.fromJson(QJsonDocument::fromJson(bytes).object());
        expectTheToolkitsText(record, what);
    }
    for (quint32 seed = 1; seed <= 40; ++seed) {
        resetLayerTables();
        QRandomGenerator random(seed);
        Preferences record;
        randomise(record, random);
        expectTheToolkitsText(record, u"random record "_s + QString::number(seed));
    }
}
