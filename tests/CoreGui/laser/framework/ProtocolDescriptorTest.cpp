#include "laser/framework/ProtocolDescriptor.h"

#include "laser/framework/Protocol.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <ostream>

namespace {

struct KindRow {
    const char* name;
    const char* category;
    QList<int> connectionKinds;
    const char* driverClass; // null while the family's driver is not built
    const char* deviceName = nullptr; // the driver's GetDeviceName when not the kind's name
};

// Every kind in registration order.
const KindRow kinds[] = {
    {"No Machine", "GCode", {11}, "Protocol_Dummy"},
    {"CanCam", "GCode", {0}, "Protocol_GCode"},
    {"Custom GCode", "GCode", {11, 0, 3}, "Protocol_GCode_Custom"},
    {"Gerbil-STM", "GCode", {0}, "Protocol_GCode"},
    {"GRBL", "GCode", {0, 3}, "Protocol_GCode"},
    {"GRBL-LPC", "GCode", {0, 3}, "Protocol_GCode"},
    {"GRBL-M3 (1.1e or earlier)", "GCode", {0}, "Protocol_GCode"},
    {"LinuxCNC", "GCode", {11}, "Protocol_GCode"},
    {"Marlin", "GCode", {0}, "Protocol_GCode"},
    {"Smoothieware", "GCode", {0}, "Protocol_GCode"},
    {"SnapMaker", "GCode", {0}, "Protocol_GCode"},
    {"KQWFiber", "Galvo", {11}, nullptr},
    {"Cubiio 2", "GCode", {8}, "Protocol_Cubiio"},
    {"Vexlar 1 A3", "GCode", {0}, "Protocol_GCode"},
    {"Vexlar 1 A4", "GCode", {0}, "Protocol_GCode"},
    {"Vexlar 2 / Core", "GCode", {0, 3}, "Protocol_GCode"},
    {"Vexlar Pro", "GCode", {0, 3}, "Protocol_GCode"},
    {"EZCad 3", "Galvo", {6}, "Protocol_EZCad3"},
    {"FabKit", "GCode", {0}, "Protocol_GCode"},
    {"Tanvik", "GCode", {0}, "Protocol_GCode"},
    {"JCZFiber", "Galvo", {6}, "Protocol_JCZFiber"},
    {"Ruida", "DSP", {2, 0, 1, 4, 5}, "Protocol_Ruida"},
    {"ZhiYuan", "DSP", {2}, "Protocol_Ruida", "Ruida"},
    {"TopWisdom", "DSP", {0, 6}, "Protocol_Topwisdom"},
    {"Trocen-AWC", "DSP", {2, 6, 0}, "Protocol_Trocen"},
    {"xTool", "GCode", {0}, "Protocol_XTool"},
};

TEST(ProtocolRegistry, HoldsEveryKindInRegistrationOrder)
{
    QStringList registered;
    for (const ProtocolDescriptor* kind = firstProtocolDescriptor(); kind; kind = kind->nextDescriptor())
        registered << kind->name;
    QStringList expected;
    for (const KindRow& row : kinds)
        expected << QString::fromUtf8(row.name);
    EXPECT_EQ(registered, expected);
}

TEST(ProtocolRegistry, CategoriesAndConnectionKinds)
{
    for (const KindRow& row : kinds) {
        const ProtocolDescriptor* kind = findProtocolDescriptor(QString::fromUtf8(row.name));
        ASSERT_NE(kind, nullptr) << row.name;
        EXPECT_EQ(kind->category(), QString::fromUtf8(row.category)) << row.name;
        EXPECT_EQ(kind->connectionKinds, row.connectionKinds) << row.name;
    }
}

TEST(ProtocolRegistry, CreatesTheDriverOfEveryRegisteredKind)
{
    for (const KindRow& row : kinds) {
        std::unique_ptr<Protocol> driver(createProtocol(QString::fromUtf8(row.name)));
        if (!row.driverClass) {
            EXPECT_EQ(driver, nullptr) << row.name << " has no driver yet";
            continue;
        }
        ASSERT_NE(driver, nullptr) << row.name;
        EXPECT_STREQ(driver->metaObject()->className(), row.driverClass);
        EXPECT_EQ(driver->GetDeviceName(), QString::fromUtf8(row.deviceName ? row.deviceName : row.name));
        // Each call makes a new driver the caller owns.
        std::unique_ptr<Protocol> second(createProtocol(QString::fromUtf8(row.name)));
        EXPECT_NE(second.get(), driver.get());
    }
}

TEST(ProtocolRegistry, NamesMatchExactly)
{
    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("GRBL"))->name, QStringLiteral("GRBL"));
    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("GRBL-M3 (1.1e or earlier)"))->name,
              QStringLiteral("GRBL-M3 (1.1e or earlier)"));
    for (const char* unknown : {"grbl", "GRBL ", "GRBL-M3", "No machine", ""}) {
        EXPECT_EQ(findProtocolDescriptor(QString::fromUtf8(unknown)), nullptr) << unknown;
        EXPECT_EQ(createProtocol(QString::fromUtf8(unknown)), nullptr) << unknown;
    }
}

