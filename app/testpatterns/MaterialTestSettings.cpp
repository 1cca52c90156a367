#include "testpatterns/MaterialTestSettings.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"

#include <array>
#include <memory>

namespace {

std::array<std::unique_ptr<CutSetting>, 3>& templates()
{
    static std::array<std::unique_ptr<CutSetting>, 3> kept;
    return kept;
}

} // namespace

MaterialTestSettings materialTestSettings()
{
    auto& kept = templates();
    if (!kept[0] || !kept[1] || !kept[2]) {
        // Values and name only: the templates own their layer records, so that
        // they outlive the palette tables (rebuilt by tests, freed at shutdown).
        for (int i = 0; i < 3; ++i) {
            const CutSetting& source = *layerSettingAt(i, false);
            kept[size_t(i)] = std::make_unique<CutSetting>();
            kept[size_t(i)]->CopyFields(source, -1);
            kept[size_t(i)]->name = source.name;
        }
        kept[2]->Params().type = CutType_Cut;
    }
    for (const auto& setting : kept) {
        setting->LinkPath.clear();
        setting->changed = true;
    }
    return {kept[0].get(), kept[1].get(), kept[2].get()};
}

void resetMaterialTestSettings()
{
    for (auto& setting : templates())
        setting.reset();
}
