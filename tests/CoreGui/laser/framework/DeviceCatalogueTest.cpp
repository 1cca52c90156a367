#include "laser/framework/DeviceCatalogue.h"

#include "laser/framework/ProtocolDescriptor.h"
#include "laser/transport/ConnectionKindNames.h"

#include <gtest/gtest.h>

namespace {
DeviceTemplate vendor(const QString& name, const QString& kind, const QList<std::pair<QString, QString>>& models = {})
{
    DeviceTemplate made;
    made.valid = true;
    made.name = name;
    if (!kind.isEmpty())
        made.profile.insert("Name", kind);
    for (const auto& [modelName, modelKind] : models) {
        DeviceModelTemplate model;
        model.valid = true;
        model.name = modelName;
        if (!modelKind.isEmpty())
            model.profile.insert("Name", modelKind);
        made.models.insert(modelName, model);
    }
    return made;
}
} // namespace

TEST(DeviceCatalogue, EmptyCatalogueResolvesKindsByRegistryName)
{
    const DeviceCatalogue catalogue(connectionKindNames());
    bool found = true;
    EXPECT_FALSE(catalogue.vendorTemplate("GRBL", &found).valid);
    EXPECT_FALSE(found);

    DeviceTemplate tmpl;
    tmpl.valid = true;
    DeviceModelTemplate model;
    model.name = "untouched";
    EXPECT_TRUE(catalogue.lookUp("GRBL", tmpl, model));
    EXPECT_FALSE(tmpl.valid);
    EXPECT_FALSE(catalogue.lookUp("GRBL/Model", tmpl, model));
    EXPECT_EQ(model.name, "untouched");

    for (const char* kind : {"GRBL", "Marlin", "Smoothieware", "Custom GCode", "No Machine"})
        EXPECT_EQ(catalogue.descriptorForPath(kind), findProtocolDescriptor(kind)) << kind;
    EXPECT_EQ(catalogue.descriptorForPath("grbl"), nullptr) << "names compare exactly";
    EXPECT_EQ(catalogue.descriptorForPath(""), nullptr);

    DeviceEntry entry;
    entry.name = "GRBL";
    entry.path = "kept";
    entry.vendor = "v";
    entry.model = "m";
    catalogue.findPathByName(entry);
    EXPECT_EQ(entry.path, "kept");
    EXPECT_EQ(entry.vendor, "v");
    EXPECT_EQ(entry.model, "m");
}

TEST(DeviceCatalogue, TemplatesNameTheKindAndTheLaterVendorWins)
{
    DeviceCatalogue catalogue(connectionKindNames());
    catalogue.addVendor(vendor("Acme", "GRBL", {{"Big", "Marlin"}, {"Plain", ""}}));
    catalogue.addVendor(vendor("Nameless", ""));
    catalogue.addVendor(vendor("Zeta", "", {{"Z1", "Marlin"}}));

    EXPECT_EQ(catalogue.descriptorForPath("Acme"), findProtocolDescriptor("GRBL"));
    EXPECT_EQ(catalogue.descriptorForPath("Acme/Big"), findProtocolDescriptor("Marlin"));
    EXPECT_EQ(catalogue.descriptorForPath("Acme/Plain"), findProtocolDescriptor("GRBL")) << "falls back to the vendor";
    EXPECT_EQ(catalogue.descriptorForPath("Nameless"), nullptr) << "the path itself is no kind";
    EXPECT_EQ(catalogue.descriptorForPath("Acme/Missing"), findProtocolDescriptor("Acme/Missing"));

    DeviceEntry entry;
    entry.name = "Marlin";
    catalogue.findPathByName(entry);
    EXPECT_EQ(entry.path, "Zeta/Z1") << "the last match in vendor order wins";
    EXPECT_EQ(entry.vendor, "Zeta");
    EXPECT_EQ(entry.model, "Z1");

    entry = {};
    entry.name = "GRBL";
    catalogue.findPathByName(entry);
    EXPECT_EQ(entry.path, "GRBL");
    EXPECT_EQ(entry.vendor, "GRBL");
}

