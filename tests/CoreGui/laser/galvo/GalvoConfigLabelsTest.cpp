#include "laser/galvo/Ez2ConfigImport.h"
#include "laser/galvo/Ez3ConfigImport.h"
#include "laser/galvo/PymCadConfigImport.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

// Upper-cases the key tables' labels, and marks the one with a disambiguation
// by it, so that a label translated without it shows.
class LabelTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        if (QLatin1String(context) != QLatin1String("GalvoConfigMapping"))
            return {};
        return QString::fromUtf8(source).toUpper() + (disambiguation ? QStringLiteral(" (MO)") : QString());
    }
    bool isEmpty() const override { return false; }
};

struct LabelCase {
    const char* what;
    const char* file;
    QByteArray config;
    std::function<std::unique_ptr<GalvoConfigImport>(const QString& path)> make;
    const char* label; // of a row the configuration gives
    const char* translated;
};

// The summary of each importer shows its rows' labels in the language chosen
// when it is written, also one chosen after the importer was made (the
// wizard's page stays open across a change of language), and an importer made
// after the language changed back shows the labels as written.
TEST(GalvoConfigLabels, TheSummaryShowsTheLanguageChosenWhenItIsWritten)
{
    const QByteArray ez2 = "[LMC_CFG]\nLASERTYPE=0\nFIELDSIZE=110\nm_nIPGOpenMoDelayTimeMs=2\n";
    const QByteArray ez3 = "[CFG]\r\nINT6=2\r\nDOUBLE0=110\r\n";
    const QByteArray pym = "[default]\r\nLASERTYPE=0\r\nFIBERTYPE=2\r\nLEN_WORKSIZE=150\r\nOPC_MoDelay=3\r\n";
    const LabelCase cases[] = {
        {"EZCad 2", "EZCAD/plug/markcfg7", ez2,
         [](const QString& path) {
             return std::make_unique<Ez2ConfigImport>(path, QString(), [] { return QStringLiteral("T"); });
         },
         "Open MO Delay", "OPEN MO DELAY (MO)"},
        {"EZCad 3", "EZCad3/PARAM/MarkCfg0", ez3,
         [](const QString& path) { return std::make_unique<Ez3ConfigImport>(path); }, "Field Size", "FIELD SIZE"},
        {"PymCad", "marker.cfg", pym, [](const QString& path) { return std::make_unique<PymCadConfigImport>(path); },
         "Open MO Delay", "OPEN MO DELAY (MO)"},
    };
    for (const LabelCase& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        writeTestFile(path, c.config);
        const QString plain = QStringLiteral("<b>%1</b>").arg(QString::fromLatin1(c.label));
        const QString translated = QStringLiteral("<b>%1</b>").arg(QString::fromLatin1(c.translated));

        std::unique_ptr<GalvoConfigImport> made = c.make(path);
        ASSERT_TRUE(made->load()) << c.what;
        EXPECT_TRUE(made->summaryHtml().contains(plain)) << c.what;
        {
            LabelTranslator translator;
            QCoreApplication::installTranslator(&translator);
            const QString summary = made->summaryHtml();
            QCoreApplication::removeTranslator(&translator);
            EXPECT_TRUE(summary.contains(translated)) << c.what << ": " << summary.toStdString();
            EXPECT_FALSE(summary.contains(plain)) << c.what;
        }
        std::unique_ptr<GalvoConfigImport> later = c.make(path);
        ASSERT_TRUE(later->load()) << c.what;
        const QString summary = later->summaryHtml();
        EXPECT_TRUE(summary.contains(plain)) << c.what << ": " << summary.toStdString();
        EXPECT_FALSE(summary.contains(translated)) << c.what;
    }
}

} // namespace
