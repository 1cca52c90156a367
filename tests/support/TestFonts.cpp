#include "TestFonts.h"

#include "TestPaths.h"

#include <QFile>
#include <QFontDatabase>
#include <QProcess>

namespace {
const QString dejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

TestFont::TestFont(const QString& family)
{
    if (!QFile::exists(dejaVuSans)) {
        problem = dejaVuSans + QStringLiteral(" is missing: run scripts/install-deps");
        return;
    }
    const QString target = folder.filePath(QString(family).remove(u' ') + QStringLiteral(".ttf"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {testpaths::testData(QStringLiteral("fonts/rename-font.py")), dejaVuSans, target, family});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        problem = QStringLiteral("renaming DejaVu Sans failed (python3-fonttools: run scripts/install-deps): ") +
                  QString::fromLocal8Bit(python.readAllStandardError());
        return;
    }
    id = QFontDatabase::addApplicationFont(target);
    if (id < 0)
        problem = QStringLiteral("the font database refused ") + target;
}

TestFont::~TestFont()
{
    remove();
}

void TestFont::remove()
{
    if (id >= 0)
        QFontDatabase::removeApplicationFont(id);
    id = -1;
}
