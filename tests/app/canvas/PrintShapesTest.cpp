#include "CoreGui/undo/UndoFixture.h"

#include "canvas/PrintShapes.h"

#include "cutsettings/LayerRecord.h"
#include "shapes/OutlineShape.h"
#include "undo/UndoCreateShape.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QScopeGuard>
#include <QTest>

#include "prefs/Preferences.h"

namespace {

// Runs a poppler tool; its standard output, or a failure with what it said.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << qPrintable(program) << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PrintCase {
    const char* name;
    PrintColours colours;
};

void PrintTo(const PrintCase& c, std::ostream* os)
{
    *os << c.name;
}

// A 50 x 30 mm rectangle printed to a PDF file, read back with poppler: one
// A4 page, the rectangle at its real size where the offsets put it, in the
// colours asked for.
class PrintToPdf : public UndoFixture, public ::testing::WithParamInterface<PrintCase>
{
protected:
    static constexpr int Dpi = 254; // 10 pixels per millimetre

    struct Ink {
        QRect box;
        bool anyColoured = false; // a pixel whose channels differ
        QColor darkest = Qt::white;
    };

    static Ink inkOf(const QImage& image)
    {
        Ink ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.lightness() > 200)
                    continue;
                ink.box |= QRect(x, y, 1, 1);
                ink.anyColoured |= c.red() != c.green() || c.green() != c.blue();
                if (c.lightness() < ink.darkest.lightness())
                    ink.darkest = c;
            }
        }
        return ink;
    }
};

TEST_P(PrintToPdf, PageHoldsTheShapesAtRealSize)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/pdftocairo")))
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps)";
    // Layer 1 is a strong colour whose lightness stays under the ink threshold.
    auto* create = new UndoCreateRect(&doc(), Point2(100, 100), Point2(50, 30), *layerColorAt(1), 0.0f);
    Shape* rect = create->shape();
    undoHistory().push(create);
    const Rect2 bounds = rect->Bounds();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("design.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QRectF printable = printer.pageRect(QPrinter::Millimeter);
    printShapesTo(printer, {rect}, bounds, 10.0f, 20.0f, GetParam().colours);

    const QString info = runTool(QStringLiteral("/usr/bin/pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
        << info.toStdString();

    const QString base = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("/usr/bin/pdftocairo"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-singlefile"), pdf,
             base});
    const QImage page(base + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    const Ink ink = inkOf(page);
    // The outline's centre line spans 50 x 30 mm; the 0.2 mm pen adds a pixel or so each side.
    EXPECT_NEAR(ink.box.width(), 500, 4);
    EXPECT_NEAR(ink.box.height(), 300, 4);
    EXPECT_NEAR(ink.box.left(), (printable.left() + 10.0) * 10.0, 3);
    EXPECT_NEAR(ink.box.top(), (printable.top() + 20.0) * 10.0, 3);
    switch (GetParam().colours) {
    case PrintColours::LayerColours:
        EXPECT_TRUE(ink.anyColoured);
        break;
    case PrintColours::GreyScale:
    case PrintColours::BlackOnly:
        EXPECT_FALSE(ink.anyColoured);
        break;
    }
    if (GetParam().colours == PrintColours::BlackOnly) {
        EXPECT_LT(ink.darkest.lightness(), 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, PrintToPdf,
                         ::testing::Values(PrintCase{"LayerColours", PrintColours::LayerColours},
                                           PrintCase{"GreyScale", PrintColours::GreyScale},
                                           PrintCase{"BlackOnly", PrintColours::BlackOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

using PrintPreview = UndoFixture;

// The print commands show their preview titled "Print your design"; closing
// it prints nothing.
TEST_F(PrintPreview, PrintCommandOpensThePreviewOfTheDrawing)
{
    EXPECT_FALSE(printDocument(nullptr, &doc(), true)); // nothing to print
    undoHistory().push(new UndoCreateRect(&doc(), Point2(10, 10), Point2(20, 20), *layerColorAt(0), 0.0f));
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        ASSERT_NE(preview, nullptr);
        title = preview->windowTitle();
        static_cast<QDialog*>(preview)->reject();
    });
    EXPECT_FALSE(printDocument(nullptr, &doc(), false));
    EXPECT_EQ(title, QStringLiteral("Print your design"));
}

} // namespace

namespace {

// Dark pixels on the page a grabbed preview shows (the page's shadow beside it left out).
int inkOnPage(const QImage& image)
{
    QRect page;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() >= 250)
                page |= QRect(x, y, 1, 1);
    page.adjust(3, 3, -3, -3);
    int ink = 0;
    for (int y = page.top(); y <= page.bottom(); ++y)
        for (int x = page.left(); x <= page.right(); ++x)
            ink += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return ink;
}

} // namespace

// The preview shows the page at its zoom, the printed line width with it: at
// four times the zoom the outline is four times as long and as wide, about
// sixteen times the ink, not four times (a width of the same screen pixels).
TEST_F(PrintPreview, OutlinesAreAsWideAsOnThePageAtThePreviewsZoom)
{
    Preferences prefs;
    prefs.PrintLineWidth = 1.0f;
    setGlobalPreferences(&prefs);
    const auto uninstall = qScopeGuard([] { setGlobalPreferences(nullptr); });
    auto* create = new UndoCreateRect(&doc(), Point2(100, 100), Point2(50, 30), *layerColorAt(1), 0.0f);
    Shape* rect = create->shape();
    undoHistory().push(create);
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* target) {
        printShapesTo(*target, {rect}, rect->Bounds(), 10.0f, 10.0f, PrintColours::BlackOnly);
    });
    preview.resize(1200, 1600);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const auto inkAt = [&](qreal zoom) {
        preview.setZoomFactor(zoom);
        QTest::qWait(50);
        return inkOnPage(preview.grab().toImage());
    };
    const int small = inkAt(0.25);
    const int large = inkAt(1.0);
    ASSERT_GT(small, 0);
    EXPECT_GT(large, 8 * small) << small << " dark pixels at zoom 0.25, " << large << " at zoom 1";
}
