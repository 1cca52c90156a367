#include "document/ProjectFile.h"

#include "AppStartupRecord.h"
#include "shapes/BarCodeShape.h"
#include "shapes/BitmapShape.h"
#include "CorvaneVersion.h"
#include "GlobalStateFixture.h"
#include "CoreGui/image/ImageFixtures.h"
#include "cutsettings/LayerTables.h"
#include "MessageCapture.h"
#include "ScopedCurrent.h"
#include "document/ModelElementKind.h"
#include "shapes/ModelShape.h"
#include "shapes/path/PathShape.h"
#include "document/ProjectDocument.h"
#include "CoreGui/document/ProjectFileFixtures.h"
#include "base/ProjectLoadWarnings.h"
#include "document/ProjectPreferences.h"
#include "document/ShapesBlock.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoAttachment.h"
#include "device/UserDevice.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Text, bitmap, barcode and model shapes through project files and the
// shapes block of the clipboard.

namespace {

const char* testFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const QString family = QStringLiteral("DejaVu Sans");

QByteArray save(ProjectDocument& doc, int version)
{
    return projectfix::save(doc, version);
}

using projectfix::load;
using projectfix::wellFormed;

QByteArray writeBlock(ProjectDocument& doc, const QList<Shape*>& shapes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.WriteShapes(buffer, shapes);
    return buffer.data();
}

bool readBlock(ProjectDocument& doc, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return doc.ReadShapes(buffer, false);
}

QList<Shape*> topLevel(const ProjectDocument& doc)
{
    QList<Shape*> out;
    for (MinNode* n = doc.shapes.head; n; n = n->next)
        out << static_cast<Shape*>(n);
    return out;
}

QString xformText(const XForm& m)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6").arg(m.m11).arg(m.m12).arg(m.m21).arg(m.m22).arg(m.dx).arg(m.dy);
}

// Everything a round trip must keep, one line per shape.
QString describe(Shape* s)
{
    QString line = s->TypeName() + QStringLiteral(" layer=%1 xf=%2").arg(s->LayerRecord() ? s->LayerRecord()->index : -1)
                                       .arg(xformText(s->transform));
    if (auto* t = dynamic_cast<TextShape*>(s)) {
        line += QStringLiteral(" text=%1 font=%2 h=%3 ls=%4 lns=%5 a=%6,%7 b=%8 i=%9")
                    .arg(t->text, t->font.family)
                    .arg(t->height).arg(t->letterSpacing).arg(t->lineSpacing).arg(t->alignH).arg(t->alignV)
                    .arg(t->bold).arg(t->italic);
        line += QStringLiteral(" rtl=%1 ow=%2 oc=%3 ref=%4 weld=%5 bd=%6 fc=%7 eval=%8 off=%9")
                    .arg(t->rightToLeft).arg(t->oldWidth).arg(t->oldCentering).arg(t->referenceSize).arg(t->weld)
                    .arg(t->bendDistort).arg(t->forceUpperCase).arg(t->evalMode).arg(t->variableOffset);
        // The bend point travels only with bending on (the layout moves it otherwise).
        const QString bend = t->bendEnabled ? QStringLiteral("%1,%2").arg(t->bendPX).arg(t->bendPY) : QString();
        line += QStringLiteral(" bend=%1 %2 max=%3 sq=%4 iev=%5 missing=%6/%7/%8")
                    .arg(t->bendEnabled).arg(bend).arg(t->maxWidth).arg(t->squeeze)
                    .arg(t->ignoreEmptyVars).arg(t->useBackupPath).arg(t->missingFontName).arg(t->missingFontFlags);
    }
    if (auto* b = dynamic_cast<BitmapShape*>(s)) {
        line += QStringLiteral(" size=%1,%2 adj=%3,%4,%5,%6,%7,%8 file=%9")
                    .arg(b->halfWidth).arg(b->halfHeight).arg(b->gamma).arg(b->contrast).arg(b->brightness)
                    .arg(b->enhanceAmount).arg(b->enhanceRadius).arg(b->enhanceDenoise).arg(b->fileName);
        line += QStringLiteral(" image=%1x%2 hash=%3")
                    .arg(b->sourceImage.width()).arg(b->sourceImage.height())
                    .arg(b->sourceImage.isNull() ? QString() : ImageCache::HashImage(b->sourceImage));
    }
    if (auto* c = dynamic_cast<BarCodeShape*>(s)) {
        const BarCodeSymbolSettings& y = c->symbol;
        line += QStringLiteral(" content=%1 size=%2,%3 mode=%4 off=%5 type=%6 opt=%7,%8,%9")
                    .arg(QString::fromUtf8(c->content)).arg(c->halfWidth).arg(c->halfHeight).arg(c->textEval)
                    .arg(c->variableOffset).arg(y.barCodeType).arg(y.option1).arg(y.option2).arg(y.option3);
        line += QStringLiteral(" text=%1 ctrl=%2 input=%3 logo=%4").arg(y.showText).arg(y.processControlChars)
                    .arg(y.inputMode).arg(c->logoPath() ? c->logoPath()->verts.size() : -1);
    }
    if (auto* m = dynamic_cast<ModelShape*>(s)) {
        const XForm3d& x = m->Transform3d();
        line += QStringLiteral(" wire=%1 ppmm=%2 x3=%3,%4,%5,%6").arg(m->asWireframe).arg(m->ppmm).arg(x.a11)
                    .arg(x.a23).arg(x.tx).arg(x.tz);
        for (const Point3& v : m->vertices)
            line += QStringLiteral(" v%1,%2,%3").arg(v.x).arg(v.y).arg(v.z);
        for (const ModelFace& f : m->faces) {
            line += QStringLiteral(" f");
            for (qint32 i : f.indices)
                line += QString::number(i) + u'.';
            line += QStringLiteral("n%1,%2,%3").arg(f.normal.x).arg(f.normal.y).arg(f.normal.z);
        }
    }
    return line;
}

