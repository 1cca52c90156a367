#include "laser/dsp/RuidaModels.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<quint16, RuidaModel>, 25> kHardwareIds{{
    {0x2200, RuidaModel::RDLC220},        {0x3200, RuidaModel::RDLC320},
    {0xF239, RuidaModel::RDLC320},        {0x0DC6, RuidaModel::RDLC420},
    {0x6300, RuidaModel::RDC6332G},       {0x6302, RuidaModel::RDC6332G},
    {0x630A, RuidaModel::RDC6332M},       {0x6500, RuidaModel::RDC644XG},
    {0x6510, RuidaModel::RDC644XS},       {0x6511, RuidaModel::RDC644XS},
    {0x6514, RuidaModel::R5_DSP},         {0x6517, RuidaModel::RDC644XG_LY},
    {0x6528, RuidaModel::RDC644XG_LY_1Gb}, {0x6529, RuidaModel::RDC644XG_Korun},
    {0x6530, RuidaModel::RDV644XG},       {0x6533, RuidaModel::RDV644XG},
    {0x6710, RuidaModel::RDC658XG},       {0x7000, RuidaModel::RDC5121},
    {0x7205, RuidaModel::RDC6445G_AEON},  {0x7210, RuidaModel::RDC6445G},
    {0x7240, RuidaModel::RDC6640_YCloud}, {0x7710, RuidaModel::KT332N},
    {0x7910, RuidaModel::RDC6445S},       {0x7E10, RuidaModel::RDC6445H},
    {0x9010, RuidaModel::RDC8445S},
}};

struct ModelTexts {
    const char* found; // null: reported as an empty text
    const char* shortName;
};

// By model number.
constexpr std::array<ModelTexts, 21> kModelTexts{{
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDLC220"), "RDLC220"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDLC320"), "RDLC320-A"},
    {nullptr, "unrecognized"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6332G"), "6332G"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6332M"), "6332M"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC644XG"), "644XG"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found Skarvo RDC644XG-LY"), "644XG"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found Skarvo RDC644XG-LY-1Gb"), "644XG1G"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC644XS"), "644XS"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDV644XG"), "644XG-V"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found R5-DSP (RDC644XG)"), "R5-DSP"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC658XG"), "658XG"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC5121"), "RDC5121"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6445G"), "6445G"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6640_Y-Cloud"), "6640_Y-Cloud"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6445S"), "6445S"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6445H"), "6445H"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found KT332N"), "KT332N"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC6445G-AEON"), "6445G-AEON"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found RDC8445S"), "8445S"},
    {QT_TRANSLATE_NOOP("RuidaProtocol", "Found Skarvo RDC644XG-Korun"), "644XGKORUN"},
}};

constexpr quint8 kVoccellMagic = 0x22;

bool isOneOf(int model, std::initializer_list<RuidaModel> models)
{
    return std::any_of(models.begin(), models.end(), [model](RuidaModel m) { return int(m) == model; });
}

} // namespace

RuidaModel ruidaModelForHardwareId(qint32 hardwareId, bool* known)
{
    const quint16 high = quint16((hardwareId >> 16) & 0xFFFF);
    const auto entry = std::find_if(kHardwareIds.begin(), kHardwareIds.end(),
                                    [high](const auto& row) { return row.first == high; });
    if (known)
        *known = entry != kHardwareIds.end();
    return entry != kHardwareIds.end() ? entry->second : RuidaModel::RDC644XG;
}

QString ruidaFoundText(int model, quint8 magic)
{
    if (model == int(RuidaModel::RDLC220) && magic == kVoccellMagic)
        return QCoreApplication::translate("RuidaProtocol", "Found Voccell DLS (RDLC220)");
    if (model < 0 || model >= int(kModelTexts.size()) || !kModelTexts[size_t(model)].found)
        return {};
    return QCoreApplication::translate("RuidaProtocol", kModelTexts[size_t(model)].found);
}

QString ruidaShortName(int model)
{
    if (model < 0 || model >= int(kModelTexts.size()))
        return QStringLiteral("unrecognized");
    return QString::fromLatin1(kModelTexts[size_t(model)].shortName);
}

int ruidaLaserCount(int model)
{
    if (model > int(RuidaModel::RDC644XG_Korun) ||
        isOneOf(model, {RuidaModel::RDLC420, RuidaModel::RDC5121, RuidaModel::RDC6640_YCloud, RuidaModel::KT332N}))
        return 1;
    return model == int(RuidaModel::RDC658XG) ? 6 : 2;
}

bool ruidaIsRdcClass(int model)
{
    return model >= int(RuidaModel::RDC6332G) && model <= int(RuidaModel::RDC644XG_Korun);
}

bool ruidaIsRdcNewClass(int model)
{
    return isOneOf(model, {RuidaModel::RDC644XG_LY, RuidaModel::RDC644XG_LY_1Gb, RuidaModel::RDC658XG,
                           RuidaModel::RDC6445G, RuidaModel::RDC6640_YCloud, RuidaModel::RDC6445S,
                           RuidaModel::RDC6445H, RuidaModel::RDC6445G_AEON, RuidaModel::RDC8445S,
                           RuidaModel::RDC644XG_Korun});
}

bool ruidaIsURotaryModel(int model)
{
    return isOneOf(model, {RuidaModel::RDC644XG_LY, RuidaModel::RDC644XG_LY_1Gb, RuidaModel::RDC644XG_Korun});
}

const QStringList& ruidaControllerNames()
{
    static const QStringList names = [] {
        QStringList list{"Auto", "RDC6442G", "RDC6442S", "RDC6442G-LY", "RDC6442G-LY-1G", "RDC6442G-LY-KORUN",
                         "RDC6332G", "RDV6332G", "RDV6332M", "RDLC220", "RDLC320", "RDLC420", "R5-DSP",
                         "RDC5121", "KT332N", "RDC6445G", "RDC6640_Y-Cloud", "RDC6445S", "RDC6445H",
                         "RDC6445G-AHHS", "RDC8445S"};
        std::sort(list.begin(), list.end());
        return list;
    }();
    return names;
}
