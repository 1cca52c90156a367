#include "shapes/BarCodeShape.h"

#include "shapes/BarCodeSvg.h"
#include "shapes/BarCodeTypeInfo.h"
#include "cutsettings/CutSetting.h"
#include "BarCodePicture.h"
#include "GlobalStateFixture.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/VariableTextEval.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <opencv2/aruco.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<timeout>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class BarCodeShapeTest : public GlobalStateFixture
{
protected:
    BarCodeShape* make(int type, const QByteArray& content, float width = 40.0f)
    {
        shape = std::make_unique<BarCodeShape>();
        shape->SetBarCodeType(type);
        shape->content = content;
        shape->SetSize({width, width});
        return shape.get();
    }
    QString png(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    std::unique_ptr<BarCodeShape> shape;
};

bool isCross(PathShape* outline)
{
    return outline->prims.size() == 2 && outline->verts.size() == 4;
}
} // namespace

TEST_F(BarCodeShapeTest, OutlinesDecodeWithZbar)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("zbarimg").isEmpty()) << "zbar-tools is not installed";
    struct Case {
        int type;
        const char* content;
        const char* decoded;
    };
    const Case cases[] = {
        {58, "Corvane QR 0042", "Corvane QR 0042"},
        {20, "Corvane-128", "Corvane-128"},
        {13, "590123412345", "5901234123457"}, // zint adds the check digit
    };
    for (const Case& c : cases) {
        BarCodeShape* s = make(c.type, c.content, c.type == 58 ? 30.0f : 60.0f);
        PathShape* outline = s->GetPath();
        ASSERT_TRUE(outline);
        EXPECT_TRUE(s->lastError.isEmpty()) << qPrintable(s->lastError);
        EXPECT_NEAR(outline->bounds.w, s->halfWidth * 2, 1e-3);
        const QString file = renderOutlineToPng(*outline, png("code.png"));
        EXPECT_EQ(runTool("zbarimg", {"--raw", "-q", file}), QString::fromUtf8(c.decoded)) << c.type;
    }
}

TEST_F(BarCodeShapeTest, DataMatrixDecodesWithDmtxread)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("dmtxread").isEmpty()) << "dmtx-utils is not installed";
    BarCodeShape* s = make(71, "DM 12345", 20.0f);
    EXPECT_EQ(s->symbol.option3, 100);
    const QString file = renderOutlineToPng(*s->GetPath(), png("dm.png"));
    EXPECT_EQ(runTool("dmtxread", {file}), QLatin1String("DM 12345"));
    EXPECT_NEAR(s->halfHeight, s->halfWidth, 1e-4); // forced square
}

TEST_F(BarCodeShapeTest, ArucoOutlineIsDetectedWithItsId)
{
    BarCodeShape* s = make(262, "123", 30.0f);
    PathShape* outline = s->GetPath();
    ASSERT_TRUE(s->lastError.isEmpty()) << qPrintable(s->lastError);
    const QString file = renderOutlineToPng(*outline, png("marker.png"));
    QImage image(file);
    image = image.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat mat(image.height(), image.width(), CV_8UC1, image.bits(), size_t(image.bytesPerLine()));
    std::vector<std::vector<cv::Point2f>> corners;
    std::vector<int> ids;
    cv::aruco::detectMarkers(mat, cv::aruco::getPredefinedDictionary(cv::aruco::DICT_7X7_1000), corners, ids);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], 123);
}