std::string describe(const ProjectDocument& doc)
{
    QStringList lines;
    for (Shape* s : topLevel(doc))
        lines << describe(s);
    return lines.join('\n').toStdString();
}

class ProjectFileShapesTest : public GlobalStateFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_GE(QFontDatabase::addApplicationFont(testFontFile), 0); }

    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        resetLayerTables();
        ProjectLoadWarnings::clear();
        setProjectPreferences(nullptr);
        FontRegistry::instance().clearSystemFonts();
        FontRegistry::instance().addFont(TextFont::systemFont(family));
        setImageSharingEnabled(true);
    }
    void TearDown() override
    {
        setImageSharingEnabled(true);
        FontRegistry::instance().clearSystemFonts();
        ProjectLoadWarnings::clear();
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    static TextShape* text(const QString& str)
    {
        auto* t = new TextShape;
        t->font = FontRegistry::instance().findFont(family);
        t->SetText(str);
        t->height = 12.5f;
        t->cutSetting = layerSettingAt(4, false);
        return t;
    }

    static BitmapShape* bitmap(const QByteArray& data)
    {
        auto* b = new BitmapShape;
        EXPECT_TRUE(b->LoadImageData(data, false));
        b->cutSetting = layerSettingAt(2, true);
        b->fileName = QStringLiteral("C:\\images\\logo.png");
        return b;
    }

    static QByteArray png(int seed)
    {
        return imagefix::encode(imagefix::grey(7, 5, [seed](int x, int y) { return (x * 31 + y * 17 + seed) % 256; }),
                                "PNG");
    }

    // One shape of every kind of this file, with values off their defaults.
    static void fill(ProjectDocument& doc)
    {
        TextShape* plain = text(QStringLiteral("Hello <&> \"world\"\nsecond"));
        plain->letterSpacing = 5;
        plain->lineSpacing = -10;
        plain->alignH = 1;
        plain->alignV = 2;
        plain->bold = plain->italic = plain->rightToLeft = plain->forceUpperCase = plain->ignoreEmptyVars = true;
        plain->weld = false;
        plain->bendDistort = true;
        plain->evalMode = 3;
        plain->variableOffset = 7;
        plain->maxWidth = 55.5f;
        plain->squeeze = false;
        plain->SetTransform(XForm(1, 0, 0, 1, 40, 20));
        doc.AddShape(plain, true);
        TextShape* bent = text(QStringLiteral("Bent"));
        bent->bendEnabled = true;
        bent->bendPX = 30;
        bent->bendPY = -4.25f;
        bent->oldWidth = true;
        doc.AddShape(bent, true);

        BitmapShape* image = bitmap(png(1));
        image->gamma = 1.5f;
        image->contrast = 0.25f;
        image->brightness = -0.5f;
        image->enhanceAmount = 3;
        image->enhanceRadius = 4;
        image->enhanceDenoise = 2;
        image->SetTransform(XForm(2, 0, 0, 2, 5, 5));
        doc.AddShape(image, true);

        auto* code = new BarCodeShape;
        code->content = QStringLiteral("Grüße 12").toUtf8();
        code->halfWidth = 15;
        code->halfHeight = 15;
        code->textEval = 3;
        code->variableOffset = 5;
        code->symbol.option1 = 2;
        code->symbol.processControlChars = true;
        code->symbol.inputMode = 1;
        auto* logo = new PathShape;
        logo->verts = PooledVertList({PathVert(Point2{0, 0}), PathVert(Point2{3, 0}), PathVert(Point2{0, 3})});
        logo->prims = PooledPrimList({{0, 0, 1}, {0, 1, 2}, {0, 2, 0}});
        code->setLogo(logo, nullptr);
        code->cutSetting = layerSettingAt(6, false);
        doc.AddShape(code, true);

        auto* model = new ModelShape;
        model->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}, {2, 2, 2}};
        model->faces = {{{0, 1, 2}, {0, 0, 1}}, {{0, 2, 3}, {0, 0, -1}}, {{0, 1, 2, 3}, {0.5f, 0, 0.25f}}};
        model->asWireframe = false;
        model->ppmm = 8;
        model->SetTransform3d(XForm3d(0, 1, 0, -1, 0, 0, 0, 0, 1, 3, 4, 5));
        model->cutSetting = layerSettingAt(7, false);
        doc.AddShape(model, true);
    }
};

} // namespace

