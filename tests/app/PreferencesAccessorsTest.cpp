#include "app/PreferencesFixture.h"

#include "app/prefs/FakePreferencesShell.h"

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "shapes/path/PathShape.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWidget>

// The accessors of the machine-linked values, units, snapping, mirroring,
// the job origin, recent files and font lists.

using PreferencesAccessors = PreferencesFixture;

TEST_F(PreferencesAccessors, LinkedValuesFollowTheCurrentMachine)
{
    UserDevice* device = selectNewDevice();
    device->Settings.insert("GridSnap", 2.5);
    EXPECT_EQ(prefs->gridSnap(), 2.5f);
    EXPECT_EQ(prefs->GridSnap, 2.5f);
    appStartupRecord().device = nullptr;
    EXPECT_EQ(prefs->gridSnap(), 2.5f); // the last value seen stays

    appStartupRecord().device = device;
    device->Settings.insert("ObjSnapEnabled", 1); // not a boolean: ignored
    device->Settings.insert("GridShade", 200.9);
    EXPECT_TRUE(prefs->objectSnapEnabled());
    EXPECT_EQ(prefs->gridShade(), 200);

    prefs->setSupportHeight(4.0f);
    prefs->setGridSnapEnabled(false);
    EXPECT_EQ(device->Settings.value("SupportHeight").toDouble(), 4.0);
    EXPECT_EQ(device->Settings.value("GridSnapEnabled"), QJsonValue(false));
    appStartupRecord().device = nullptr;
    prefs->setClickSelectTolerance(6.0f); // without a machine only the record
    EXPECT_EQ(prefs->clickSelectTolerance(), 6.0f);
    EXPECT_FALSE(device->Settings.contains("ClickSelTolerance"));
}

TEST_F(PreferencesAccessors, UnitModes)
{
    prefs->setDefaultUnits(2);
    EXPECT_EQ(prefs->units(), 2); // no machine: the default, nothing written
    UserDevice* device = selectNewDevice();
    EXPECT_EQ(prefs->units(), 2);
    EXPECT_EQ(device->Settings.value("Units").toInt(-1), 2); // now the machine holds it
    device->Settings.insert("Units", 1);
    EXPECT_EQ(prefs->units(), 1);
    EXPECT_EQ(prefs->controlUnits(), 1);
    EXPECT_EQ(device->Settings.value("ControlUnits").toInt(-1), 1);

    struct Case {
        int mode;
        const char* lastKey;
    };
    for (const Case c : {Case{3, "LastControlUnits_Imperial"}, Case{1, "LastControlUnits_Metric"}}) {
        SCOPED_TRACE(c.mode);
        prefs->setControlUnits(c.mode);
        EXPECT_EQ(device->Settings.value("ControlUnits").toInt(-1), c.mode);
        EXPECT_EQ(device->Settings.value(QLatin1StringView(c.lastKey)).toInt(-1), c.mode);
        EXPECT_EQ(prefs->controlUnits(), c.mode);
    }
    prefs->setUnits(4);
    EXPECT_EQ(device->Settings.value("Units").toInt(-1), 4);
    EXPECT_EQ(prefs->defaultUnits(), 2);
}

