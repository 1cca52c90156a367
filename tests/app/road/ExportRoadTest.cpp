// File > Export in the program's window, clicked as a user clicks it: the
// menu, the toolkit's file dialog with a type chosen and a name typed. The
// files are read back by the Debian tools that other programs use (librsvg,
// ezdxf with its audit, Ghostscript), and every shape must come back where
// the drawing has it, within 0.01 mm.
#include "app/MainWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/road/RoadSteps.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "TestPaths.h"

#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "prefs/Preferences.h"
#include "base/RenderPreferences.h"
#include "shapes/BitmapShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/path/PathShape.h"

#include <QComboBox>
#include <QDomDocument>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

using namespace road;

namespace {

constexpr double placeToleranceMm = 0.01;
constexpr double mmPerPoint = 25.4 / 72.0;
constexpr double mmPerCssPixel = 25.4 / 96.0;

// A shape's extent: left, bottom, right, top in millimetres, Y up.
struct Extent {
    double x0, y0, x1, y1;
};

std::ostream& operator<<(std::ostream& out, const Extent& e)
{
    return out << "(" << e.x0 << ", " << e.y0 << ") - (" << e.x1 << ", " << e.y1 << ")";
}

bool sameExtent(const Extent& a, const Extent& b)
{
    return std::abs(a.x0 - b.x0) <= placeToleranceMm && std::abs(a.y0 - b.y0) <= placeToleranceMm &&
           std::abs(a.x1 - b.x1) <= placeToleranceMm && std::abs(a.y1 - b.y1) <= placeToleranceMm;
}

// Every expected extent is found among those read back (one each), and nothing else was drawn.
void expectSameExtents(const QList<Extent>& expected, QList<Extent> found, const char* reader)
{
    SCOPED_TRACE(reader);
    EXPECT_EQ(found.size(), expected.size());
    for (const Extent& e : expected) {
        const auto match = std::find_if(found.begin(), found.end(), [&](const Extent& f) { return sameExtent(e, f); });
        if (match == found.end()) {
            ADD_FAILURE() << "no shape read back at " << e;
            continue;
        }
        found.erase(match);
    }
    for (const Extent& extra : found)
        ADD_FAILURE() << "read back a shape the drawing does not have at " << extra;
}

// A message box the road met is a failure of its own (a write that failed).
void reportShownBoxes(const MessageBoxDriver& boxes)
{
    for (const MessageBoxDriver::SeenBox& box : boxes.seen())
        ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
}

QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// librsvg draws the file through cairo into an SVG of its own: absolute
// paths in CSS pixels under one matrix each. Their points' extents, in
// millimetres of the page (Y down).
QList<Extent> librsvgExtents(const QString& file)
{
    const QByteArray drawn = runTool(QStringLiteral("rsvg-convert"), {QStringLiteral("-f"), QStringLiteral("svg"), file});
    QDomDocument document;
    EXPECT_TRUE(document.setContent(drawn)) << drawn.toStdString();
    QList<Extent> out;
    const QDomNodeList paths = document.elementsByTagName(QStringLiteral("path"));
    static const QRegularExpression number(QStringLiteral(R"(-?\d+(?:\.\d+)?(?:e-?\d+)?)"));
    for (int i = 0; i < paths.size(); ++i) {
        const QDomElement path = paths.at(i).toElement();
        QTransform matrix;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(matrix\(([^)]*)\))"))
                                              .match(path.attribute(QStringLiteral("transform")));
        if (m.hasMatch()) {
            const QStringList v = m.captured(1).split(QLatin1Char(','));
            matrix = QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                                v[5].toDouble());
        }
        QList<double> values;
        for (auto it = number.globalMatch(path.attribute(QStringLiteral("d"))); it.hasNext();)
            values.append(it.next().captured().toDouble());
        QPolygonF points;
        for (int j = 0; j + 1 < values.size(); j += 2)
            points.append(matrix.map(QPointF(values[j], values[j + 1])));
        const QRectF box = points.boundingRect();
        out.append({box.left() * mmPerCssPixel, box.top() * mmPerCssPixel, box.right() * mmPerCssPixel,
                    box.bottom() * mmPerCssPixel});
    }
    return out;
}

// ezdxf's own extent of each entity; its audit must find no error.
QList<Extent> ezdxfExtents(const QString& file)
{
    const QJsonObject read = QJsonDocument::fromJson(
                                 runTool(QStringLiteral("/usr/bin/python3"),
                                         {testpaths::testData(QStringLiteral("export/dxf-bounds.py")), file}))
                                 .object();
    EXPECT_TRUE(read.contains(QStringLiteral("boxes")));
    EXPECT_EQ(read.value(QStringLiteral("auditErrors")).toArray(), QJsonArray());
    QList<Extent> out;
    for (const QJsonValue box : read.value(QStringLiteral("boxes")).toArray()) {
        const QJsonArray b = box.toArray();
        out.append({b[0].toDouble(), b[1].toDouble(), b[2].toDouble(), b[3].toDouble()});
    }
    return out;
}