TEST_F(ProjectFileShapesTest, EveryKindRoundTripsThroughProjectFilesAndTheClipboard)
{
    for (int version : {0, 1}) {
        SCOPED_TRACE(version);
        ProjectDocument doc;
        const ScopedCurrent<ImageDocument> imageDocument(currentImageDocument, setCurrentImageDocument, &doc);
        fill(doc);
        const QByteArray bytes = save(doc, version);
        EXPECT_TRUE(wellFormed(bytes));

        ProjectDocument back;
        ASSERT_TRUE(load(back, bytes));
        EXPECT_TRUE(ProjectLoadWarnings::lines().isEmpty()) << ProjectLoadWarnings::lines().join('\n').toStdString();
        EXPECT_EQ(describe(back), describe(doc));
        EXPECT_EQ(currentImageDocument(), &doc); // the read put the current image document back

        // Copy: the selection as a shapes block on the clipboard's MIME type.
        QMimeData mime;
        mime.setData(shapeListMimeType, writeBlock(doc, topLevel(doc)));
        EXPECT_TRUE(wellFormed(mime.data(shapeListMimeType)));
        ProjectDocument pasted;
        ASSERT_TRUE(readBlock(pasted, mime.data("Corvane/shapeList")));
        EXPECT_EQ(describe(pasted), describe(doc));
        EXPECT_EQ(pasted.shapes.count, 5u);
    }
}