TEST(ProtocolRegistry, ExperimentalAndDescribedKinds)
{
    for (const KindRow& row : kinds) {
        const ProtocolDescriptor* kind = findProtocolDescriptor(QString::fromUtf8(row.name));
        EXPECT_EQ(kind->isExperimental(), kind->name == QStringLiteral("EZCad 3")) << row.name;
    }
    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("No Machine"))->translatedDescription(),
              QStringLiteral("This is a dummy device type that only lets you work on the design."));
    EXPECT_TRUE(findProtocolDescriptor(QStringLiteral("Marlin"))->description.isEmpty());
    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("Ruida"))->translatedDescription(),
              QStringLiteral("Use this device for Ruida, Drellic LS, Skarvo Zaro, LightObject R5, Voccell DLS, "
                             "Baisheng, etc"));
}

struct RuleCase {
    const char* kind;
    bool userHome;                        // the user's home-on-start-up choice
    bool expectedHome;
    std::optional<bool> expectedEnableZ;  // unset: "EnableZ" stays untouched
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.kind << (c.userHome ? ", home chosen" : ", no home chosen");
}

class KindRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(KindRuleTest, AddingADeviceAppliesItsKindsRules)
{
    const RuleCase& c = GetParam();
    bool home = c.userHome;
    QJsonObject settings;
    findProtocolDescriptor(QString::fromUtf8(c.kind))->applyKindRules(home, settings);
    EXPECT_EQ(home, c.expectedHome);
    if (c.expectedEnableZ)
        EXPECT_EQ(settings.value(QStringLiteral("EnableZ")).toBool(!*c.expectedEnableZ), *c.expectedEnableZ);
    else
        EXPECT_FALSE(settings.contains(QStringLiteral("EnableZ")));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindRuleTest,
    ::testing::Values(RuleCase{"Cubiio 2", false, true, true}, RuleCase{"Marlin", true, false, std::nullopt},
                      RuleCase{"GRBL", false, false, std::nullopt}, RuleCase{"GRBL", true, true, std::nullopt},
                      RuleCase{"No Machine", true, false, std::nullopt}, RuleCase{"Vexlar 1 A3", false, true, false},
                      RuleCase{"Vexlar Pro", true, false, true}, RuleCase{"Tanvik", false, true, std::nullopt}));

TEST(ProtocolKindRules, FinishPositionOnlyForRecordsWithoutOne)
{
    const ProtocolDescriptor* vexlar = findProtocolDescriptor(QStringLiteral("Vexlar 1 A3"));
    bool home = true;
    QJsonObject fresh;
    vexlar->applyKindRules(home, fresh);
    EXPECT_EQ(fresh.value(QStringLiteral("UserFinishX")).toDouble(), 410.0);
    EXPECT_EQ(fresh.value(QStringLiteral("UserFinishY")).toDouble(), 285.0);

    QJsonObject existing{{"UserFinishX", 5.0}, {"UserFinishY", 6.0}};
    vexlar->applyKindRules(home, existing);
    EXPECT_EQ(existing.value(QStringLiteral("UserFinishX")).toDouble(), 5.0);
    EXPECT_EQ(existing.value(QStringLiteral("UserFinishY")).toDouble(), 6.0);
}

TEST(ProtocolKindRules, SizeAndOriginEditing)
{
    struct Row {
        const char* kind;
        bool size;
        bool origin;
    };
    const Row rows[] = {{"GRBL", true, true},          {"Vexlar 2 / Core", false, false}, {"Tanvik", true, false},
                        {"Ruida", true, true},         {"JCZFiber", true, false},         {"Cubiio 2", true, false},
                        {"Vexlar 1 A4", false, false}, {"No Machine", true, true}};
    for (const Row& row : rows) {
        const ProtocolDescriptor* kind = findProtocolDescriptor(QString::fromUtf8(row.kind));
        EXPECT_EQ(ProtocolDescriptor::sizeEditable(kind), row.size) << row.kind;
        EXPECT_EQ(ProtocolDescriptor::originCornerEditable(kind), row.origin) << row.kind;
    }
    EXPECT_FALSE(ProtocolDescriptor::sizeEditable(nullptr));
    EXPECT_FALSE(ProtocolDescriptor::originCornerEditable(nullptr));
}

TEST(ProtocolKindRules, NewDeviceDefaults)
{
    const ProtocolDescriptor* design = findProtocolDescriptor(QStringLiteral("No Machine"));
    EXPECT_EQ(design->defaultWidth, 300.0f);
    EXPECT_EQ(design->defaultHeight, 200.0f);
    EXPECT_FALSE(design->defaultAutoHome);

    const ProtocolDescriptor* tanvik = findProtocolDescriptor(QStringLiteral("Tanvik"));
    EXPECT_TRUE(tanvik->defaultMirrorX && tanvik->defaultMirrorY);
    EXPECT_EQ(tanvik->defaultWidth, 580.0f);

    const ProtocolDescriptor* cubiio = findProtocolDescriptor(QStringLiteral("Cubiio 2"));
    ASSERT_EQ(cubiio->modelPresets.size(), 2);
    EXPECT_EQ(cubiio->modelPresets[1].model, QStringLiteral("Cubiio 2 Plus"));
    EXPECT_EQ(cubiio->modelPresets[1].width, 420.0f);
    EXPECT_EQ(cubiio->modelPresets[1].height, 300.0f);

    const ProtocolDescriptor* vexlar2 = findProtocolDescriptor(QStringLiteral("Vexlar 2 / Core"));
    EXPECT_TRUE(vexlar2->sizeFixed);
    EXPECT_EQ(vexlar2->defaultFinishX, 0.0f);
    EXPECT_EQ(vexlar2->defaultFinishY, 300.0f);
}

} // namespace
