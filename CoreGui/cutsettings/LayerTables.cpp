#include "cutsettings/LayerTables.h"

#include "cutsettings/CutSetting.h"

namespace {

const QRgb kPaletteColors[layerPaletteSize] = {
    qRgb(0, 0, 0),       qRgb(0, 0, 255),     qRgb(255, 0, 0),     qRgb(0, 224, 0),
    qRgb(208, 208, 0),   qRgb(255, 128, 0),   qRgb(0, 224, 224),   qRgb(255, 0, 255),
    qRgb(180, 180, 180), qRgb(0, 0, 160),     qRgb(160, 0, 0),     qRgb(0, 160, 0),
    qRgb(160, 160, 0),   qRgb(192, 128, 0),   qRgb(0, 160, 255),   qRgb(160, 0, 160),
    qRgb(128, 128, 128), qRgb(125, 135, 185), qRgb(187, 119, 132), qRgb(74, 111, 227),
    qRgb(211, 63, 106),  qRgb(140, 215, 140), qRgb(240, 185, 141), qRgb(246, 196, 225),
    qRgb(250, 158, 212), qRgb(80, 10, 120),   qRgb(180, 90, 0),    qRgb(0, 71, 84),
    qRgb(134, 250, 136), qRgb(255, 219, 102), qRgb(243, 105, 38),  qRgb(12, 150, 217),
};

// The tables' layer names by vector table index: "C00" to "C29", "T1",
// "T2", "VirtArray". Made once; every fresh table shares the strings.
const QString& tableLayerName(int index)
{
    static const QList<QString> names = [] {
        QList<QString> list;
        for (int slot = 0; slot < colourLayerCount; ++slot)
            list.append(QStringLiteral("C%1").arg(slot, 2, 10, QLatin1Char('0')));
        for (int slot = colourLayerCount; slot < layerPaletteSize; ++slot)
            list.append(QStringLiteral("T%1").arg(slot - 29));
        list.append(QStringLiteral("VirtArray"));
        return list;
    }();
    return names[index];
}

// The vector table, the array layer and the image table.
constexpr int tableSettingCount = layerPaletteSize + 1 + colourLayerCount;

// A fresh setting of a table, made in the block.
CutSetting* addTableSetting(std::vector<CutSetting>& block, const QString& name, LayerRecord* record, int type)
{
    CutSetting& setting = block.emplace_back(record, sharedTableSets(type));
    setting.name = name;
    setting.priority = -1;
    if (type == CutType_Tool)
        setting.doOutput = false;
    return &setting;
}

} // namespace

void LayerTables::build()
{
    recordBlock = std::make_unique<LayerRecord[]>(layerPaletteSize);
    colors.reserve(layerPaletteSize);
    for (int slot = 0; slot < layerPaletteSize; ++slot) {
        LayerRecord* record = &recordBlock[size_t(slot)];
        record->index = slot;
        record->color = defaultLayerColor(slot);
        record->kind = slot < colourLayerCount ? LayerRecord::ColourSlot : LayerRecord::ToolSlot;
        colors.append(record);
    }
    // Reserved whole, so that no setting moves once its address is handed out.
    settingBlock.reserve(tableSettingCount);
    vector.reserve(layerPaletteSize + 1);
    image.reserve(colourLayerCount);
    for (int slot = 0; slot < colourLayerCount; ++slot) {
        vector.append(addTableSetting(settingBlock, tableLayerName(slot), colors[slot], CutType_Cut));
        image.append(addTableSetting(settingBlock, tableLayerName(slot), colors[slot], CutType_Image));
    }
    for (int slot = colourLayerCount; slot < layerPaletteSize; ++slot)
        vector.append(addTableSetting(settingBlock, tableLayerName(slot), colors[slot], CutType_Tool));
    arrayRecord.index = -1;
    vector.append(addTableSetting(settingBlock, tableLayerName(layerPaletteSize), &arrayRecord, CutType_Tool));
    Q_ASSERT(settingBlock.size() == size_t(tableSettingCount));
    // The image template's other values (power, dither mode, resolution) are
    // the setting's own defaults.
    defaultVector = new CutSetting;
    defaultImage = new CutSetting;
    defaultImage->Params().type = CutType_Image;
}

const QList<SubLayer>& sharedTableSets(int type)
{
    static const auto setsOf = [](int setType) {
        SubLayer set;
        set.type = setType;
        return QList<SubLayer>{set};
    };
    static const QList<SubLayer> cut = setsOf(CutType_Cut);
    static const QList<SubLayer> image = setsOf(CutType_Image);
    static const QList<SubLayer> tool = setsOf(CutType_Tool);
    return type == CutType_Image ? image : type == CutType_Tool ? tool : cut;
}

QColor defaultLayerColor(int index)
{
    if (index < 0 || index >= layerPaletteSize)
        index = 0;
    return QColor::fromRgb(kPaletteColors[index]);
}

const QList<LayerRecord*>& layerColors()
{
    return layerTables().colors;
}

const QList<CutSetting*>& layerSettings()
{
    return layerTables().vector;
}

const QList<CutSetting*>& imageLayerSettings()
{
    return layerTables().image;
}

CutSetting* layerSettingAt(int index, bool image)
{
    const QList<CutSetting*>& table = image ? imageLayerSettings() : layerSettings();
    return table.value(index, table.first());
}

LayerRecord* layerColorAt(unsigned index)
{
    const QList<LayerRecord*>& colors = layerColors();
    return index < unsigned(colors.size()) ? colors[int(index)] : colors.first();
}

CutSetting* defaultCutSetting()
{
    return layerTables().defaultVector;
}

CutSetting* defaultImageSetting()
{
    return layerTables().defaultImage;
}

LayerTables::LayerTables()
{
    build();
}

LayerTables::~LayerTables()
{
    clear();
}

void LayerTables::clear()
{
    vector.clear();
    image.clear();
    settingBlock = {};
    // The templates may point at a palette record (read from a file), so
    // they go before the records.
    delete defaultVector;
    delete defaultImage;
    defaultVector = defaultImage = nullptr;
    colors.clear();
    recordBlock.reset();
}

void LayerTables::reset()
{
    clear();
    arrayRecord = LayerRecord{};
    build();
}

void resetLayerTables()
{
    layerTables().reset();
}

bool hasAutoRotateLayers()
{
    for (const CutSetting* layer : layerSettings())
        if (layer->useCount != 0 && layer->doOutput && layer->HasAutoRotateFill())
            return true;
    return false;
}

bool advanceAutoRotateLayers()
{
    bool advanced = false;
    for (CutSetting* layer : layerSettings())
        if (layer->useCount != 0 && layer->doOutput && layer->AdvanceAutoRotate())
            advanced = true;
    return advanced;
}
