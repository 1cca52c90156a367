// The built icon plug-in as the toolkit meets it: its declaration read by the
// plug-in loader, its factory, and, in a copy of this test program with the
// program's plugins folder on the library paths as the program puts it there,
// the program's icons taking the published theme's colours through QIcon.
#include "plugins/iconthemer/IconThemerFixture.h"

#include "ChildTestEnvironment.h"
#include "TestFiles.h"
#include "TestPaths.h"

#include "theme/DesktopIcons.h"
#include "theme/PublishIconTheme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QIconEngine>
#include <QIconEnginePlugin>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>

using namespace iconfixture;

namespace {

const char childVariable[] = "CORVANE_ICON_PLUGIN_CHILD";

QString pluginFile()
{
    return QDir(testpaths::programPlugins()).filePath(QStringLiteral("iconengines/libiconthemer.so"));
}

} // namespace

TEST(IconPlugin, LoaderReadsTheDeclarationAndTheFactoryMakesEngines)
{
    QPluginLoader loader(pluginFile());
    const QJsonObject declaration = loader.metaData();
    ASSERT_FALSE(declaration.isEmpty()) << pluginFile().toStdString() << ": " << loader.errorString().toStdString();
    EXPECT_EQ(declaration.value("IID").toString(), QStringLiteral("org.qt-project.Qt.QIconEngineFactoryInterface"));
    EXPECT_EQ(declaration.value("className").toString(), QStringLiteral("IconThemerPlugin"));
    EXPECT_EQ(declaration.value("MetaData").toObject().value("Keys").toArray(),
              QJsonArray({"png", "svg", "dfr", "dfv"}));
    // Built in the program's configuration and against its toolkit.
#ifdef QT_NO_DEBUG
    EXPECT_FALSE(declaration.value("debug").toBool());
#else
    EXPECT_TRUE(declaration.value("debug").toBool());
#endif
    EXPECT_EQ(declaration.value("version").toInt() >> 8, QT_VERSION >> 8);

    QObject* instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    EXPECT_EQ(loader.instance(), instance);
    QLibrary library(pluginFile());
    using InstanceFunction = QObject* (*)();
    const auto entry = reinterpret_cast<InstanceFunction>(library.resolve("qt_plugin_instance"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(), instance);
    EXPECT_EQ(instance->qt_metacast("IconThemerPlugin"), instance);
    auto* factory = qobject_cast<QIconEnginePlugin*>(instance);
    ASSERT_NE(factory, nullptr);

    const std::unique_ptr<QIconEngine> blank(factory->create(QString()));
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->isNull());
    EXPECT_EQ(blank->key(), QStringLiteral("IconThemerPlugin"));

    // The logos keep their colours; only their exact paths are excluded.
    resetPluginSettings();
    publishIconTheme(sampleTheme());
    const struct {
        const char* path;
        bool recolours;
    } cases[] = {
        {":/res/icons/corvane-square-256.png", false},
        {":/res/icons/sorvath-square-256.png", false},
        {":/RES/ICONS/CORVANE-SQUARE-256.PNG", true},
        {":/res/icons/Sorvath-Square-256.png", true},
        {"square-256.png", false}, // a part of either path is excluded too
        {"", false},               // as the empty text is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::unique_ptr<QIconEngine> engine(factory->create(QString::fromLatin1(c.path)));
        engine->addPixmap(filled(QSize(16, 16), 0xFF000000), QIcon::Normal, QIcon::On);
        const QRgb expected = c.recolours ? sampleColor(IconColorForeground, QIcon::Normal).rgba() : 0xFF000000;
        EXPECT_EQ(centrePixel(engine->pixmap(QSize(16, 16), QIcon::Normal, QIcon::On)), expected);
    }
    const std::unique_ptr<QIconEngine> logo(factory->create(QStringLiteral(":/res/icons/corvane-square-256.png")));
    EXPECT_FALSE(logo->isNull()); // the program's own logo loaded
    resetPluginSettings();
}