TEST_F(ProjectFileShapesTest, MissingFontKeepsTheStoredOutline)
{
    const QByteArray file = R"(<CorvaneProject AppVersion="2.1.0" FormatVersion="1">
<Shape Type="Text" CutIndex="1" Font="Gone Sans,12,-1,5,700,0,0,0,0,0" FontFlags="4" Str="A" H="10" HasBackupPath="1">
<BackupPath Type="Path" CutIndex="1"><VertList>V0 0V4 0V2 5</VertList><PrimList>L0 1L1 2L2 0</PrimList>
<XForm>1 0 0 1 0 0</XForm></BackupPath><XForm>1 0 0 1 10 20</XForm></Shape>
<Shape Type="Text" Font="Gone Sans,9,-1,5,400,0,0,0,0,0" Str="B" H="10"><XForm>1 0 0 1 0 0</XForm></Shape>
<Shape Type="Text" Font="romans" FontFlags="2" Str="C" H="10" HasBackupPath="1">
<BackupPath Type="Path"><VertList>V0 0V1 0</VertList><PrimList>L0 1</PrimList></BackupPath></Shape>
</CorvaneProject>)";
    ProjectDocument doc;
    doc.setGeometrySharing(true);
    ASSERT_TRUE(load(doc, file));
    ASSERT_EQ(doc.shapes.count, 3u);
    EXPECT_EQ(ProjectLoadWarnings::lines(),
              (QStringList{"Could not find font 'Gone Sans' installed on this system.",
                           "Could not find font 'romans' installed on this system."}));
    auto* first = static_cast<TextShape*>(doc.shapes.head);
    EXPECT_TRUE(first->useBackupPath);
    ASSERT_TRUE(first->backupPath);
    EXPECT_EQ(first->GetPath()->verts.size(), 3);
    EXPECT_EQ(first->GetPath()->verts.at(1).vx, 4.0f);
    EXPECT_EQ(doc.backupPaths.size(), 2);
    auto* second = static_cast<TextShape*>(first->next);
    EXPECT_FALSE(second->useBackupPath); // no stored outline: drawn with the fallback font
    EXPECT_FALSE(second->font.isNull());

    const QByteArray saved = save(doc, 1);
    EXPECT_TRUE(saved.contains(R"(Font="Gone Sans,12,-1,5,700,0,0,0,0,0" Str="A")")); // no FontFlags without bit 2
    EXPECT_TRUE(saved.contains(R"(Font="romans" FontFlags="2")"));
    ProjectLoadWarnings::clear();
    ProjectDocument again;
    ASSERT_TRUE(load(again, saved));
    auto* reread = static_cast<TextShape*>(again.shapes.head);
    EXPECT_EQ(reread->missingFontName, first->missingFontName);
    EXPECT_EQ(describe(reread->GetPath()), describe(first->GetPath()));
    EXPECT_EQ(reread->GetPath()->verts.at(2).vy, 5.0f);
}

TEST_F(ProjectFileShapesTest, TextVersionRules)
{
    struct Case {
        const char* version; // "" for no AppVersion
        const char* extra;
        bool oldWidth;
        bool oldCentering;
        bool bendDistort;
        float lineSpacing;
    };
    const Case cases[] = {
        {"1.4.99", "", true, true, false, 20},
        {"1.5.0", "", false, true, false, 20},
        {"1.10.00", "", false, true, false, 20}, // parts compare as numbers
        {"", "", true, true, true, -25 + 0.75f * 20},   // no version: older than everything, 72/96 dpi rule
        {"1.9.00", R"(OldCentering="0")", false, true, false, 20},
        {"2.0.00", R"(OldCentering="0" OldWidth="1")", true, false, false, 20},
        {"1.2.0", R"(BendDistort="0")", true, true, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + c.extra);
        const QByteArray version = *c.version ? QByteArray(" AppVersion=\"") + c.version + "\"" : QByteArray();
        const QByteArray file = "<CorvaneProject" + version + R"(><Shape Type="Text" Font="DejaVu Sans,10" Str="x" )"
                                + c.extra + R"( LnS="20"/></CorvaneProject>)";
        ProjectDocument doc;
        ASSERT_TRUE(load(doc, file));
        auto* t = static_cast<TextShape*>(doc.shapes.head);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->oldWidth, c.oldWidth);
        EXPECT_EQ(t->oldCentering, c.oldCentering);
        EXPECT_EQ(t->referenceSize, c.oldCentering ? 100.0f : 4096.0f);
        EXPECT_EQ(t->bendDistort, c.bendDistort);
        EXPECT_FLOAT_EQ(t->lineSpacing, c.lineSpacing);
        EXPECT_EQ(t->font.family, family);
    }
}

