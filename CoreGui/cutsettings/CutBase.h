#pragma once

class QJsonObject;
class QXmlStreamWriter;

// The abstract base of cut settings: their persistent forms, the type queries
// and the speed.
class CutBase
{
public:
    virtual ~CutBase() = default;

    // Fills the object with the setting's JSON form; withHidden asks for the
    // layer's real hidden state.
    virtual void WriteJson(QJsonObject& object, bool withHidden) const = 0;
    // Writes the content of the element that the caller opened.
    virtual void WriteXml(QXmlStreamWriter& writer) const = 0;

    virtual bool IsTool() const { return false; }
    virtual bool HasFill() const { return false; }
    virtual bool HasScan() const { return false; }
    virtual bool HasOffsetFill() const { return false; }
    virtual bool HasLine() const { return false; }
    virtual bool IsImage() const { return false; }

    virtual float Speed() const = 0;
};
