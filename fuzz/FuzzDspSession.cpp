#include "FuzzDspSession.h"

#include "device/MotionSimSettings.h"
#include "device/ScanOffsetEntry.h"
#include "laser/framework/ControllerFileEntry.h"
#include "laser/framework/DiscoveryAnswers.h"
#include "laser/framework/Protocol.h"

#include <QMap>
#include <QVariant>

void runDspSession(Protocol& driver)
{
    // The bridge discovery's question: what answered, on how large a bed.
    if (driver.Connect()) {
        if (const auto* answers = dynamic_cast<const DiscoveryAnswers*>(&driver)) {
            const QString label = answers->modelName() + QString::number(answers->bedWidth() * answers->bedHeight());
            Q_UNUSED(label);
        }
    }
    QList<ControllerFileEntry> files;
    driver.ListFiles(files, true);
    float x = 0, y = 0, z = 0, a = 0;
    driver.GetPosition(&x, &y, &z, &a);
    float origin[2] = {0, 0};
    driver.GetUserOrigin(origin);
    QMap<int, QVariant> values;
    driver.ReadMachineSettings(values);
    MotionSimSettings limits;
    driver.ReadMotionParams(limits);
    QString counters;
    driver.GetJobStatistics(counters);
    bool rotary = false;
    int axis = 0;
    float steps = 0, diameter = 0;
    driver.LoadRotarySettings(&rotary, &axis, &steps, &diameter);
    for (int laser : {0, 1}) {
        QList<ScanOffsetEntry> offsets;
        driver.ReadScanOffsets(offsets, laser);
    }
}