TEST(DeviceEntry, SplitPath)
{
    struct Case {
        const char* path;
        const char* vendor;
        const char* model;
    } cases[] = {
        {"Acme", "Acme", "old"},       // no "/": the model is kept
        {"Acme/Big/Extra", "Acme", "Big"},
        {"Acme//Big", "Acme", ""},
        {"", "", "old"},
        {"/Big", "", "Big"},
    };
    for (const auto& c : cases) {
        DeviceEntry entry;
        entry.vendor = "stale";
        entry.model = "old";
        entry.path = c.path;
        entry.splitPath();
        EXPECT_EQ(entry.vendor, c.vendor) << c.path;
        EXPECT_EQ(entry.model, c.model) << c.path;
    }
}

TEST(DeviceCatalogue, DeviceAndEntryRoundTrip)
{
    DeviceCatalogue catalogue(connectionKindNames());
    UserDevice device;
    device.Name = "GRBL";
    device.ProfilePath = "Acme/Big";
    device.GUID = "ABCDEFGHIJ";
    device.DisplayName = "Shop";
    device.ConnectionKind = 3;
    device.Info = "127.0.0.1";
    device.Width = 600.0f;
    device.Height = 400.0f;
    device.MirrorY = true;
    device.HomeOnStartup = false;
    device.Settings = {{"Units", 3}, {"BaudRate", 9600}};
    device.MoveJogDistance = 42.0f; // a field the entry has no place for

    DeviceEntry entry;
    entry.settings = {{"Extra", true}};
    catalogue.entryFromDevice(&device, entry);
    EXPECT_EQ(entry.path, "GRBL") << "the path ends as the kind";
    EXPECT_EQ(entry.vendor, "Acme");
    EXPECT_EQ(entry.model, "Big");
    EXPECT_EQ(entry.guid, "ABCDEFGHIJ");
    EXPECT_EQ(entry.displayName, "Shop");
    EXPECT_EQ(entry.connectionKind, 3);
    EXPECT_EQ(entry.info, "127.0.0.1");
    EXPECT_FLOAT_EQ(entry.width, 600.0f);
    EXPECT_TRUE(entry.mirrorY);
    EXPECT_FALSE(entry.mirrorX);
    EXPECT_FALSE(entry.homeOnStartup);
    EXPECT_EQ(entry.settings, (QJsonObject{{"Units", 3}, {"BaudRate", 9600}, {"Extra", true}}));
    EXPECT_FALSE(entry.profile.isEmpty());

    entry.width = 300.0f;
    entry.settings.insert("BaudRate", 250000);
    UserDevice built;
    ASSERT_TRUE(catalogue.deviceFromEntry(entry, &built, true));
    EXPECT_EQ(built.Name, "GRBL");
    EXPECT_EQ(built.ProfilePath, "GRBL");
    EXPECT_EQ(built.ProfileVendor, "GRBL");
    EXPECT_EQ(built.GUID, "ABCDEFGHIJ");
    EXPECT_EQ(built.DisplayName, "Shop");
    EXPECT_EQ(built.ConnectionKind, 3);
    EXPECT_EQ(built.Info, "127.0.0.1");
    EXPECT_FLOAT_EQ(built.Width, 300.0f);
    EXPECT_FLOAT_EQ(built.Height, 400.0f);
    EXPECT_FLOAT_EQ(built.MoveJogDistance, 42.0f) << "the loaded record is kept";
    EXPECT_EQ(built.Settings.value("BaudRate").toInt(), 250000);
    EXPECT_EQ(built.Settings.value("Units").toInt(), 3);

    EXPECT_FALSE(catalogue.deviceFromEntry(entry, nullptr, true));
    DeviceEntry untouched = entry;
    catalogue.entryFromDevice(nullptr, untouched);
    EXPECT_EQ(untouched.path, entry.path);
}

