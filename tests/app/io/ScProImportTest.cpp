#include "ImportedShapes.h"
#include "app/PreferencesFixture.h"

#include "cutsettings/LayerTables.h"
#include "io/ScProTranslator.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

namespace {

QByteArray node(const char* point, const char* bez1 = nullptr, const char* bez2 = nullptr, int status = 0)
{
    QByteArray out = "<Node status=\"" + QByteArray::number(status) + "\" point=\"" + point + "\"";
    if (bez1)
        out += QByteArray(" bez1=\"") + bez1 + "\"";
    if (bez2)
        out += QByteArray(" bez2=\"") + bez2 + "\"";
    return out + "/>";
}

QByteArray drawing(const QList<QByteArray>& paths, const QByteArray& scale = {})
{
    QByteArray body;
    for (const QByteArray& nodes : paths)
        body += "<Path><Other/><Nodes>" + nodes + "</Nodes></Path>";
    return "<?xml version=\"1.0\"?><SignCut Version=\"2.1\"><Settings a=\"1\"/><Image>" + scale + "<Paths>" + body
         + "</Paths></Image></SignCut>";
}

const QByteArray square = node("0;0", nullptr, nullptr, 16384) + node("10;0", "0;0", "10;0")
                        + node("10;10", "10;0", "10;10") + node("0;0", "10;10", "0;0");

class ScProImportTest : public PreferencesFixture
{
protected:
    std::unique_ptr<Shape> import(const QByteArray& text)
    {
        SCProTranslator translator;
        return std::unique_ptr<Shape>(translator.Import(text.constData(), text.size()));
    }
};

} // namespace

TEST_F(ScProImportTest, LinesCurvesAndClosing)
{
    std::unique_ptr<Shape> imported = import(drawing({square}));
    QList<PathShape*> found = childPaths(imported.get());
    ASSERT_EQ(found.size(), 1);
    PathShape* closed = found[0];
    EXPECT_EQ(closed->cutSetting, layerSettingAt(0, false));
    ASSERT_EQ(closed->verts.size(), 3);
    ASSERT_EQ(closed->prims.size(), 3);
    for (const PathPrim& prim : closed->prims)
        EXPECT_FALSE(prim.isBezier());
    EXPECT_EQ(closed->prims.at(2).p1, 0);
    EXPECT_TRUE(closed->IsClosed());

    // Control points off the points make a Bezier with those controls.
    imported = import(drawing({node("0;0", nullptr, nullptr, 16384) + node("10;0", "2;5", "8;5")}));
    found = childPaths(imported.get());
    ASSERT_EQ(found.size(), 1);
    ASSERT_EQ(found[0]->prims.size(), 1);
    EXPECT_TRUE(found[0]->prims[0].isBezier());
    EXPECT_EQ(found[0]->verts[0].c0(), Point2(2, 5));
    EXPECT_EQ(found[0]->verts[1].c1(), Point2(8, 5));
}

TEST_F(ScProImportTest, MalformedNodesReadAsZero)
{
    struct Case {
        const char* name;
        QByteArray nodes;
        Point2 second;
    };
    const QList<Case> cases{
        {"decimal comma", node("0;0", nullptr, nullptr, 16384) + node("1,5;2", "0;0", "1,5;2"), {0, 2}},
        {"three parts", node("5;5", nullptr, nullptr, 16384) + node("1;2;3", "5;5", "1;2;3"), {0, 0}},
        {"not finite", node("5;5", nullptr, nullptr, 16384) + node("nan;inf", "5;5", "nan;inf"), {0, 0}},
        {"status no number", node("0;0", nullptr, nullptr, 16384) + "<Node status=\"x\" point=\"3;4\" bez1=\"0;0\" bez2=\"3;4\"/>", {3, 4}},
        // The first node lacks the move bit: it is taken as a move, not a segment from nowhere.
        {"first node without the move bit", node("1;1", "7;7", "1;1") + node("4;1", "1;1", "4;1"), {4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Shape> imported = import(drawing({c.nodes}));
        const QList<PathShape*> found = childPaths(imported.get());
        ASSERT_EQ(found.size(), 1);
        ASSERT_EQ(found[0]->verts.size(), 2);
        ASSERT_EQ(found[0]->prims.size(), 1);
        EXPECT_EQ(found[0]->verts[1].pos(), c.second);
    }
}

TEST_F(ScProImportTest, ScaleAndDeviceMirroring)
{
    const QByteArray file = drawing({square}, "<Scale x=\"0.5\" y=\"2\"/>");
    struct Case {
        bool mirrorX;
        bool mirrorY;
        float m11;
        float m22;
    };
    for (const Case c : {Case{false, false, 0.5f, 2.0f}, Case{true, false, -0.5f, 2.0f}, Case{false, true, 0.5f, -2.0f}}) {
        setDeviceMirror(c.mirrorX, c.mirrorY);
        std::unique_ptr<Shape> imported = import(file);
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(imported->transform.m11, c.m11);
        EXPECT_EQ(imported->transform.m22, c.m22);
    }
    setDeviceMirror(false, false);
    std::unique_ptr<Shape> unscaled = import(drawing({square}, "<Scale x=\"abc\" y=\"inf\"/>"));
    ASSERT_NE(unscaled, nullptr);
    EXPECT_EQ(unscaled->transform.m11, 1.0f);
    EXPECT_EQ(unscaled->transform.m22, 1.0f);
}

TEST_F(ScProImportTest, NoPathGivesNull)
{
    const QList<QByteArray> files{
        "<svg><Image><Paths><Path><Nodes/></Path></Paths></Image></svg>", // not a SignCut Pro drawing
        drawing({node("1;1", nullptr, nullptr, 16384)}),                 // a single node: no segment
        drawing({}),
        "<SignCut><Image><Paths><Path><Nodes><Node", // cut short
        "",
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(import(file), nullptr);
    }
}
