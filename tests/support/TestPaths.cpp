#include "TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace testpaths {

QString testData(const QString& relative)
{
    const QString root = QStringLiteral(CORVANE_TEST_DATA);
    return relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
}

QString rs274Root()
{
    return QStringLiteral(CORVANE_RS274_DIR);
}

QString program()
{
    return QStringLiteral(CORVANE_PROGRAM);
}

QString programPlugins()
{
    return QFileInfo(program()).dir().filePath(QStringLiteral("plugins"));
}

QString grblSimulatorSources()
{
    const QString chosen = qEnvironmentVariable("CORVANE_GRBL_SIM_DIR");
    return chosen.isEmpty() ? QStringLiteral(CORVANE_GRBL_SIM_DIR) : chosen;
}

QString buildFolder()
{
    return QStringLiteral(CORVANE_BUILD_DIR);
}

} // namespace testpaths