// Runs the cases below in a copy of this program whose library paths start
// with the program's plugins folder; the plug-in writes its version line once.
TEST(IconPlugin, ProgramIconsTakeTheThemeThroughTheToolkit)
{
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QLatin1String(childVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=IconPluginChild.*")});
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 4 tests"))) << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("--------------- Icon Engine Plugin Version: 0.5.3.0")), 1)
        << output.toStdString();
}

namespace {

class IconPluginChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(childVariable))
            GTEST_SKIP() << "runs in a copy of the test program";
        QCoreApplication::addLibraryPath(testpaths::programPlugins());
        ASSERT_EQ(QCoreApplication::libraryPaths().value(0), QDir(testpaths::programPlugins()).canonicalPath());
        resetPluginSettings();
        ASSERT_TRUE(folder.isValid());
        artworkFile = folder.filePath(QStringLiteral("artwork.png"));
        ASSERT_TRUE(referenceArtwork().save(artworkFile));
    }
    void TearDown() override { resetPluginSettings(); }

    // The expected band of the artwork in a mode of the published sample theme.
    static QRgb expectedBand(size_t band, QIcon::Mode mode, int variant = 0)
    {
        const Band& drawn = artworkBands()[band];
        if (drawn.role <= IconColorBase)
            return drawn.premultiplied; // white and what matches nothing stay
        const QIcon::Mode table = mode == QIcon::Selected ? QIcon::Normal : mode;
        return themed(sampleColor(drawn.role, table, variant), qAlpha(drawn.premultiplied));
    }

    static QImage pixmapOf(const QIcon& icon, QIcon::Mode mode)
    {
        return icon.pixmap(QSize(artworkSide, artworkSide), mode).toImage();
    }

    QTemporaryDir folder;
    QString artworkFile;
};

// A picture of one colour, saved where the test can give it to QIcon.
QString savedFill(const QTemporaryDir& folder, const char* name, QRgb color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = folder.filePath(QLatin1String(name));
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace

TEST_F(IconPluginChild, ArtworkTakesTheThemeColoursOfEveryMode)
{
    publishIconTheme(sampleTheme());
    const QIcon icon(artworkFile);
    ASSERT_FALSE(icon.isNull());
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        const QImage shown = pixmapOf(icon, mode);
        ASSERT_EQ(shown.size(), QSize(artworkSide, artworkSide));
        for (size_t band = 0; band < artworkBands().size(); ++band)
            EXPECT_EQ(bandPixel(shown, band), expectedBand(band, mode)) << "mode " << mode << " band " << band;
    }
    // The half-transparent band keeps its alpha, premultiplied.
    EXPECT_EQ(qAlpha(bandPixel(pixmapOf(icon, QIcon::Normal), 5)), 128);

    // Tolerances from the properties: clamped, written back, used.
    qApp->setProperty(toleranceProperties[0], -5);
    qApp->setProperty(toleranceProperties[1], 12);
    qApp->setProperty(toleranceProperties[2], 99);
    publishIconTheme(sampleTheme(1));
    const QIcon greenish(savedFill(folder, "greenish.png", 0xFF000C00));
    EXPECT_EQ(centrePixel(greenish.pixmap(8, 8)), sampleColor(IconColorForeground, QIcon::Normal, 1).rgba());
    EXPECT_EQ(qApp->property(toleranceProperties[0]), QVariant(0));
    EXPECT_EQ(qApp->property(toleranceProperties[1]), QVariant(12));
    EXPECT_EQ(qApp->property(toleranceProperties[2]), QVariant(30));
    qApp->setProperty(toleranceProperties[0], 15);
    publishIconTheme(sampleTheme(2));
    const QIcon reddish(savedFill(folder, "reddish.png", 0xFF0C0000)); // near Foreground and Question
    EXPECT_EQ(centrePixel(reddish.pixmap(8, 8)), sampleColor(IconColorForeground, QIcon::Normal, 2).rgba());

    // Without ignoring transparency white is Base too.
    resetPluginSettings();
    qApp->setProperty(ignoreTransparentProperty, false);
    publishIconTheme(sampleTheme(3));
    EXPECT_EQ(bandPixel(pixmapOf(icon, QIcon::Normal), 3), sampleColor(IconColorBase, QIcon::Normal, 3).rgba());

    // The default theme leaves Normal and Selected icons as drawn.
    resetPluginSettings();
    publishIconTheme(IconTheme());
    const QImage drawn = referenceArtwork();
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected})
        EXPECT_EQ(pixmapOf(icon, mode).convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn) << mode;
    EXPECT_EQ(bandPixel(pixmapOf(icon, QIcon::Disabled), 0), 0xFF666666u);
}