// Ghostscript runs the file with the Illustrator operators defined and
// reports each painted path's box in points.
QList<Extent> ghostscriptExtents(const QString& file)
{
    const QByteArray report =
        runTool(QStringLiteral("gs"),
                {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-q"),
                 QStringLiteral("-dNODISPLAY"), testpaths::testData(QStringLiteral("export/ai5-prolog.ps")),
                 testpaths::testData(QStringLiteral("export/ai5-bounds.ps")), file});
    QList<Extent> out;
    for (const QString& line : QString::fromUtf8(report).split(QLatin1Char('\n'))) {
        const QStringList v = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (v.size() == 5 && v[0] == QStringLiteral("box"))
            out.append({v[1].toDouble() * mmPerPoint, v[2].toDouble() * mmPerPoint, v[3].toDouble() * mmPerPoint,
                        v[4].toDouble() * mmPerPoint});
    }
    EXPECT_FALSE(out.isEmpty()) << report.toStdString();
    return out;
}

} // namespace

class ExportRoad : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        for (const char* tool : {"rsvg-convert", "gs"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_FAIL() << tool << " is missing (scripts/install-deps installs it)";
        }
        ASSERT_TRUE(folder.isValid());
        document = currentDocument();
        ASSERT_NE(document, nullptr);
        // The chooser opens in the last export folder: names are typed relative to it.
        prefs->LastExportPath = folder.path();
        add(pathfix::polyline(pathfix::square(10.0f, 20.0f, 30.0f), true).release());
        add(pathfix::polyline({{60.0f, 15.0f}, {95.0f, 15.0f}, {70.0f, 45.5f}}, true).release());
        add(pathfix::bezierCircle({40.0f, 80.0f}, 12.5f).release());
        auto* ellipse = new EllipseShape;
        ellipse->SetSize({15.0f, 7.25f});
        XForm place;
        place.translate({90.0f, 70.0f});
        ellipse->SetTransform(place);
        ellipse->Update();
        add(ellipse);
    }

    void add(Shape* shape)
    {
        shape->cutSetting = layerSettingAt(0, false);
        document->AddShape(shape, true);
    }

    // The drawing's shapes as the document has them (mm, Y up).
    QList<Extent> drawingExtents() const
    {
        QList<Extent> out;
        for (MinNode* node = document->shapes.head; node; node = node->next) {
            const Rect2 b = static_cast<Shape*>(node)->Bounds();
            out.append({b.x, b.y, b.x + b.w, b.y + b.h});
        }
        return out;
    }

    // File > Export clicked in the menu bar and its menu; in the file dialog
    // the type is chosen and the name typed. The dialog's type and folder as
    // it opened are noted.
    void exportThroughTheMenu(const QString& type, const QString& name)
    {
        ModalDialogDriver steps({ModalDialogDriver::on<QFileDialog>("the export dialog", [&](QFileDialog& dialog) {
            openedWithType = dialog.selectedNameFilter();
            openedInFolder = dialog.directory().absolutePath();
            chooseByKeys(dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), type);
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(field, nullptr);
            // A folder's name and Return enter it (the field keeps that name,
            // so the next one is typed over it); the file's name and Return save.
            for (const QString& part : name.split(QLatin1Char('/'))) {
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, part);
                QTest::keyClick(field, Qt::Key_Return);
            }
        })});
        // A failed write is shown in a message box: answered, and its text reported.
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
        clickMenus(*window->menuBar(), {form().menu_File}, *form().actionExport);
        walk(steps);
        reportShownBoxes(boxes);
    }

    QString target(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    ProjectDocument* document = nullptr;
    QString openedWithType;
    QString openedInFolder;
};

TEST_F(ExportRoad, SvgDxfAndAiFilesPutEveryShapeWhereTheDrawingHasIt)
{
    const QList<Extent> drawing = drawingExtents();
    double left = drawing.first().x0;
    double top = drawing.first().y1;
    for (const Extent& e : drawing) {
        left = std::min(left, e.x0);
        top = std::max(top, e.y1);
    }

    stage("SVG", [&] {
        exportThroughTheMenu(QStringLiteral("SVG Files (*.svg)"), QStringLiteral("drawing"));
        ASSERT_TRUE(QFile::exists(target(QStringLiteral("drawing.svg"))));
        // The page's top left corner is the drawing's upper left; SVG counts Y down.
        QList<Extent> onPage;
        for (const Extent& e : drawing)
            onPage.append({e.x0 - left, top - e.y1, e.x1 - left, top - e.y0});
        expectSameExtents(onPage, librsvgExtents(target(QStringLiteral("drawing.svg"))), "librsvg");
    });
    stage("DXF", [&] {
        exportThroughTheMenu(QStringLiteral("AutoCAD Modern DXF Files (*.dxf)"), QStringLiteral("drawing"));
        ASSERT_TRUE(QFile::exists(target(QStringLiteral("drawing.dxf"))));
        expectSameExtents(drawing, ezdxfExtents(target(QStringLiteral("drawing.dxf"))), "ezdxf");
    });
    stage("AI", [&] {
        exportThroughTheMenu(QStringLiteral("Illustrator Files (*.ai)"), QStringLiteral("drawing"));
        ASSERT_TRUE(QFile::exists(target(QStringLiteral("drawing.ai"))));
        expectSameExtents(drawing, ghostscriptExtents(target(QStringLiteral("drawing.ai"))), "Ghostscript");
    });
}

