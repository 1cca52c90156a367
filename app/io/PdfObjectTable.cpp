#include "io/PdfObjectTable.h"

#include "base/DebugLogFlag.h"

#include <QDebug>
#include <QSet>

namespace {

// The dictionary of a page-tree node: a dictionary, or a stream's dictionary.
const PDFObject_Dictionary* nodeDictionary(const PDFObject* object)
{
    if (!object)
        return nullptr;
    if (object->type == PDFObject::Dictionary)
        return static_cast<const PDFObject_Dictionary*>(object);
    if (object->type == PDFObject::Stream)
        return static_cast<const PDFObject_Stream*>(object)->dict.get();
    return nullptr;
}

struct PageWalk {
    const PdfObjectTable& table;
    QSet<const PDFObject_Dictionary*> visited;

    qint32 walk(const PDFObject_Dictionary* node, qint32 index, PDFObject_Dictionary*& page, int depth, bool& found)
    {
        if (depth > table.maxPageTreeDepth || visited.contains(node))
            return 0;
        visited.insert(node);
        const auto* kids = static_cast<const PDFObject_Array*>(table.getDictEntry(node, "Kids", PDFObject::Array));
        if (!kids)
            return 0;
        qint32 sum = 0;
        for (const auto& item : kids->items) {
            const PDFObject_Dictionary* kid = nodeDictionary(table.resolve(item.get()));
            if (!kid)
                continue;
            sum += walk(kid, index - sum, page, depth + 1, found);
            if (found)
                return sum;
            if (kid->hasName("Type", "Page")) {
                if (sum == index) {
                    page = const_cast<PDFObject_Dictionary*>(kid);
                    found = true;
                    return sum;
                }
                ++sum;
            }
        }
        return sum;
    }
};

} // namespace

PDFObject* PdfObjectTable::find(qint32 number) const
{
    const auto it = objects.find(number);
    return it == objects.end() ? nullptr : it->second.get();
}

void PdfObjectTable::store(qint32 number, std::unique_ptr<PDFObject> object)
{
    objects[number] = std::move(object);
}

PDFObject* PdfObjectTable::resolve(PDFObject* object) const
{
    if (object && object->type == PDFObject::Reference)
        return find(static_cast<PDFObject_Reference*>(object)->number);
    return object;
}

PDFObject* PdfObjectTable::getDictEntry(const PDFObject_Dictionary* dict, const QByteArray& key,
                                        PDFObject::Type type) const
{
    PDFObject* entry = dict ? dict->value(key) : nullptr;
    if (!entry)
        return nullptr;
    if (entry->type == PDFObject::Reference) {
        const qint32 number = static_cast<PDFObject_Reference*>(entry)->number;
        if (objects.count(number) == 0) {
            if (debugLogFlag())
                qDebug().noquote() << "PDF dict can't find reference" << number << "looking for" << key;
            return nullptr;
        }
        entry = find(number);
        if (!entry)
            return nullptr;
    }
    return entry->type == type ? entry : nullptr;
}

PDFObject_Dictionary* PdfObjectTable::findObjectWithName(const QByteArray& key, const QByteArray& name) const
{
    for (const auto& [number, object] : objects) {
        if (object && object->type == PDFObject::Dictionary) {
            auto* dict = static_cast<PDFObject_Dictionary*>(object.get());
            if (dict->hasName(key, name))
                return dict;
        }
    }
    return nullptr;
}

PDFObject_Dictionary* PdfObjectTable::findCatalog() const
{
    if (PDFObject_Dictionary* catalog = findObjectWithName("Type", "Catalog"))
        return catalog;
    PDFObject* first = find(1);
    return first && first->type == PDFObject::Dictionary ? static_cast<PDFObject_Dictionary*>(first) : nullptr;
}

qint32 PdfObjectTable::findPage(const PDFObject_Dictionary* node, qint32 index, PDFObject_Dictionary*& page) const
{
    if (!node)
        return 0;
    PageWalk walk{*this, {}};
    bool found = false;
    return walk.walk(node, index, page, 0, found);
}

bool PdfObjectTable::appendStreamData(const PDFObject* object, QByteArray& buffer) const
{
    if (!object)
        return false;
    if (object->type == PDFObject::Reference) {
        const qint32 number = static_cast<const PDFObject_Reference*>(object)->number;
        if (objects.count(number) == 0) {
            if (debugLogFlag())
                qDebug().noquote() << "Referenced stream object not found:" << number;
            return false;
        }
        object = find(number);
        if (!object)
            return false;
    }
    if (object->type != PDFObject::Stream)
        return false;
    const auto* stream = static_cast<const PDFObject_Stream*>(object);
    if (stream->data.startsWith("AI12_CompressedData")) {
        if (debugLogFlag())
            qDebug().noquote() << "AI12_CompressedData found";
        return false;
    }
    buffer.append(stream->data);
    return true;
}