TEST_F(IconPluginChild, AnSvgIconIsOursToo)
{
    const QString svg = folder.filePath(QStringLiteral("square.svg"));
    writeTestFile(svg, R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">
        <rect width="32" height="32" fill="#000000"/></svg>)");
    publishIconTheme(sampleTheme());
    const QIcon icon(svg);
    // The toolkit's own SVG engine would draw it black (grey when disabled).
    EXPECT_EQ(centrePixel(icon.pixmap(32, 32)), sampleColor(IconColorForeground, QIcon::Normal).rgba());
    EXPECT_EQ(centrePixel(icon.pixmap(QSize(32, 32), QIcon::Disabled)),
              sampleColor(IconColorForeground, QIcon::Disabled).rgba());
}

TEST_F(IconPluginChild, ANewThemeReachesEveryIconAtItsNextRequest)
{
    publishIconTheme(sampleTheme(4));
    const QIcon first(artworkFile);
    const QIcon second(savedFill(folder, "black.png", 0xFF000000));
    EXPECT_EQ(bandPixel(pixmapOf(first, QIcon::Normal), 1), expectedBand(1, QIcon::Normal, 4));
    EXPECT_EQ(centrePixel(second.pixmap(8, 8)), sampleColor(IconColorForeground, QIcon::Normal, 4).rgba());
    const qint64 shownKey = second.pixmap(8, 8).cacheKey();

    publishIconTheme(sampleTheme(4)); // the same hash: nothing to do
    EXPECT_EQ(second.pixmap(8, 8).cacheKey(), shownKey);

    publishIconTheme(sampleTheme(5));
    EXPECT_EQ(bandPixel(pixmapOf(first, QIcon::Normal), 1), expectedBand(1, QIcon::Normal, 5));
    EXPECT_EQ(centrePixel(second.pixmap(8, 8)), sampleColor(IconColorForeground, QIcon::Normal, 5).rgba());
    EXPECT_NE(second.pixmap(8, 8).cacheKey(), shownKey);
}

TEST_F(IconPluginChild, ListedFilesShowTheDesktopThemesPictureAndTheRestOurs)
{
    const QString savedTheme = QIcon::themeName();
    publishIconTheme(sampleTheme());
    applyDesktopIconTheme(false);
    const QIcon save(QStringLiteral(":/res/icons/save-128.png"));
    EXPECT_EQ(save.name(), QStringLiteral("document-save"));
    const QImage lightPicture = save.pixmap(22, 22).toImage();
    EXPECT_EQ(lightPicture, QIcon::fromTheme(QStringLiteral("document-save")).pixmap(22, 22).toImage());

    // A laser command's picture is ours, in the published theme's colours.
    const QIcon focus(QStringLiteral(":/res/icons/focus.png"));
    EXPECT_TRUE(focus.name().isEmpty());
    const QImage ours = focus.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
    bool foreground = false;
    for (int y = 0; y < ours.height() && !foreground; ++y)
        for (int x = 0; x < ours.width() && !foreground; ++x)
            foreground = ours.pixel(x, y) == sampleColor(IconColorForeground, QIcon::Normal).rgba();
    EXPECT_TRUE(foreground);

    // A name the theme lacks leaves our own drawing.
    qApp->setProperty(desktopIconNamesProperty,
                      QVariantHash{{QStringLiteral(":/res/icons/home-3-128.png"), QStringLiteral("no-such-icon")}});
    const QIcon home(QStringLiteral(":/res/icons/home-3-128.png"));
    EXPECT_TRUE(home.name().isEmpty());
    EXPECT_FALSE(home.pixmap(24, 24).isNull());

    // The theme's picture follows the program's change to Breeze Dark.
    applyDesktopIconTheme(true);
    EXPECT_NE(save.pixmap(22, 22).toImage(), lightPicture);
    EXPECT_EQ(save.pixmap(22, 22).toImage(), QIcon::fromTheme(QStringLiteral("document-save")).pixmap(22, 22).toImage());
    QIcon::setThemeName(savedTheme);
}
