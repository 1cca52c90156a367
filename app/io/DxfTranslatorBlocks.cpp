// Block definitions and the inserts that place them.
#include "io/DxfTranslator.h"

#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr double kDegree = 0.017453292;

enum InsertCode : int {
    BlockName = 2,
    InsertX = 10,
    InsertY = 20,
    ScaleX = 41,
    ScaleY = 42,
    ColumnSpacing = 44,
    RowSpacing = 45,
    Rotation = 50,
    ColumnCount = 70,
    RowCount = 71,
};

} // namespace

void DXFTranslator::beginBlock()
{
    double baseX = 0.0;
    double baseY = 0.0;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        if (code == 2) {
            // A definition left without ENDBLK ends here: nothing may keep
            // pointing into it.
            if (currentBlock)
                discardBlock(std::move(currentBlock));
            currentBlock = std::make_unique<DXFBlock>();
            currentBlock->name = value;
            currentBlock->group = std::make_unique<GroupShape>();
            currentGroup = currentBlock->group.get();
            inBlock = true;
            dxf::debugLine(" ", value);
        } else if (code == 10) {
            dxf::toDouble(value, baseX);
        } else if (code == 20) {
            dxf::toDouble(value, baseY);
        }
    }
    blockBase = mapPoint(baseX, baseY);
}

void DXFTranslator::endBlock()
{
    if (!inBlock || !currentBlock)
        return;
    std::unique_ptr<DXFBlock> block = std::move(currentBlock);
    inBlock = false;
    currentGroup = nullptr;
    // Recorded before an empty block is dropped: a block of SOLIDs alone
    // draws nothing, but an insert of it must still say what it lost.
    if (!block->name.isEmpty())
        blockWarnings.define(block->name, block->warnings, block->inserts);
    if (block->name.isEmpty() || !block->group->children.head) {
        forgetInsertsNamed(block->name);
        discardBlock(std::move(block));
        return;
    }
    block->group->Translate(-blockBase);
    block->shapeCount = block->group->TotalShapeCount();
    std::unique_ptr<DXFBlock>& slot = blocks[block->name];
    // A name defined again replaces the earlier definition.
    if (slot)
        discardBlock(std::move(slot));
    slot = std::move(block);
}

void DXFTranslator::discardBlock(std::unique_ptr<DXFBlock> block)
{
    forgetInsertsInside(block.get());
    for (Shape* shape : block->group->FlattenChildren())
        colorMap.removeShape(shape);
}

void DXFTranslator::forgetInsertsNamed(const QByteArray& name)
{
    const auto list = pendingInserts.find(name);
    if (list == pendingInserts.end())
        return;
    for (const PendingInsert& insert : std::as_const(list->second))
        dropPlaceholder(insert);
    pendingInserts.erase(list);
}

void DXFTranslator::forgetInsertsInside(const DXFBlock* block)
{
    for (auto list = pendingInserts.begin(); list != pendingInserts.end();) {
        list->second.removeIf([block](const PendingInsert& insert) { return insert.parentBlock == block; });
        list = list->second.isEmpty() ? pendingInserts.erase(list) : std::next(list);
    }
}

void DXFTranslator::readInsert()
{
    QByteArray name;
    double x = 0.0, y = 0.0, scaleX = 1.0, scaleY = 1.0, rotation = 0.0, columnSpacing = 0.0, rowSpacing = 0.0;
    int columns = 1, rows = 1;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        switch (code) {
        case BlockName: name = value; break;
        case InsertX: dxf::toDouble(value, x); break;
        case InsertY: dxf::toDouble(value, y); break;
        case ScaleX: dxf::toDouble(value, scaleX); break;
        case ScaleY: dxf::toDouble(value, scaleY); break;
        case Rotation: dxf::toDouble(value, rotation); break;
        case ColumnCount: dxf::toInt(value, columns); break;
        case RowCount: dxf::toInt(value, rows); break;
        case ColumnSpacing: dxf::toDouble(value, columnSpacing); break;
        case RowSpacing: dxf::toDouble(value, rowSpacing); break;
        default: break;
        }
    }
    if (name.isEmpty())
        return;
    dxf::debugLine(" ", name);
    DxfPlacement placement;
    placement.position = mapPoint(x, y);
    placement.scale = Point2(float(scaleX), float(scaleY));
    placement.rotation = float(rotation);
    placement.columns = std::max(columns, 1);
    placement.rows = std::max(rows, 1);
    placement.columnSpacing = mapLength(columnSpacing);
    placement.rowSpacing = mapLength(rowSpacing);

    if (inBlock) {
        currentBlock->references.insert(name);
        currentBlock->inserts.insert(name);
        if (!currentGroup || !allowShapes(1))
            return;
        auto* placeholder = new PathShape;
        placeholder->loadSerial = nextShapeId++;
        currentGroup->AddChild(placeholder, false);
        pendingInserts[name].append({name, placeholder, currentGroup, currentBlock.get(), placement});
        return;
    }
    modelInserts.insert(name);
    const auto block = blocks.find(name);
    if (!currentGroup || block == blocks.end())
        return;
    for (Shape* copy : placeBlockCopies(*block->second, placement)) {
        copy->loadSerial = nextShapeId++;
        if (!ImportLimits::withinReach(copy->Bounds())) {
            for (Shape* leaf : static_cast<GroupShape*>(copy)->FlattenChildren())
                colorMap.removeShape(leaf);
            delete copy;
            continue;
        }
        currentGroup->AddChild(copy, false);
    }
}

