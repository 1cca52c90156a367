#include "FuzzTarget.h"

#include "laser/galvo/Ez3CorFile.h"
#include "laser/galvo/LmcCorFile.h"

#include "CoreGui/laser/galvo/CorFileFixture.h"

// A galvo lens correction file as the JCZ and EZCad 3 drivers and the
// configuration importers read it: the header check, then the tables.
namespace {

void feed(const QByteArray& input)
{
    const QString path = writeFuzzFile(QStringLiteral("lens.cor"), input);
    if (path.isEmpty())
        return;
    LmcCorFile lmc;
    lmc.setFileName(path);
    if (lmc.isValid() && lmc.isEnabled()) {
        QList<quint16> x, y;
        lmc.getTables(x, y);
    }
    Ez3CorFile ez3;
    ez3.setFileName(path);
    if (ez3.IsValid() && ez3.isEnabled()) {
        QList<float> x, y;
        ez3.getTables(x, y);
    }
}

QList<QByteArray> seeds()
{
    return {jczCor2(327.68).bytes, jczCor2(327.68, 36 + 8 * 100).bytes, lmc1Cor(1).bytes, lmc1Cor(0).bytes,
            ez3Cor(595.78).bytes, ez3Cor(595.78, 56 + 16 * 10).bytes};
}

} // namespace

CORVANE_FUZZ_TARGET(CorrectionFile, feed, seeds)
