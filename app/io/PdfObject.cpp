#include "io/PdfObject.h"

PDFObject* PDFObject_Dictionary::value(const QByteArray& key) const
{
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : it->second.get();
}

void PDFObject_Dictionary::set(const QByteArray& key, std::unique_ptr<PDFObject> value)
{
    entries[key] = std::move(value);
}

bool PDFObject_Dictionary::hasName(const QByteArray& key, const QByteArray& name) const
{
    const PDFObject* entry = value(key);
    return entry && entry->type == Name && static_cast<const PDFObject_Name*>(entry)->value == name;
}

bool pdfNumberValue(const PDFObject* object, float& value)
{
    if (!object)
        return false;
    if (object->type == PDFObject::Int) {
        value = float(static_cast<const PDFObject_Int*>(object)->value);
        return true;
    }
    if (object->type == PDFObject::Real) {
        value = static_cast<const PDFObject_Real*>(object)->value;
        return true;
    }
    return false;
}