QList<Shape*> DXFTranslator::placeBlockCopies(const DXFBlock& block, const DxfPlacement& placement)
{
    // Both factors are at most the limit, so the product cannot overflow.
    const qint64 count = placement.copies();
    const qint64 perCopy = block.shapeCount + 1;
    if (!allowShapes(count > limits.maxShapes ? limits.maxShapes + 1 : count * perCopy))
        return {};
    const double angle = double(placement.rotation) * kDegree;
    const float c = float(std::cos(angle));
    const float s = float(std::sin(angle));
    QList<Shape*> copies;
    for (int row = 0; row < placement.rows; ++row) {
        for (int column = 0; column < placement.columns; ++column) {
            // The array's grid turns with the insert.
            const Point2 cell(float(column) * placement.columnSpacing, float(row) * placement.rowSpacing);
            const Point2 offset = placement.position + Point2(cell.x * c - cell.y * s, cell.x * s + cell.y * c);
            Shape* copy = block.group->Clone();
            XForm transform = copy->transform;
            transform.scale(placement.scale);
            transform.rotate(float(-angle));
            transform.translate(offset);
            copy->SetTransform(transform);
            colorMap.addClone(copy);
            copies.append(copy);
        }
    }
    return copies;
}

void DXFTranslator::resolveBlockInserts()
{
    QList<PendingInsert> unresolved;
    bool progress = true;
    while (!pendingInserts.empty() && progress && !limitReached) {
        progress = false;
        for (auto list = pendingInserts.begin(); list != pendingInserts.end(); ++list) {
            const auto found = blocks.find(list->first);
            if (found == blocks.end() || !found->second->references.isEmpty())
                continue;
            const DXFBlock& block = *found->second;
            const QByteArray name = list->first;
            const QList<PendingInsert> inserts = std::move(list->second);
            pendingInserts.erase(list);
            for (const PendingInsert& insert : inserts) {
                // Nesting deeper than the limit is treated like a circle.
                if (block.depth + 1 > limits.maxNestingDepth) {
                    unresolved.append(insert);
                    dropPlaceholder(insert);
                    continue;
                }
                Shape* after = insert.placeholder;
                const QList<Shape*> copies = placeBlockCopies(block, insert.placement);
                for (Shape* copy : copies) {
                    copy->loadSerial = insert.placeholder->loadSerial;
                    insert.parent->InsertChild(copy, after, false);
                    after = copy;
                }
                insert.parent->RemoveChild(insert.placeholder, true);
                delete insert.placeholder;
                insert.parentBlock->shapeCount += copies.size() * (block.shapeCount + 1) - 1;
                insert.parentBlock->depth = std::max(insert.parentBlock->depth, block.depth + 1);
            }
            for (auto& [other, record] : blocks)
                record->references.remove(name);
            progress = true;
            break;
        }
    }
    for (auto& [name, list] : pendingInserts) {
        for (const PendingInsert& insert : std::as_const(list))
            dropPlaceholder(insert);
        unresolved += list;
    }
    pendingInserts.clear();
    if (unresolved.isEmpty())
        return;
    qDebug() << "Not all block insert references could be fixed - possible circular?";
    for (const PendingInsert& insert : std::as_const(unresolved))
        qDebug().noquote() << "=> " + QString::fromUtf8(insert.blockName);
}

void DXFTranslator::dropPlaceholder(const PendingInsert& insert)
{
    insert.parent->RemoveChild(insert.placeholder, true);
    delete insert.placeholder;
    if (insert.parentBlock)
        --insert.parentBlock->shapeCount;
}

void DXFTranslator::dropPendingInserts()
{
    for (auto& [name, list] : pendingInserts) {
        for (const PendingInsert& insert : std::as_const(list))
            dropPlaceholder(insert);
    }
    pendingInserts.clear();
}