TEST_F(PreferencesAccessors, SnapToGrid)
{
    struct Case {
        float step;
        bool enabled;
        Point2 in;
        Point2 out;
    };
    const Case cases[] = {
        {0.0f, true, {1.3f, 2.7f}, {1.3f, 2.7f}},
        {1.0f, false, {1.3f, 2.7f}, {1.3f, 2.7f}},
        {0.5f, true, {1.3f, 2.7f}, {1.5f, 2.5f}},
        {1.0f, true, {-2.5f, 2.5f}, {-3.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        prefs->GridSnap = c.step;
        prefs->GridSnapEnabled = c.enabled;
        Point2 point = c.in;
        prefs->snapToGrid(point);
        EXPECT_EQ(point, c.out);
    }
}

TEST_F(PreferencesAccessors, OriginPointAndMirroring)
{
    struct Case {
        int alignH, alignV;
        bool mirrorX, mirrorY;
        Point2 origin;
    };
    const Rect2 rect(10, 20, 40, 30);
    const Case cases[] = {
        {0, 0, false, false, {10, 50}}, {1, 1, false, false, {30, 35}}, {2, 2, false, false, {50, 20}},
        {0, 0, true, false, {50, 50}},  {0, 0, false, true, {10, 20}}, {7, 7, true, true, {30, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alignH << c.alignV << c.mirrorX << c.mirrorY);
        prefs->AlignH = c.alignH;
        prefs->AlignV = c.alignV;
        prefs->setMirror(c.mirrorX, c.mirrorY);
        EXPECT_EQ(prefs->originPointOf(rect), c.origin);
    }

    prefs->setMirror(true, false);
    EXPECT_EQ(prefs->mirrorPoint({3, 4}), Point2(-3, 4));
    int h = 0, v = 0;
    prefs->mirrorAlignment(h, v);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(v, 0);
    prefs->setMirror(true, true);
    h = 1;
    v = 2;
    prefs->mirrorAlignment(h, v);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(v, 0);
}

TEST_F(PreferencesAccessors, RecentFilesCompareCleanedPathsExactly)
{
    FakePreferencesShell shell;
    const QStringList& reported = shell.recentDocuments;

    struct Case {
        const char* added;
        QStringList list;
    };
    const Case steps[] = {
        {"/a/X.svg", {"/a/X.svg"}},
        {"/a/x.svg", {"/a/x.svg", "/a/X.svg"}},            // another file on this system
        {"/a/b/../X.svg", {"/a/X.svg", "/a/x.svg"}},       // the same file, moved to the front
        {"C:\\a\\X.svg", {"C:\\a\\X.svg", "/a/X.svg", "/a/x.svg"}}, // a backslash is a name character here
        {"/a//x.svg", {"/a/x.svg", "C:\\a\\X.svg", "/a/X.svg"}},
    };
    for (const Case& step : steps) {
        SCOPED_TRACE(step.added);
        prefs->addRecentFile(QString::fromLatin1(step.added));
        EXPECT_EQ(prefs->RecentFiles, step.list);
    }
    EXPECT_EQ(reported.size(), 5);
    EXPECT_EQ(reported.last(), QStringLiteral("/a/x.svg"));

    for (int i = 0; i < 30; ++i)
        prefs->addRecentTemplate(QStringLiteral("/t/%1.qvt").arg(i));
    EXPECT_EQ(prefs->RecentTemplates.size(), 24);
    EXPECT_EQ(prefs->RecentTemplates.first(), QStringLiteral("/t/29.qvt"));
    EXPECT_EQ(prefs->RecentTemplates.last(), QStringLiteral("/t/6.qvt"));
    EXPECT_EQ(reported.size(), 5); // templates are not reported to the desktop
}

TEST_F(PreferencesAccessors, FontListsAreSortedByNameThenFlags)
{
    auto font = [](const char* name, quint32 flags) {
        TextFont f;
        f.family = QString::fromLatin1(name);
        f.flags = flags;
        return f;
    };
    prefs->setFontFavorites({font("beta", 2), font("Alpha", 4), font("alpha", 1), font("BETA", 0)});
    QStringList order;
    for (const TextFont& f : prefs->FontFavorites)
        order.append(f.family + QString::number(f.flags));
    EXPECT_EQ(order, (QStringList{"alpha1", "Alpha4", "BETA0", "beta2"}));
    prefs->setFontsHidden({font("b", 0), font("a", 0)});
    EXPECT_EQ(prefs->FontsHidden.first().family, QStringLiteral("a"));
    prefs->setFontRecents({});
    EXPECT_TRUE(prefs->FontRecents.isEmpty());
}

TEST_F(PreferencesAccessors, UniqueIdsAvoidEveryMachinesId)
{
    for (int i = 0; i < 5; ++i) {
        prefs->DeviceList.append(new UserDevice);
        prefs->DeviceList.last()->GUID = prefs->makeUniqueId();
    }
    QSet<QString> ids;
    for (const UserDevice* device : prefs->DeviceList) {
        EXPECT_EQ(device->GUID.size(), 10);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{10}$")).match(device->GUID).hasMatch());
        ids.insert(device->GUID);
    }
    EXPECT_EQ(ids.size(), 5);
}

TEST_F(PreferencesAccessors, CenterShapeAtMovesUnlessShiftIsHeld)
{
    QWidget widget;
    widget.show();
    // The application keeps the last input event's modifiers: start from none,
    // whatever an earlier test clicked with.
    QTest::keyRelease(&widget, Qt::Key_Shift);
    ASSERT_EQ(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier, Qt::NoModifier);

    PathShape path;
    path.verts = PooledVertList({PathVert(Point2{0, 0}), PathVert(Point2{10, 4})});
    path.prims = PooledPrimList({{0, 0, 1}});
    path.invalidate();
    centerShapeAt(&path, {100, 50});
    const Rect2 moved = path.Bounds();
    EXPECT_EQ(moved, Rect2(95, 48, 10, 4));

    QTest::keyPress(&widget, Qt::Key_Shift, Qt::ShiftModifier);
    centerShapeAt(&path, {0, 0});
    QTest::keyRelease(&widget, Qt::Key_Shift);
    EXPECT_EQ(path.Bounds(), moved);
    centerShapeAt(nullptr, {0, 0});
}
