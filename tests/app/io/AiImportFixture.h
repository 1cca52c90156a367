#pragma once

#include "app/io/TranslatorSetup.h"
#include "ImportedShapes.h"
#include "TestPaths.h"
#include "PackedData.h"
#include "app/PreferencesFixture.h"

#include "base/CriticalMessage.h"
#include "io/AITranslator.h"
#include "shapes/Shape.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPointF>
#include <QStringList>

#include <cmath>
#include <memory>
#include <string>

// Writes a PDF the way a program would: objects in order, then a
// cross-reference table with their real offsets and the trailer, so that
// other readers (qpdf, poppler) accept it too.
class PdfWriter
{
public:
    explicit PdfWriter(const QByteArray& header = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") : bytes(header) {}

    void object(int number, const QByteArray& body)
    {
        offsets.append({number, bytes.size()});
        bytes += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    void stream(int number, const QByteArray& dictEntries, const QByteArray& data)
    {
        object(number, "<< " + dictEntries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
                           + "\nendstream");
    }
    // Objects 1 to 3: the catalog, a page tree of one page (Count as given)
    // and the page with the given entries.
    void onePageTree(const QByteArray& pageEntries, const QByteArray& count = "1")
    {
        object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        object(2, "<< /Type /Pages /Kids [3 0 R] /Count " + count + " >>");
        object(3, "<< /Type /Page /Parent 2 0 R " + pageEntries + " >>");
    }
    // The cross-reference table and trailer; prev: the offset of the table
    // this one updates (an incremental update), or -1.
    QByteArray finish(const QByteArray& trailerEntries, qsizetype prev = -1)
    {
        const qsizetype table = bytes.size();
        int highest = 0;
        for (const auto& [number, offset] : offsets)
            highest = std::max(highest, number);
        bytes += "xref\n";
        if (prev < 0) {
            bytes += "0 " + QByteArray::number(highest + 1) + "\n0000000000 65535 f \n";
            for (int n = 1; n <= highest; ++n)
                bytes += entry(n);
        } else {
            for (const auto& [number, offset] : offsets)
                bytes += QByteArray::number(number) + " 1\n" + entry(number);
        }
        bytes += "trailer\n<< /Size " + QByteArray::number(highest + 1) + " " + trailerEntries
                 + (prev >= 0 ? " /Prev " + QByteArray::number(prev) : QByteArray()) + " >>\nstartxref\n"
                 + QByteArray::number(table) + "\n%%EOF\n";
        lastTable = table;
        return bytes;
    }
    // Starts an incremental update appended to the finished file.
    void startUpdate() { offsets.clear(); }

    QByteArray bytes;
    qsizetype lastTable = -1;

private:
    QByteArray entry(int number) const
    {
        for (const auto& [n, offset] : offsets) {
            if (n == number)
                return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        }
        return "0000000000 65535 f \n";
    }
    QList<std::pair<int, qsizetype>> offsets;
};

// A PDF of pages whose contents are "page 1" ... "page N", one operator line each.
inline QByteArray pagesPdf(int count)
{
    PdfWriter pdf;
    QByteArray kids;
    for (int i = 0; i < count; ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>");
    for (int i = 0; i < count; ++i) {
        const int page = 3 + 2 * i;
        pdf.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents "
                             + QByteArray::number(page + 1) + " 0 R >>");
        pdf.stream(page + 1, "", "0 0 m\n" + QByteArray::number(10 * (i + 1)) + " 0 l\nS\n% page " + QByteArray::number(i + 1) + "\n");
    }
    return pdf.finish("/Root 1 0 R");
}

inline QByteArray importFixture(const QString& name)
{
    QFile file(testpaths::testData(QStringLiteral("import/")) + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An Illustrator file whose private data is the given drawing, packed.
inline QByteArray packedIllustratorFile(const QByteArray& marker, const QByteArray& packed)
{
    return "%!PS-Adobe-3.0\n%%Creator: Corvane test\n%AI5_FileFormat 12\n%%EndComments\n" + marker + packed;
}

// Millimetres per point.
constexpr float kPointMm = 0.35277778f;

// The vertex positions of every path below the shape, depth first.
inline QList<QList<Point2>> importedOutlines(Shape* shape)
{
    QList<QList<Point2>> out;
    if (!shape)
        return out;
    const QList<Shape*> leaves = shape->GetType() == ShapeKind::Group
                                     ? static_cast<GroupShape*>(shape)->FlattenChildren()
                                     : QList<Shape*>{shape};
    for (Shape* leaf : leaves) {
        if (leaf->GetType() == ShapeKind::Path)
            out.append(vertexPositions(leaf->GetPath()));
    }
    return out;
}

// Outlines in points, as the content wrote them, for comparisons.
inline QList<QList<Point2>> pointOutlines(const QList<QList<QPointF>>& points)
{
    QList<QList<Point2>> out;
    for (const QList<QPointF>& path : points) {
        QList<Point2> mm;
        for (const QPointF& p : path)
            mm.append(Point2(float(p.x()) * kPointMm, float(p.y()) * kPointMm));
        out.append(mm);
    }
    return out;
}

// Whether two outline lists match vertex by vertex within the tolerance (mm).
inline bool sameOutlines(const QList<QList<Point2>>& a, const QList<QList<Point2>>& b, float tolerance = 0.01f)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (qsizetype j = 0; j < a[i].size(); ++j) {
            if (std::fabs(a[i][j].x - b[i][j].x) > tolerance || std::fabs(a[i][j].y - b[i][j].y) > tolerance)
                return false;
        }
    }
    return true;
}

inline std::string describeOutlines(const QList<QList<Point2>>& outlines)
{
    std::string text;
    for (const QList<Point2>& path : outlines) {
        text += "[";
        for (const Point2& p : path)
            text += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        text += " ]\n";
    }
    return text;
}

// A fresh program state, the critical messages recorded, and imports
// through an AITranslator with answers of the test's own.
class AiImportTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        setCriticalMessageHandler([this](const QString& title, const QString& text) {
            messages.append(title + QLatin1String(": ") + text);
        });
    }
    void TearDown() override
    {
        setCriticalMessageHandler({});
        PreferencesFixture::TearDown();
    }

    std::unique_ptr<AITranslator> translatorFor(const ImportLimits& importLimits = ImportLimits())
    {
        auto translator = std::make_unique<AITranslator>();
        setUpAsTheProgram(*translator);
        translator->limits = importLimits;
        translator->pageChooser.ctrlHeld = [this] { return ctrlHeld; };
        translator->pageChooser.askPage = [this](int count) -> std::optional<int> {
            askedCounts.append(count);
            return answer;
        };
        return translator;
    }

    std::unique_ptr<Shape> import(const QByteArray& bytes, const ImportLimits& importLimits = ImportLimits())
    {
        last = translatorFor(importLimits);
        return std::unique_ptr<Shape>(last->Import(bytes.constData(), bytes.size()));
    }

    QStringList messages;
    bool ctrlHeld = false;
    std::optional<int> answer = 1;
    QList<int> askedCounts;
    std::unique_ptr<AITranslator> last;
};
