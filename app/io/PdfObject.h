#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <map>
#include <memory>
#include <vector>

struct PdfDecodeContext;

// The objects of a PDF file as the Illustrator and PDF import reads them.
// Code tells the kinds apart by `type`, never by the run-time class.
// Containers own what they hold; an element or value may be null.
class PDFObject
{
public:
    enum Type : qint32 {
        Bool = 0,
        Int = 1,
        Real = 2,
        String = 3,
        Name = 4,
        Array = 5,
        Dictionary = 6,
        Stream = 7,
        Null = 8,
        Reference = 9,
    };

    virtual ~PDFObject() = default;
    PDFObject(const PDFObject&) = delete;
    PDFObject& operator=(const PDFObject&) = delete;

    const Type type;

protected:
    explicit PDFObject(Type kind) : type(kind) {}
};

class PDFObject_Bool : public PDFObject
{
public:
    explicit PDFObject_Bool(bool v) : PDFObject(Bool), value(v) {}
    bool value;
};

class PDFObject_Int : public PDFObject
{
public:
    explicit PDFObject_Int(qint32 v) : PDFObject(Int), value(v) {}
    qint32 value;
};

class PDFObject_Real : public PDFObject
{
public:
    explicit PDFObject_Real(float v) : PDFObject(Real), value(v) {}
    float value;
};

// Escapes and hexadecimal digits already resolved.
class PDFObject_String : public PDFObject
{
public:
    PDFObject_String() : PDFObject(String) {}
    QByteArray value;
};

// Without the leading slash; "#xx" escapes are kept as written.
class PDFObject_Name : public PDFObject
{
public:
    PDFObject_Name() : PDFObject(Name) {}
    QByteArray value;
};

class PDFObject_Array : public PDFObject
{
public:
    PDFObject_Array() : PDFObject(Array) {}
    std::vector<std::unique_ptr<PDFObject>> items;
};

class PDFObject_Dictionary : public PDFObject
{
public:
    PDFObject_Dictionary() : PDFObject(Dictionary) {}

    // The value under key (null when absent or stored as null).
    PDFObject* value(const QByteArray& key) const;
    bool contains(const QByteArray& key) const { return entries.count(key) != 0; }
    // Stores the value, destroying one stored under the key before.
    void set(const QByteArray& key, std::unique_ptr<PDFObject> value);
    // The value under key is a name equal to `name`, byte for byte.
    bool hasName(const QByteArray& key, const QByteArray& name) const;

    std::map<QByteArray, std::unique_ptr<PDFObject>> entries; // byte-wise key order
};

// A stream's data is replaced by its decoded form right after parsing.
class PDFObject_Stream : public PDFObject
{
public:
    explicit PDFObject_Stream(std::unique_ptr<PDFObject_Dictionary> streamDict)
        : PDFObject(Stream), dict(std::move(streamDict))
    {
    }

    // Applies the filters the dictionary names (PdfStreamFilters.cpp); true
    // when each succeeded or there was nothing to do. Once true, later calls
    // do nothing.
    bool decode(PdfDecodeContext& context);

    std::unique_ptr<PDFObject_Dictionary> dict;
    QByteArray data;
    bool decoded = false;
};

class PDFObject_Null : public PDFObject
{
public:
    PDFObject_Null() : PDFObject(Null) {}
};

class PDFObject_Reference : public PDFObject
{
public:
    PDFObject_Reference(qint32 objectNumber, qint32 objectGeneration)
        : PDFObject(Reference), number(objectNumber), generation(objectGeneration)
    {
    }
    qint32 number;
    qint32 generation;
};

// The number held by an integer or real object, for boxes and matrices.
bool pdfNumberValue(const PDFObject* object, float& value);