TEST_F(ProjectFileShapesTest, TextsLaidOutForOtherMirroringAreFlipped)
{
    const QByteArray file = R"(<CorvaneProject AppVersion="2.1.0" MirrorX="True" MirrorY="False">
<Shape Type="Text" Font="DejaVu Sans,10" Str="free" Bend="1" BendPY="3"><XForm>1 0 0 1 10 20</XForm></Shape>
<Shape Type="Text" Font="DejaVu Sans,10" Str="follows" PathID="0"><XForm>1 0 0 1 10 20</XForm></Shape>
</CorvaneProject>)";
    ProjectDocument doc;
    ASSERT_TRUE(load(doc, file));
    auto* free = static_cast<TextShape*>(doc.shapes.head);
    EXPECT_EQ(free->transform, XForm(-1, 0, 0, 1, 10, 20));
    EXPECT_EQ(free->bendPX, -0.0f); // a missing BendPX reads as 0
    EXPECT_EQ(free->bendPY, 3.0f);
    EXPECT_EQ(static_cast<TextShape*>(free->next)->transform, XForm(1, 0, 0, 1, 10, 20));
}

TEST_F(ProjectFileShapesTest, EqualBitmapsShareOneDataBlock)
{
    const QByteArray first = png(1);
    const QByteArray jpeg = imagefix::encode(imagefix::grey(16, 8, [](int x, int y) { return x * 16 + y; }), "JPG");
    struct Case {
        int version;
        bool cacheOn;
        int dataBlocks;
        int hashes;
    };
    for (const Case c : {Case{1, true, 2, 3}, Case{0, true, 3, 0}, Case{1, false, 3, 0}}) {
        SCOPED_TRACE(c.version * 10 + c.cacheOn);
        setImageSharingEnabled(true);
        ProjectDocument doc;
        const ScopedCurrent<ImageDocument> imageDocument(currentImageDocument, setCurrentImageDocument, &doc);
        doc.AddShape(bitmap(jpeg), true);
        doc.AddShape(bitmap(first), true);
        doc.AddShape(bitmap(first), true);
        setImageSharingEnabled(c.cacheOn);
        const QByteArray bytes = save(doc, c.version);
        EXPECT_EQ(bytes.count(" Data=\""), c.dataBlocks);
        EXPECT_EQ(bytes.count(" SourceHash=\""), c.hashes);
        EXPECT_TRUE(bytes.contains(QByteArray(" Data=\"") + jpeg.toBase64() + '"')); // JPEG not re-encoded

        ProjectDocument back;
        ASSERT_TRUE(load(back, bytes));
        EXPECT_EQ(imageSharingEnabled(), c.cacheOn); // the read put the switch back
        ASSERT_EQ(back.shapes.count, 3u);
        EXPECT_EQ(describe(back), describe(doc));
        auto* jpegBack = static_cast<BitmapShape*>(back.shapes.head);
        EXPECT_EQ(jpegBack->fileData, jpeg);
        auto* b2 = static_cast<BitmapShape*>(jpegBack->next);
        auto* b3 = static_cast<BitmapShape*>(b2->next);
        if (c.cacheOn) {
            EXPECT_EQ(b2->sourceImage.constBits(), b3->sourceImage.constBits());
        }
        EXPECT_EQ(back.imageCache.size(), c.cacheOn ? 2 : 0);
    }
}

