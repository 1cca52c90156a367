#pragma once

#include "io/PdfObject.h"

#include <QByteArray>

#include <map>
#include <memory>

// The numbered ("indirect") objects of one PDF file, by object number, and
// the lookups over them: dictionary entries through one level of reference,
// the catalog and the pages. It owns its objects. A later object of the same
// number replaces an earlier one, so an incremental update's definitions win.
// Lookups never insert.
class PdfObjectTable
{
public:
    PDFObject* find(qint32 number) const;
    void store(qint32 number, std::unique_ptr<PDFObject> object);
    void clear() { objects.clear(); }
    bool isEmpty() const { return objects.empty(); }
    qsizetype size() const { return qsizetype(objects.size()); }

    // The entry under key when it (or the object it refers to) has the type.
    PDFObject* getDictEntry(const PDFObject_Dictionary* dict, const QByteArray& key, PDFObject::Type type) const;
    // The lowest-numbered dictionary (streams left out) whose entry under key is that name.
    PDFObject_Dictionary* findObjectWithName(const QByteArray& key, const QByteArray& name) const;
    // The /Type /Catalog dictionary, else object 1 when it is a dictionary.
    PDFObject_Dictionary* findCatalog() const;
    // Counts the /Type /Page leaves below node, depth first, until the one of
    // the zero-based index, which goes to page. A node met twice and nodes
    // deeper than the page-tree limit are not walked (a Kids loop ends).
    qint32 findPage(const PDFObject_Dictionary* node, qint32 index, PDFObject_Dictionary*& page) const;
    // Appends a stream's (decoded) data, through one level of reference;
    // false for anything else and for Illustrator's compressed private data.
    bool appendStreamData(const PDFObject* object, QByteArray& buffer) const;
    // The object a reference names (null when missing), or the object itself.
    PDFObject* resolve(PDFObject* object) const;

    // Every object, by number.
    const std::map<qint32, std::unique_ptr<PDFObject>>& all() const { return objects; }

    int maxPageTreeDepth = 64;

private:
    std::map<qint32, std::unique_ptr<PDFObject>> objects;
};
