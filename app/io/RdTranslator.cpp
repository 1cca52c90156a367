#include "io/RdTranslator.h"

#include "prefs/Preferences.h"
#include "cutsettings/LayerColorMatch.h"
#include "cutsettings/LayerTables.h"
#include "laser/dsp/RdByteReader.h"
#include "laser/dsp/RuidaCodec.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <limits>

namespace {

// Command bytes of the stream (top bit set; parameters follow below 0x80).
enum RdCommand : quint8 {
    MoveAbsolute = 0x88,
    MoveRelative = 0x89,
    MoveRelativeX = 0x8A,
    MoveRelativeY = 0x8B,
    CutAbsolute = 0xA8,
    CutRelative = 0xA9,
    CutRelativeX = 0xAA,
    CutRelativeY = 0xAB,
    LayerCommand = 0xCA,
    JobStart = 0xD8, // the first command of every job file
};

// Second bytes of the layer command.
enum RdLayerCommand : quint8 {
    SelectLayer = 0x02,
    LayerColour = 0x06,
};

constexpr float micrometresPerMm = 1000.0f;

LayerColorTolerance colourTolerance(const Preferences* prefs)
{
    return prefs && prefs->LooseColorMatch ? LayerColorTolerance::Loose : LayerColorTolerance::Strict;
}

} // namespace

Shape* RDTranslator::Import(const char* data, qint64 size)
{
    if (!data || size <= 0)
        return nullptr;
    const int length = int(qMin<qint64>(size, std::numeric_limits<int>::max()));
    const auto* scrambled = reinterpret_cast<const quint8*>(data);
    RuidaCodec codec;
    codec.detectMagic(scrambled[0], JobStart);
    QByteArray plain(length, '\0');
    for (int i = 0; i < length; ++i)
        plain[i] = char(codec.decodeByte(scrambled[i]));
    RdByteReader reader(reinterpret_cast<const quint8*>(plain.constData()), length);

    layerColors.clear();
    layerNumber = 255;
    headX = headY = 0;
    shapesMade = 0;
    group = new GroupShape;
    currentPath = PathGeometry();
    currentPathLayer = layerSettingAt(0, false);
    while (!reader.atEnd()) {
        readCommand(reader.readByte(), reader);
        while (!reader.atEnd() && reader.peek(0) < 0x80)
            reader.readByte(); // the rest of the command's parameters
    }
    endPath();

    GroupShape* result = group;
    group = nullptr;
    if (!result->children.head) {
        delete result;
        return nullptr;
    }
    result->MarkDirty();
    result->OnChanged();
    return result;
}

void RDTranslator::readCommand(quint8 command, RdByteReader& reader)
{
    switch (command) {
    case MoveAbsolute:
    case CutAbsolute:
        headX = reader.readAbsolute();
        headY = reader.readAbsolute();
        break;
    case MoveRelative:
    case CutRelative:
        headX += reader.readRelative();
        headY += reader.readRelative();
        break;
    case MoveRelativeX:
    case CutRelativeX:
        headX += reader.readRelative();
        break;
    case MoveRelativeY:
    case CutRelativeY:
        headY += reader.readRelative();
        break;
    case LayerCommand:
        if (reader.peek(0) == LayerColour) {
            reader.readByte();
            const quint8 layer = reader.readByte();
            layerColors.insert(layer, quint32(reader.readAbsolute()));
        } else if (reader.peek(0) == SelectLayer) {
            reader.readByte();
            layerNumber = reader.readByte();
        }
        return;
    default:
        return;
    }
    if (command >= MoveAbsolute && command <= MoveRelativeY)
        travel();
    else
        cut();
}

Point2 RDTranslator::headMillimetres() const
{
    return {float(headX) / micrometresPerMm, float(headY) / micrometresPerMm};
}

void RDTranslator::travel()
{
    startPath(layerNumber);
    currentPath.verts.append(PathVert(headMillimetres()));
}

void RDTranslator::cut()
{
    if (currentPath.verts.isEmpty())
        currentPath.verts.append(PathVert(Point2(0.0f, 0.0f)));
    currentPath.verts.append(PathVert(headMillimetres()));
    const qint32 end = qint32(currentPath.verts.size()) - 1;
    currentPath.prims.append(PathPrim(PathPrim::Line, end - 1, end));
}

void RDTranslator::startPath(quint8 layer)
{
    endPath();
    int index = 0;
    const auto colour = layerColors.constFind(layer);
    if (colour != layerColors.cend()) {
        const quint32 rgb = *colour;
        index = nearestLayerColor(QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)), true,
                                  colourTolerance(prefs));
    }
    currentPathLayer = layerSettingAt(index, false); // -1, no colour near enough: entry 0
}

void RDTranslator::endPath()
{
    PathGeometry done = std::move(currentPath);
    currentPath = PathGeometry();
    if (done.prims.isEmpty() || ++shapesMade > limits.maxShapes)
        return;
    auto* path = new PathShape;
    path->setGeometry(std::move(done), true);
    path->cutSetting = currentPathLayer;
    group->AddChild(path, false);
}
