#include "ShellWindow.h"

#include "AppStartupRecord.h"
#include "CorvaneVersion.h"
#include "base/LaserEvent.h"
#include "image/ImageAllocationLimit.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication::setApplicationName(QStringLiteral(CORVANE_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION_STRING));
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("fusion"));
    QApplication::setApplicationDisplayName(
        QStringLiteral(CORVANE_PRODUCT_NAME " " CORVANE_VERSION_STRING));
    toolModel().connectSignals();
    // Every image reader, the toolkit's and ours, stays within one pixel budget.
    setImageAllocationLimit(programImageAllocationLimitMb);

    int result = 0;
    {
        ShellWindow window;
        window.show();
        result = app.exec();
    }
    setLaserEventTarget(nullptr);
    return result;
}
