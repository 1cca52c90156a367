#include "document/BarCodeElementKind.h"

#include "shapes/BarCodeShape.h"
#include "shapes/BarCodeTypeInfo.h"
#include "shapes/path/PathShape.h"
#include "document/ShapeElementKind.h"
#include "document/ShapeElementReader.h"
#include "document/ShapeElementWriter.h"
#include "base/ShapeXmlNumbers.h"
#include "shapes/text/VariableTextEval.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

constexpr qint32 qrCodeType = 58;

class BarCodeKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new BarCodeShape; }

    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        auto& code = static_cast<BarCodeShape&>(s);
        BarCodeSymbolSettings& symbol = code.symbol;
        symbol.barCodeType = qrCodeType; // "QrCode" and "BarCode" elements start alike
        code.content = r.stringAttribute("Content").toUtf8();
        code.invalidate();
        code.halfWidth = r.floatAttribute("W") / 2.0f;
        code.halfHeight = r.floatAttribute("H") / 2.0f;
        code.textEval = barCodeModeFromFile(r.hasAttribute("VariableTextEval"), r.intAttribute("VariableTextEval"),
                                            r.hasAttribute("Variable"), r.intAttribute("Variable"));
        if (code.textEval != 0 && r.hasAttribute("VariableOffset")) {
            code.variableOffset = r.intAttribute("VariableOffset");
            code.invalidate();
        }
        readInt(r, "BarCodeType", symbol.barCodeType);
        r.readFlag("ShowText", symbol.showText);
        if (r.hasAttribute("ErrorCorrection") && symbol.barCodeType == qrCodeType) {
            bool ok = false;
            const int level = r.stringAttribute("ErrorCorrection").toInt(&ok);
            symbol.option1 = ok ? level + 1 : 1;
        }
        readInt(r, "Option_1", symbol.option1);
        readInt(r, "Option_2", symbol.option2);
        readInt(r, "Option_3", symbol.option3);
        r.readFlag("ProcessControlChars", symbol.processControlChars);
        readInt(r, "InputMode", symbol.inputMode);
    }

    bool readChild(ShapeElementReader& r, Shape& s) const override
    {
        if (r.xml.name() != u"LogoPath")
            return false;
        Shape* read = r.readShape(nullptr);
        if (read && read->GetType() == ShapeKind::Path)
            static_cast<BarCodeShape&>(s).setLogo(static_cast<PathShape*>(read), nullptr);
        else
            delete read;
        return true;
    }

    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        const auto& code = static_cast<BarCodeShape&>(s);
        const BarCodeSymbolSettings& symbol = code.symbol;
        w.writeFloat("W", code.halfWidth * 2.0f);
        w.writeFloat("H", code.halfHeight * 2.0f);
        w.xml.writeAttribute(QStringLiteral("Content"), QString::fromUtf8(code.content));
        if (code.textEval != 0) {
            w.writeInt("VariableTextEval", code.textEval);
            w.writeInt("VariableOffset", code.variableOffset);
        }
        w.writeInt("BarCodeType", symbol.barCodeType);
        const BarCodeTypeInfo info = barCodeTypeInfo(symbol.barCodeType);
        if (info.showsText)
            w.writeInt("ShowText", symbol.showText ? 1 : 0);
        if (info.option1.enabled)
            w.writeInt("Option_1", symbol.option1);
        if (info.option2.enabled)
            w.writeInt("Option_2", symbol.option2);
        if (info.option3.enabled)
            w.writeInt("Option_3", symbol.option3);
        w.writeInt("ProcessControlChars", symbol.processControlChars ? 1 : 0);
        w.writeInt("InputMode", symbol.inputMode);
    }

    void writeLeadingChildren(ShapeElementWriter& w, Shape& s) const override
    {
        if (PathShape* logo = static_cast<BarCodeShape&>(s).logoPath())
            w.writeShape(*logo, QStringLiteral("LogoPath"));
    }

private:
    static void readInt(ShapeElementReader& r, const char* name, qint32& value)
    {
        if (r.hasAttribute(name))
            value = r.intAttribute(name);
    }
};

const BarCodeKind entry;

} // namespace

const ShapeElementKind& barCodeElementKind()
{
    return entry;
}
