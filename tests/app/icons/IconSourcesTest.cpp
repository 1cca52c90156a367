// Our own icon drawings (resources/sources/): pictures, never letters, in the
// colours the icon plug-in recolours, and rendered into the resources.
#include "TestPaths.h"

#include "iconthemer/IconTheme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace {

QString sourcesFolder()
{
    return QDir::cleanPath(testpaths::testData(QStringLiteral("../../resources/sources")));
}

QStringList iconSources()
{
    QStringList files;
    QDirIterator it(sourcesFolder(), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// A picture shown as it is drawn, at its SVG's size, never as an icon: its
// name keeps the resource's own ending ("x.png.svg", "x.jpg.svg").
bool isPicture(const QString& file)
{
    return file.endsWith(QLatin1String(".png.svg")) || file.endsWith(QLatin1String(".jpg.svg"));
}

// Drawings that keep colours of their own: the logo, the check box
// switches of the style sheets, green for on and red for off, and the pictures.
bool keepsItsColours(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    return name == QLatin1String("corvane-square-256.svg") || name.startsWith(QLatin1String("switch-")) ||
           isPicture(file);
}

// The colours the artwork is drawn in, one per role (the default Normal colours).
QSet<QRgb> referenceColours()
{
    QSet<QRgb> colours;
    const IconTheme defaults;
    for (int role = 0; role < iconColorRoleCount; ++role)
        colours.insert(defaults.color(role, QIcon::Normal).rgb());
    return colours;
}

// Every colour a fill, stroke or style attribute names ("none" names none).
QStringList paintsOf(const QXmlStreamAttributes& attributes)
{
    QStringList paints;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QString name = attribute.name().toString();
        if (name == QLatin1String("fill") || name == QLatin1String("stroke") || name == QLatin1String("stop-color"))
            paints.append(attribute.value().toString());
        if (name == QLatin1String("style")) {
            static const QRegularExpression property(QStringLiteral("(?:fill|stroke|stop-color)\\s*:\\s*([^;]+)"));
            for (auto match = property.globalMatch(attribute.value()); match.hasNext();)
                paints.append(match.next().captured(1).trimmed());
        }
    }
    paints.removeAll(QStringLiteral("none"));
    return paints;
}

// The resource a source is compiled in as ("sources/icons/x.svg" is ":/res/icons/x.png",
// "sources/vexlar/x.jpg.svg" is ":/res/vexlar/x.jpg").
QString renderedResource(const QString& file)
{
    QString relative = QDir(sourcesFolder()).relativeFilePath(file);
    relative.replace(QRegularExpression(QStringLiteral("\\.svg$")), isPicture(file) ? QString() : QStringLiteral(".png"));
    return QStringLiteral(":/res/") + relative;
}

int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return count;
}

// The size a picture (graphics/) is drawn at: its SVG's width and height.
QSize drawnSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader svg(&file);
    while (!svg.atEnd())
        if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QLatin1String("svg"))
            return {svg.attributes().value(QLatin1String("width")).toInt(),
                    svg.attributes().value(QLatin1String("height")).toInt()};
    return {};
}

} // namespace

TEST(IconSources, EachDrawsShapesWithoutTextInTheRecolouredColours)
{
    const QStringList files = iconSources();
    ASSERT_GE(files.size(), 140) << sourcesFolder().toStdString();
    const QSet<QRgb> reference = referenceColours();
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader svg(&file);
        int shapes = 0;
        while (!svg.atEnd()) {
            if (svg.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString element = svg.name().toString();
            EXPECT_FALSE(element == QLatin1String("text") || element == QLatin1String("tspan") ||
                         element == QLatin1String("textPath"))
                << "an icon never spells its command";
            if (element != QLatin1String("svg") && element != QLatin1String("g"))
                ++shapes;
            if (keepsItsColours(path))
                continue;
            for (const QString& paint : paintsOf(svg.attributes())) {
                const QColor colour(paint);
                EXPECT_TRUE(colour.isValid() && reference.contains(colour.rgb()))
                    << element.toStdString() << " paints " << paint.toStdString()
                    << ", which the icon plug-in does not recolour";
            }
        }
        EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
        if (QFileInfo(path).fileName() != QLatin1String("blank.svg")) {
            EXPECT_GT(shapes, 0);
        }
    }
}

TEST(IconSources, EachIsRenderedIntoTheResourcesAtItsSize)
{
    for (const QString& path : iconSources()) {
        const QString resource = renderedResource(path);
        SCOPED_TRACE(resource.toStdString());
        const QImage image(resource);
        ASSERT_FALSE(image.isNull());
        const int side = resource.endsWith(QLatin1String("-256.png")) ? 256 : 128;
        const bool drawnAtItsSize = resource.startsWith(QLatin1String(":/res/graphics/")) || isPicture(path);
        const QSize size = drawnAtItsSize ? drawnSize(path) : QSize(side, side);
        EXPECT_EQ(image.size(), size);
        if (QFileInfo(path).fileName() == QLatin1String("blank.svg")) {
            EXPECT_EQ(opaquePixels(image), 0); // the menus' spacer
        } else {
            EXPECT_GT(opaquePixels(image), side * side / 100);
        }
    }
}