TEST(DeviceCatalogue, EmptyTextsKeepTheRecordsAndTemplatesApplyInOrder)
{
    DeviceCatalogue catalogue(connectionKindNames());
    DeviceTemplate acme = vendor("Acme", "GRBL", {{"Big", "Marlin"}});
    acme.profile.insert("Width", 900.0);
    acme.profile.insert("Checklist", "vendor");
    acme.profile.insert("MoveJogDistance", 5.0);
    acme.models["Big"].profile.insert("Checklist", "model");
    catalogue.addVendor(acme);

    DeviceEntry entry;
    entry.path = "Acme/Big";
    entry.name = "Marlin";
    entry.width = 100.0f;
    entry.height = 50.0f;
    UserDevice device;
    device.DisplayName = "Kept";
    device.Info = "10.0.0.2";
    ASSERT_TRUE(catalogue.deviceFromEntry(entry, &device, false));
    EXPECT_EQ(device.DisplayName, "Kept") << "an empty display name keeps the record's";
    EXPECT_EQ(device.Info, "10.0.0.2") << "an empty address keeps the record's";
    EXPECT_TRUE(device.Checklist.isEmpty()) << "templates apply only when asked";

    UserDevice templated;
    ASSERT_TRUE(catalogue.deviceFromEntry(entry, &templated, true));
    EXPECT_EQ(templated.Name, "Marlin") << "the entry's kind is written last";
    EXPECT_EQ(templated.ProfileVendor, "Acme");
    EXPECT_EQ(templated.ProfileModel, "Big");
    EXPECT_FLOAT_EQ(templated.Width, 100.0f) << "the entry's own fields override the templates";
    EXPECT_EQ(templated.Checklist, "model") << "the model's profile is read after the vendor's";
    EXPECT_FLOAT_EQ(templated.MoveJogDistance, 5.0f);
}

TEST(DeviceCatalogue, ApplyTemplatesKeepsTheUserFieldsWhenAsked)
{
    DeviceCatalogue catalogue(connectionKindNames());
    DeviceTemplate acme = vendor("Acme", "GRBL");
    acme.profile = QJsonObject{{"Name", "GRBL"},  {"DisplayName", "Vendor"}, {"Width", 900.0},
                               {"Height", 600.0}, {"MirrorX", true},         {"MirrorY", true},
                               {"Info", "1.2.3.4"}, {"HomeOnStartup", false}, {"Checklist", "vendor"}};
    catalogue.addVendor(acme);
    DeviceModelTemplate unused;

    for (const bool keep : {true, false}) {
        DeviceEntry entry;
        entry.path = "Acme";
        entry.name = "GRBL";
        entry.displayName = "Mine";
        entry.width = 100.0f;
        entry.height = 50.0f;
        entry.info = "10.0.0.2";
        entry.homeOnStartup = true;
        ASSERT_TRUE(catalogue.applyTemplates(entry, acme, unused, keep));
        EXPECT_EQ(entry.displayName, keep ? "Mine" : "Vendor") << keep;
        EXPECT_FLOAT_EQ(entry.width, keep ? 100.0f : 900.0f) << keep;
        EXPECT_FLOAT_EQ(entry.height, keep ? 50.0f : 600.0f) << keep;
        EXPECT_EQ(entry.mirrorX, !keep) << keep;
        EXPECT_EQ(entry.mirrorY, !keep) << keep;
        EXPECT_EQ(entry.info, keep ? "10.0.0.2" : "1.2.3.4") << keep;
        EXPECT_EQ(entry.homeOnStartup, keep) << keep;
        EXPECT_EQ(entry.profile.value("Checklist").toString(), "vendor") << "the template reaches the record";
        EXPECT_EQ(entry.path, "GRBL") << "the entry went through a device";
    }
}