TEST_F(ExportRoad, TheDialogOpensWithTheLastTypeInTheLastFolder)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("cuts")));
    exportThroughTheMenu(QStringLiteral("Illustrator Files (*.ai)"), QStringLiteral("cuts/first"));
    EXPECT_TRUE(QFile::exists(target(QStringLiteral("cuts/first.ai"))))
        << QDir(target(QStringLiteral("cuts"))).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString() << " | "
        << QDir(folder.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(globalPreferences()->LastExportType, QStringLiteral("Illustrator Files (*.ai)"));

    exportThroughTheMenu(QStringLiteral("SVG Files (*.svg)"), QStringLiteral("second"));
    EXPECT_EQ(openedWithType, QStringLiteral("Illustrator Files (*.ai)"));
    EXPECT_EQ(openedInFolder, target(QStringLiteral("cuts")));
    EXPECT_TRUE(QFile::exists(target(QStringLiteral("cuts/second.svg")))) << "a bare name goes to the folder shown";

    exportThroughTheMenu(QStringLiteral("SVG Files (*.svg)"), QStringLiteral("third"));
    EXPECT_EQ(openedWithType, QStringLiteral("SVG Files (*.svg)"));
}

// Save Processed Bitmap writes the selected bitmap as its layer
// engraves it, laid out as the device outputs it: flipped top to bottom
// unless the device mirrors Y, and left to right when it mirrors X.
TEST_F(ExportRoad, SaveProcessedBitmapWritesTheImageAsTheDeviceLaysItOut)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0)); // ink in the top left corner only
    ASSERT_TRUE(picture.save(target(QStringLiteral("picture.png"))));
    auto* bitmap = new BitmapShape;
    bitmap->cutSetting = layerSettingAt(0, true);
    ASSERT_TRUE(bitmap->LoadFile(target(QStringLiteral("picture.png")), document));
    document->AddShape(bitmap, true);
    window->selection().list.add(bitmap);
    window->commandStatesChanged();
    ASSERT_TRUE(form().actionSave_Processed_Bitmap->isEnabled());

    const auto saveAs = [&](const QString& name) {
        ModalDialogDriver steps({ModalDialogDriver::on<QFileDialog>("the bitmap's file", [&](QFileDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(field, nullptr);
            QTest::keyClicks(field, name);
            QTest::keyClick(field, Qt::Key_Return);
        })});
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
        form().actionSave_Processed_Bitmap->trigger();
        walk(steps);
        reportShownBoxes(boxes);
        return QImage(target(name + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32);
    };
    setDeviceMirror(false, false);
    const QImage plain = saveAs(QStringLiteral("plain"));
    setDeviceMirror(false, true);
    const QImage mirrorY = saveAs(QStringLiteral("mirror-y"));
    setDeviceMirror(true, true);
    const QImage mirrorXY = saveAs(QStringLiteral("mirror-xy"));
    setDeviceMirror(false, false);

    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain, mirrorY.mirrored(false, true));
    EXPECT_EQ(mirrorXY, mirrorY.mirrored(true, false));
    // The image is the processed one: the corner's ink and the white beside it both survive.
    int dark = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            dark += qGray(plain.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 0);
    EXPECT_LT(dark, plain.width() * plain.height() / 2);
}

// Save Background Capture is offered exactly while the canvas shows a camera
// picture behind the design, and writes that picture as the device lays out
// the bed, which is how the canvas shows it: the top row at the top on a
// device that does not mirror.
TEST_F(ExportRoad, SaveBackgroundCaptureFollowsTheCanvasOverlayAndWritesIt)
{
    EXPECT_FALSE(form().actionSave_Background_Capture->isEnabled()) << "no overlay yet";
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 0; x < 30; ++x)
        picture.setPixel(x, 0, qRgb(0, 0, 0)); // one dark row at the top
    auto* overlay = new BitmapShape;
    overlay->SetImage(picture, false, true);
    window->canvas()->setBackgroundOverlay(overlay);
    EXPECT_TRUE(form().actionSave_Background_Capture->isEnabled());

    ModalDialogDriver steps({ModalDialogDriver::on<QFileDialog>("the capture's file", [&](QFileDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QStringLiteral("capture"));
        QTest::keyClick(field, Qt::Key_Return);
    })});
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
    setDeviceMirror(false, false);
    form().actionSave_Background_Capture->trigger();
    walk(steps);
    reportShownBoxes(boxes);
    const QImage saved = QImage(target(QStringLiteral("capture.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), picture.size());
    EXPECT_LT(qGray(saved.pixel(5, 0)), 128) << "the top row is written first";
    EXPECT_GT(qGray(saved.pixel(5, saved.height() - 1)), 128);

    window->canvas()->clearBackgroundOverlay();
    EXPECT_FALSE(form().actionSave_Background_Capture->isEnabled());
}
