#include "FilesFixture.h"

#include "files/FileFilters.h"

namespace {

const QString images = "*.bmp *.jpg *.jpeg *.png *.gif *.tif *.tiff *.tga *.webp";
const QString registryVectors =
    "*.ai *.pdf *.sc *.dxf *.gc *.gcode *.nc *.hpgl *.plt *.rd *.scpro2 *.svg *.qvpj *.qvpj2 *.sorv *.qvt";

} // namespace

TEST(FileFilters, FollowTheRegistry)
{
    EXPECT_EQ(imageFilePatterns(), images);
    EXPECT_EQ(vectorFilePatterns(), registryVectors) << "the two DXF readers' extension once";
    EXPECT_EQ(importFileFilter(), QStringList({"All supported (" + registryVectors + " " + images + ")",
                                               "Image files (" + images + ")", "Vector files (" + registryVectors + ")"}));
    EXPECT_EQ(exportFileFilter(),
              QStringList({"Illustrator Files (*.ai)", "AutoCAD Legacy DXF Files (*.dxf)",
                           "AutoCAD Modern DXF Files (*.dxf)", "SVG Files (*.svg)"}));
}

TEST(FileFilters, ImportAndExportFlagsDecideTheLists)
{
    const ScopedTranslator importOnly("Read Only", {"ro"}, true, false, nullptr);
    const ScopedTranslator both("Both Ways", {"bw", "bw2"}, true, true, nullptr);
    const ScopedTranslator exportOnly("Write Only", {"wo"}, false, true, nullptr);
    EXPECT_TRUE(vectorFilePatterns().endsWith("*.qvt *.ro *.bw *.bw2"));
    const QStringList exports = exportFileFilter();
    EXPECT_EQ(exports.mid(exports.size() - 2), QStringList({"Both Ways Files (*.bw *.bw2)", "Write Only Files (*.wo)"}));
}
