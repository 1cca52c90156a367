#include "document/TextElementKind.h"

#include "shapes/ArrayParams.h"
#include "shapes/path/PathShape.h"
#include "document/ProjectDocument.h"
#include "base/ProjectLoadWarnings.h"
#include "document/ProjectPreferences.h"
#include "document/ProjectRecordUtils.h"
#include "document/ShapeElementKind.h"
#include "document/ShapeElementReader.h"
#include "document/ShapeElementWriter.h"
#include "shapes/text/TextShape.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Files of older versions laid texts out by the rules of their time.
bool olderThan(const ProjectDocument& doc, const char* version)
{
    return !isVersionAtLeast(doc.AppVersion, QLatin1String(version));
}

// Line spacing of files before 0.9.00 was measured at 72 dpi against the
// screen's; we lay out at a fixed 96 dpi, so the ratio is fixed too.
constexpr float legacyDpiRatio = 72.0f / 96.0f;

TextFont fallbackFont()
{
    const FontRegistry& registry = FontRegistry::instance();
    const QString preferred = projectPreferences().value(QStringLiteral("DefaultFontName")).toString();
    if (!preferred.isEmpty() && registry.hasFont(preferred))
        return registry.findFont(preferred);
    return TextFont::defaultSystemFont();
}

void warnMissingFont(const QString& family)
{
    const QString text = QCoreApplication::translate("Project_Loading",
                                                     "Could not find font '%1' installed on this system.")
                             .arg(family);
    if (!ProjectLoadWarnings::lines().contains(text))
        ProjectLoadWarnings::add(text);
}

class TextKind : public ShapeElementKind
{
public:
    Shape* create() const override { return new TextShape; }

    void readAttributes(ShapeElementReader& r, Shape& s) const override
    {
        auto& text = static_cast<TextShape&>(s);
        if (r.hasAttribute("PathID"))
            r.document.SetUsedShapeId(&text, r.intAttribute("PathID"));
        readFont(r, text);
        text.SetText(r.stringAttribute("Str"));
        r.readFlag("RTL", text.rightToLeft);
        text.height = r.floatAttribute("H");
        text.letterSpacing = r.floatAttribute("LS");
        text.lineSpacing = r.floatAttribute("LnS");
        text.alignH = r.intAttribute("Ah");
        text.alignV = r.intAttribute("Av");
        r.readFlag("Bold", text.bold);
        r.readFlag("Italic", text.italic);
        readVersionedFlag(r, "OldWidth", "1.5.00", text.oldWidth);
        r.readFlag("OldCentering", text.oldCentering);
        if (olderThan(r.document, "2.0.00"))
            text.oldCentering = true;
        if (text.oldCentering)
            text.referenceSize = 100.0f;
        text.weld = r.intAttribute("Weld") != 0;
        readVersionedFlag(r, "BendDistort", "1.3.00", text.bendDistort);
        r.readFlag("ForceCase", text.forceUpperCase);
        if (r.hasAttribute("Eval"))
            text.evalMode = r.intAttribute("Eval");
        if (r.hasAttribute("VariableOffset"))
            text.variableOffset = r.intAttribute("VariableOffset");
        if (r.hasAttribute("Bend")) {
            text.bendEnabled = text.bendActive = r.intAttribute("Bend") != 0;
            text.bendPX = r.floatAttribute("BendPX");
            text.bendPY = r.floatAttribute("BendPY");
        }
        if (r.hasAttribute("MaxWidth"))
            text.maxWidth = r.floatAttribute("MaxWidth");
        r.readFlag("SqueezeText", text.squeeze);
        r.readFlag("IgnoreEmptyVars", text.ignoreEmptyVars);
    }

    bool readChild(ShapeElementReader& r, Shape& s) const override
    {
        if (r.xml.name() != u"BackupPath")
            return false;
        auto& text = static_cast<TextShape&>(s);
        Shape* read = r.readShape(nullptr);
        if (!read)
            return true;
        if (read->GetType() == ShapeKind::Path) {
            text.backupPath.reset(static_cast<PathShape*>(read));
            if (text.useBackupPath)
                r.document.backupPaths.append(text.backupPath.get());
            return true;
        }
        // Another kind still gives its outline, but is not shared geometry.
        PathShape* outline = read->GetPath();
        text.backupPath.reset(outline ? static_cast<PathShape*>(outline->Clone()) : nullptr);
        delete read;
        return true;
    }

    void complete(ShapeElementReader& r, Shape& s) const override
    {
        auto& text = static_cast<TextShape&>(s);
        ProjectDocument& doc = r.document;
        if (doc.sharingEnabled && text.useBackupPath && text.backupPath)
            doc.RegisterPathGeometry(text.backupPath.get());
        mirrorForDevice(doc, text);
        if (!doc.AppVersion.isEmpty() && legacyDpiRatio != 1.0f && olderThan(doc, "0.9.00"))
            text.lineSpacing = (legacyDpiRatio - 1.0f) * 100.0f + legacyDpiRatio * text.lineSpacing;
    }

    bool leftOut(Shape& s) const override { return static_cast<TextShape&>(s).text.isEmpty(); }