TEST_F(ProjectFileShapesTest, CachedImagesAreNumberedByContentHash)
{
    ProjectDocument doc;
    const ScopedCurrent<ImageDocument> imageDocument(currentImageDocument, setCurrentImageDocument, &doc);
    QList<QString> hashes;
    for (int seed : {5, 9, 2}) {
        BitmapShape* b = bitmap(png(seed));
        hashes << b->sourceHash;
        doc.AddShape(b, true);
    }
    const QByteArray bytes = save(doc, 1);
    QList<QString> sorted = hashes;
    std::sort(sorted.begin(), sorted.end());
    QByteArray expected;
    for (const QString& h : hashes)
        expected += "SourceHash=\"" + QByteArray::number(sorted.indexOf(h)) + "\"";
    QByteArray found;
    for (qsizetype at = bytes.indexOf("SourceHash="); at >= 0; at = bytes.indexOf("SourceHash=", at + 1))
        found += bytes.mid(at, bytes.indexOf('"', at + 12) - at + 1);
    EXPECT_EQ(found, expected);
}

TEST_F(ProjectFileShapesTest, BitmapDataEdgeCases)
{
    QTemporaryDir dir;
    const QByteArray bytes = png(3);
    QFile file(dir.filePath("beside.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QByteArray undecodable = QByteArray("not an image at all").toBase64();
    const QByteArray project = R"(<CorvaneProject AppVersion="2.1.0" FormatVersion="1">
<Shape Type="Bitmap" W="100" H="40" File="D:\old\beside.png" Data=""/>
<Shape Type="Bitmap" W="10" H="10" File="x.png" Data=")" + undecodable + R"("/>
<Shape Type="Bitmap" W="10" H="10" File="y.png"/>
<Shape Type="Bitmap" W="10" H="10" File="z.png" SourceHash="7"/>
</CorvaneProject>)";
    QFile projectFile(dir.filePath("p.qvpj2"));
    ASSERT_TRUE(projectFile.open(QIODevice::WriteOnly));
    projectFile.write(project);
    projectFile.close();

    MessageCapture quiet; // the missing files are reported
    ProjectDocument doc;
    doc.fileName = projectFile.fileName();
    const ScopedCurrent<ImageDocument> imageDocument(currentImageDocument, setCurrentImageDocument, &doc);
    ASSERT_TRUE(loadProjectFile(doc, projectFile.fileName()).ok);
    ASSERT_EQ(doc.shapes.count, 4u);
    auto* fromFile = static_cast<BitmapShape*>(doc.shapes.head);
    EXPECT_EQ(fromFile->halfWidth, 50.0f); // a Windows path: found beside the project by its file name
    EXPECT_EQ(fromFile->sourceImage.size(), QSize(7, 5));
    auto* broken = static_cast<BitmapShape*>(fromFile->next);
    EXPECT_TRUE(broken->sourceImage.isNull());
    EXPECT_EQ(ProjectLoadWarnings::lines().size(), 1);
    EXPECT_TRUE(ProjectLoadWarnings::lines().value(0).contains("could not be decoded"));
    EXPECT_TRUE(static_cast<BitmapShape*>(broken->next)->sourceImage.isNull());

    const QByteArray saved = save(doc, 1);
    EXPECT_TRUE(saved.contains(R"(W="100")"));
    EXPECT_TRUE(saved.contains("Data=\"" + undecodable + '"')); // kept for the next save
}

TEST_F(ProjectFileShapesTest, BarCodeMigrations)
{
    struct Case {
        const char* attributes;
        int type;
        int option1;
        int mode;
        int offset;
    };
    const Case cases[] = {
        {R"(Type="QrCode" ErrorCorrection="2")", 58, 3, 0, 0},
        {R"(Type="QrCode" ErrorCorrection="2" Option_1="1")", 58, 1, 0, 0},
        {R"(Type="QrCode" ErrorCorrection="high")", 58, 1, 0, 0},
        {R"(Type="BarCode" BarCodeType="20" ErrorCorrection="2")", 20, -1, 0, 0},
        {R"(Type="BarCode" Variable="1" VariableOffset="4")", 58, -1, 3, 4},
        {R"(Type="BarCode" VariableTextEval="2" VariableOffset="4")", 58, -1, 2, 4},
        {R"(Type="BarCode" VariableTextEval="9" VariableOffset="4")", 58, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ProjectDocument doc;
        ASSERT_TRUE(load(doc, QByteArray("<CorvaneProject><Shape ") + c.attributes
                                  + R"( Content="abc" W="20" H="8"/></CorvaneProject>)"));
        auto* code = static_cast<BarCodeShape*>(doc.shapes.head);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->symbol.barCodeType, c.type);
        EXPECT_EQ(code->symbol.option1, c.option1);
        EXPECT_EQ(code->textEval, c.mode);
        EXPECT_EQ(code->variableOffset, c.offset);
        EXPECT_EQ(code->halfWidth, 10.0f);
    }

    ProjectDocument fixed;
    auto* code = new BarCodeShape;
    code->content = "1";
    fixed.AddShape(code, true);
    const QByteArray bytes = save(fixed, 1);
    EXPECT_FALSE(bytes.contains("VariableTextEval"));
    EXPECT_FALSE(bytes.contains("VariableOffset"));

    ProjectDocument withRect;
    ASSERT_TRUE(load(withRect, R"(<CorvaneProject><Shape Type="BarCode" Content="a"><LogoPath Type="Rect" W="2" H="2"/>
</Shape></CorvaneProject>)"));
    EXPECT_EQ(static_cast<BarCodeShape*>(withRect.shapes.head)->logoPath(), nullptr);
}

TEST_F(ProjectFileShapesTest, ModelTexts)
{
    auto* model = new ModelShape;
    model->faces = {{{0, 1, 2}, {0, 0, 1}}, {{2, 1, 0}, {0, 0, -1}}, {{0, 1, 2, 3}, {1.5f, 0, 0}}};
    ProjectDocument doc;
    doc.AddShape(model, true);
    const QByteArray bytes = save(doc, 1);
    EXPECT_TRUE(bytes.contains("<FaceList>T0 1 2N0 0 1T2 1 0N0 0 -1P0 1 2 3N1.5 0 0</FaceList>"));

    ModelShape parsed;
    parseFaceList("T0 1 2N0 0 1P 3 4 5 6N1 2 3T7 8", parsed); // the last list has no normal
    ASSERT_EQ(parsed.faces.size(), 2);
    EXPECT_EQ(parsed.faces[1].indices, (QList<qint32>{3, 4, 5, 6}));
    EXPECT_EQ(parsed.faces[1].normal.z, 3.0f);
    parseVert3List("V1 2 3V-4.5 5e1 .5Vx", parsed);
    ASSERT_EQ(parsed.vertices.size(), 3);
    EXPECT_EQ(parsed.vertices[1].y, 50.0f);
    EXPECT_EQ(parsed.vertices[2].x, 0.0f);

    ProjectDocument older;
    ASSERT_TRUE(load(older, R"(<CorvaneProject><Shape Type="Model"><XForm3d>2  3</XForm3d>
<dVert3List>V1 1 1</dVert3List></Shape></CorvaneProject>)"));
    auto* read = static_cast<ModelShape*>(older.shapes.head);
    EXPECT_EQ(read->Transform3d(), XForm3d(2, 0, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0)); // the empty part is 0
    EXPECT_EQ(read->vertices.size(), 1);
}

TEST_F(ProjectFileShapesTest, ShapesBlockRoots)
{
    const QByteArray body = R"( MirrorX="True"><Shape Type="Rect" W="2" H="2"/></)";
    for (const char* root : {"CorvaneShapes", "SorvathShapes", "CorvaneProject", "SorvathProject"}) {
        ProjectDocument doc;
        EXPECT_TRUE(readBlock(doc, QByteArray("<") + root + body + root + ">")) << root;
        EXPECT_EQ(doc.shapes.count, 1u);
        EXPECT_TRUE(doc.hasFileMirror && doc.MirrorX);
    }
    ProjectDocument doc;
    EXPECT_FALSE(readBlock(doc, "<corvaneShapes/>"));
    EXPECT_FALSE(readBlock(doc, "just text"));
    EXPECT_TRUE(readBlock(doc, "<CorvaneShapes/>"));
    EXPECT_FALSE(doc.hasFileMirror);

    // A project read as a block gives its shapes only.
    ProjectDocument project;
    fill(project);
    project.autoFeed.Feeder_RepeatCount = 3;
    const QByteArray file = save(project, 1);
    ProjectDocument imported;
    ASSERT_TRUE(readBlock(imported, file));
    EXPECT_EQ(imported.shapes.count, 5u);
    EXPECT_EQ(imported.autoFeed.Feeder_RepeatCount, 1);
}

TEST_F(ProjectFileShapesTest, DamagedFilesNeverCrash)
{
    MessageCapture quiet;
    ProjectDocument doc;
    QByteArray full;
    {
        const ScopedCurrent<ImageDocument> imageDocument(currentImageDocument, setCurrentImageDocument, &doc);
        fill(doc);
        doc.AddShape(bitmap(png(1)), true); // a second user of one image: a reference
        full = save(doc, 1);
    }
    const qsizetype rootEnd = full.indexOf('>', full.indexOf("<CorvaneProject"));
    for (int cut = 1; cut < 80; ++cut) {
        const QByteArray prefix = full.left(full.size() * cut / 80);
        ProjectDocument part;
        const bool read = load(part, prefix);
        ProjectDocument block;
        const bool readAsBlock = readBlock(block, prefix);
        if (prefix.size() > rootEnd) {
            EXPECT_TRUE(read && part.loadIncomplete) << cut;
            EXPECT_TRUE(readAsBlock) << cut;
        }
    }
    QRandomGenerator random(77);
    for (int round = 0; round < 80; ++round) {
        QByteArray damaged = full;
        for (int i = 0; i < 10; ++i)
            damaged[random.bounded(int(damaged.size()))] = "0123456789 -PTNVe\"<>"[random.bounded(20)];
        ProjectDocument part;
        load(part, damaged);
    }
    ProjectLoadWarnings::clear();
}

TEST_F(ProjectFileShapesTest, AttachedPathsAndCropsKeepTheirLinks)
{
    ProjectDocument doc;
    const ScopedCurrent<ImageDocument> imageDocument(currentImageDocument, setCurrentImageDocument, &doc);
    auto* path = new PathShape;
    path->verts = PooledVertList({PathVert(Point2{0, 0}), PathVert(Point2{50, 0}), PathVert(Point2{25, 30})});
    path->prims = PooledPrimList({{0, 0, 1}, {0, 1, 2}, {0, 2, 0}});
    path->cutSetting = layerSettingAt(1, false);
    auto* crop = new PathShape;
    crop->verts = path->verts;
    crop->prims = path->prims;
    crop->cutSetting = layerSettingAt(1, false);
    TextShape* follower = text(QStringLiteral("along"));
    BitmapShape* image = bitmap(png(4));
    for (Shape* s : {static_cast<Shape*>(path), static_cast<Shape*>(follower), static_cast<Shape*>(crop),
                     static_cast<Shape*>(image)})
        doc.AddShape(s, true);
    attachShape(&doc, follower, path);
    attachShape(&doc, image, crop);
    const QByteArray bytes = save(doc, 1);
    EXPECT_TRUE(bytes.contains(" PathID=\"") && bytes.contains(" MaskID=\""));

    ProjectDocument back;
    ASSERT_TRUE(load(back, bytes));
    EXPECT_TRUE(ProjectLoadWarnings::lines().isEmpty()) << ProjectLoadWarnings::lines().join('\n').toStdString();
    const QList<Shape*> shapes = topLevel(back);
    ASSERT_EQ(shapes.size(), 4);
    EXPECT_EQ(shapes[1]->AttachedShape(), shapes[0]);
    EXPECT_EQ(shapes[3]->AttachedShape(), shapes[2]);
    EXPECT_EQ(shapes[0]->attachedOwner, shapes[1]);
    EXPECT_TRUE(shapes[2]->stateFlags & Shape::Attached);
}