TEST_F(BarCodeShapeTest, FailuresGiveTheCrossWithTheError)
{
    struct Case {
        int type;
        const char* content;
        const char* error;
    };
    const Case cases[] = {
        {262, "5x", "Invalid Number"},
        {256, "5000", "Invalid Tag ID"},          // 16h5 has 30 markers
        {261, "1", "Marker dictionary 21 is not available"}, // not in this OpenCV
        {13, "12345678901234567890", ""},         // zint refuses: its message
    };
    for (const Case& c : cases) {
        BarCodeShape* s = make(c.type, c.content, 20.0f);
        PathShape* outline = s->GetPath();
        EXPECT_TRUE(isCross(outline)) << c.type;
        EXPECT_FALSE(s->lastError.isEmpty()) << c.type;
        if (*c.error)
            EXPECT_EQ(s->lastError, QLatin1String(c.error));
        else
            EXPECT_FALSE(s->lastError.startsWith(QLatin1String("Error"))) << qPrintable(s->lastError);
        EXPECT_NEAR(s->halfHeight, 10.0f, 1e-4);
        EXPECT_NEAR(s->Bounds().w, 20.0f, 1e-3);
    }

    // A zero-width shape keeps finite geometry.
    BarCodeShape* empty = make(58, "x", 0.0f);
    PathShape* outline = empty->GetPath();
    for (const PathVert& v : outline->verts)
        EXPECT_TRUE(std::isfinite(v.vx) && std::isfinite(v.vy));
    EXPECT_TRUE(std::isfinite(empty->halfHeight));
}

TEST_F(BarCodeShapeTest, HeightFollowsTheSymbolAndTheShapeIsCentred)
{
    BarCodeShape* s = make(58, "", 30.0f); // an empty QR encodes one blank
    s->SetSize({30.0f, 5.0f});
    s->transform = XForm(Point2{100, 50});
    PathShape* outline = s->GetPath();
    EXPECT_NEAR(s->halfHeight, 15.0f, 1e-3);
    EXPECT_NEAR(s->bounds.x, 85.0f, 1e-3);
    EXPECT_NEAR(s->bounds.y, 35.0f, 1e-3);
    EXPECT_TRUE(outline->IsClosed());

    BarCodeShape* code128 = make(20, "ABC", 60.0f);
    code128->GetPath();
    EXPECT_LT(code128->halfHeight, code128->halfWidth); // wider than tall
}

TEST_F(BarCodeShapeTest, ControlCharacterNamesAndVariableContent)
{
    BarCodeShape* s = make(20, "A<GS>B");
    s->symbol.processControlChars = true;
    EXPECT_EQ(s->ResolveContent(), QByteArray("A\x1D" "B"));
    s->content = "<<GS>B";
    EXPECT_EQ(s->ResolveContent(), QByteArray("<<GS>B"));
    s->content = "<ab><GS>x";
    EXPECT_EQ(s->ResolveContent(), QByteArray("<ab><GS>x")); // a short non-name swallows the next name
    s->content = "<ABCDE>x<US>";
    EXPECT_EQ(s->ResolveContent(), QByteArray("<ABCDE>x\x1F"));
    s->content = "A<GS>B";
    s->symbol.inputMode = 2;
    EXPECT_EQ(s->ResolveContent(), QByteArray("A<GS>B"));

    variableText().current = 40;
    s->symbol.processControlChars = false;
    s->content = "SN0dddd";
    s->variableOffset = 2;
    s->setVariableMode(VariableTextSerial);
    EXPECT_EQ(s->ResolveContent(), QByteArray("SN0042"));
    s->AdvanceSerials(3); // the copy of an array cell
    EXPECT_EQ(s->ResolveContent(), QByteArray("SN0045"));
    s->variableOffset = 2;
    variableText().rows = {{"a"}, {"b"}};
    variableText().current = 0;
    s->variableOffset = 1;
    s->content = "row %0";
    s->setVariableMode(VariableTextMerge);
    EXPECT_EQ(s->ResolveContent(), QByteArray("row b"));
    s->content = "yyyy";
    s->setVariableMode(VariableTextDateTime);
    EXPECT_EQ(s->ResolveContent(), QByteArray::number(QDate::currentDate().year()));
}