    void writeAttributes(ShapeElementWriter& w, Shape& s) const override
    {
        auto& text = static_cast<TextShape&>(s);
        if ((text.stateFlags & Shape::HasAttachment) && text.attachedPath) {
            const qint32 id = w.document.shapeIds.value(text.attachedPath, -1);
            if (id >= 0)
                w.writeInt("PathID", id);
        }
        writeFont(w, text);
        w.xml.writeAttribute(QStringLiteral("Str"), text.text);
        w.writeFlagIfSet("RTL", text.rightToLeft);
        w.writeFloat("H", text.height);
        w.writeFloat("LS", text.letterSpacing);
        w.writeFloat("LnS", text.lineSpacing);
        w.writeInt("Ah", text.alignH);
        w.writeInt("Av", text.alignV);
        w.writeFlagIfSet("Bold", text.bold);
        w.writeFlagIfSet("Italic", text.italic);
        w.writeFlagIfSet("OldWidth", text.oldWidth);
        w.writeFlagIfSet("OldCentering", text.oldCentering);
        w.writeInt("Weld", text.weld ? 1 : 0);
        w.writeFlagIfSet("BendDistort", text.bendDistort);
        w.writeFlagIfSet("ForceCase", text.forceUpperCase);
        if (text.evalMode != 0)
            w.writeInt("Eval", text.evalMode);
        if (text.variableOffset != 0)
            w.writeInt("VariableOffset", text.variableOffset);
        if (text.bendEnabled) {
            w.writeInt("Bend", 1);
            w.writeFloat("BendPX", text.bendPX, 6);
            w.writeFloat("BendPY", text.bendPY, 6);
        }
        if (text.maxWidth > 0.0f)
            w.writeFloat("MaxWidth", text.maxWidth, 6);
        if (!text.squeeze)
            w.writeInt("SqueezeText", 0);
        w.writeFlagIfSet("IgnoreEmptyVars", text.ignoreEmptyVars);
        w.writeInt("HasBackupPath", 1);
    }

    void writeLeadingChildren(ShapeElementWriter& w, Shape& s) const override
    {
        PathShape* outline = static_cast<TextShape&>(s).GetPath();
        if (!outline)
            return;
        ShapeElementWriter inner(w.document, w.xml, w.formatVersion, false);
        inner.writeShape(*outline, QStringLiteral("BackupPath"));
    }

private:
    static void readVersionedFlag(ShapeElementReader& r, const char* name, const char* since, bool& flag)
    {
        if (r.hasAttribute(name))
            r.readFlag(name, flag);
        else if (olderThan(r.document, since))
            flag = true;
    }

    static void readFont(ShapeElementReader& r, TextShape& text)
    {
        const qint32 flags = r.hasAttribute("FontFlags") ? r.intAttribute("FontFlags") : 0;
        const QString stored = r.stringAttribute("Font");
        const bool named = hasNamedFontFlag(flags);
        const QString family = named ? stored : fontFamilyOfDescription(stored);
        const bool hasBackup = r.hasAttribute("HasBackupPath") && r.intAttribute("HasBackupPath") != 0;
        const FontRegistry& registry = FontRegistry::instance();
        if (registry.hasFont(family)) {
            text.font = named ? registry.findShxFont(family) : registry.findSystemFont(family);
            if (text.font.isNull()) // known only as the other kind
                text.font = registry.findFont(family);
            return;
        }
        warnMissingFont(family);
        if (hasBackup) {
            text.useBackupPath = true;
            text.missingFontName = stored;
            text.missingFontFlags = flags;
        }
        text.font = fallbackFont();
    }

    static void writeFont(ShapeElementWriter& w, const TextShape& text)
    {
        if (text.useBackupPath) {
            w.xml.writeAttribute(QStringLiteral("Font"), text.missingFontName);
            if (hasNamedFontFlag(text.missingFontFlags))
                w.writeInt("FontFlags", text.missingFontFlags);
        } else if (text.font.isShx()) {
            w.writeInt("FontFlags", qint32(text.font.flags));
            w.xml.writeAttribute(QStringLiteral("Font"), text.font.family);
        } else {
            QFont font = text.font.font;
            font.setFamily(text.font.family);
            w.xml.writeAttribute(QStringLiteral("Font"), fontDescription(font));
        }
    }

    // A free text laid out for other device mirroring is flipped back before
    // its file transform; one that follows a path takes the path's place.
    static void mirrorForDevice(const ProjectDocument& doc, TextShape& text)
    {
        if (!doc.hasFileMirror || (text.stateFlags & Shape::HasAttachment) || doc.usedShapeIds.contains(&text))
            return;
        bool deviceX = false;
        bool deviceY = false;
        currentDeviceMirror(deviceX, deviceY);
        const float sx = doc.MirrorX != deviceX ? -1.0f : 1.0f;
        const float sy = doc.MirrorY != deviceY ? -1.0f : 1.0f;
        if (sx == 1.0f && sy == 1.0f)
            return;
        text.SetTransform(XForm(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f) * text.transform);
        if (text.bendEnabled) {
            text.bendPX *= sx;
            text.bendPY *= sy;
        }
    }
};

const TextKind entry;

} // namespace

const ShapeElementKind& textElementKind()
{
    return entry;
}

QString fontFamilyOfDescription(const QString& description)
{
    return description.section(QLatin1Char(','), 0, 0);
}