TEST_F(BarCodeShapeTest, TypeTableAndOptions)
{
    BarCodeShape s;
    EXPECT_EQ(s.symbol.barCodeType, 58);
    EXPECT_EQ(s.symbol.option1, -1);
    s.SetBarCodeType(58);
    EXPECT_EQ(s.symbol.option1, 1);
    s.SetBarCodeType(71);
    EXPECT_EQ(s.symbol.option1, 0);
    EXPECT_EQ(s.symbol.option3, 100);
    s.symbol.option2 = 5;
    s.SetBarCodeType(14); // no entry: options stay
    EXPECT_EQ(s.symbol.option2, 5);
    EXPECT_FALSE(barCodeTypeInfo(14).showsText);
    EXPECT_TRUE(barCodeTypeInfo(34).showsText);
    EXPECT_FALSE(barCodeTypeInfo(37).showsText);
    EXPECT_EQ(barCodeTypeInfo(55).option1.valueText(0), QLatin1String("Auto"));
    EXPECT_EQ(barCodeTypeInfo(55).option1.valueText(7), QLatin1String("7"));
    EXPECT_EQ(barCodeTypeInfo(142).option1.values, (QList<qint32>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(barCodeTypes().contains(260));
    EXPECT_EQ(barCodeTypes().size(), 30);
}

TEST_F(BarCodeShapeTest, SvgTextUsesTheSymbologyFont)
{
    const QByteArray ean = zintBarCodeSvg("590123412345", 13, -1, 0, 0, true, 0).svg;
    EXPECT_TRUE(ean.contains("font-family=\"monospace\""));
    EXPECT_TRUE(ean.startsWith("<?xml version=\"1.0\" standalone=\"no\"?>\n<!DOCTYPE svg PUBLIC"));
    const QByteArray code128 = zintBarCodeSvg("A&B", 20, -1, 0, 0, true, 0).svg;
    EXPECT_TRUE(code128.contains("font-family=\"Arial, sans-serif\""));
    EXPECT_TRUE(code128.contains(">A&amp;B</text>"));
    EXPECT_FALSE(zintBarCodeSvg("A", 58, -1, 0, 0, true, 0).svg.contains("<text"));

    // A marker's repeated rows become one tall rectangle per run: the 4x4
    // dictionary's marker 0 has 6x6 modules, the border rows are full runs.
    const QByteArray marker = markerBarCodeSvg("0", 0).svg;
    EXPECT_TRUE(marker.contains("<svg width=\"60\" height=\"60\""));
    EXPECT_TRUE(marker.endsWith("\"/>\n</g>\n</svg>\n"));
    std::unique_ptr<PathShape> read(importBarCodeSvg(marker));
    ASSERT_TRUE(read);
    read->updateBounds();
    EXPECT_FLOAT_EQ(read->bounds.w, 60.0f);
}

TEST_F(BarCodeShapeTest, CloneKeepsSettingsAndLogo)
{
    BarCodeShape* s = make(71, "clone me", 25.0f);
    s->textEval = VariableTextSerial;
    s->variableOffset = 3;
    auto* logo = new PathShape;
    logo->verts.edit() = {PathVert({0, 0}), PathVert({1, 1})};
    logo->prims.edit() = {PathPrim(PathPrim::Line, 0, 1)};
    auto* setting = new CutSetting;
    logo->cutSetting = setting;
    s->setLogo(logo, setting);
    s->lastError = QStringLiteral("old");

    std::unique_ptr<BarCodeShape> copy(static_cast<BarCodeShape*>(s->Clone()));
    EXPECT_EQ(copy->symbol, s->symbol);
    EXPECT_EQ(copy->content, s->content);
    EXPECT_EQ(copy->variableOffset, 3);
    EXPECT_EQ(copy->textEval, VariableTextSerial);
    EXPECT_TRUE(copy->lastError.isEmpty());
    ASSERT_TRUE(copy->logoPath());
    EXPECT_NE(copy->logoPath(), logo);
    EXPECT_EQ(copy->logoPath()->prims.size(), 1);
    ASSERT_TRUE(copy->logoCutSetting());
    EXPECT_NE(copy->logoCutSetting(), setting);
    EXPECT_EQ(copy->logoPath()->cutSetting, copy->logoCutSetting());
}
