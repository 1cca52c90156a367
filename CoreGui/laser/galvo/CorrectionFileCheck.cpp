#include "laser/galvo/CorrectionFileCheck.h"

#include "base/FileContents.h"
#include "laser/galvo/Ez3CorFile.h"
#include "laser/galvo/LmcCorFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// A lens file's tables are a few hundred kilobytes; far larger is no lens file.
constexpr qint64 maxCorrectionFileBytes = 64 * 1024 * 1024;

QString correctionCheckText(const char* source)
{
    return QCoreApplication::translate("CorrectionFileCheck", source);
}

// The form of the KQW card's lens file: its binary magic, or a text file
// with the section of the nine base points.
bool kqwLensForm(const QByteArray& bytes)
{
    return bytes.startsWith("KQWCLDT") || (!bytes.contains('\0') && bytes.contains("[Cal3]"));
}

} // namespace

QString correctionFileRefusal(const QString& path, GalvoKind kind)
{
    const QFileInfo info(path);
    if (!info.exists())
        return correctionCheckText("it does not exist");
    if (!info.isFile())
        return correctionCheckText("it is not a file");
    if (info.size() == 0)
        return correctionCheckText("it is empty");
    if (info.size() > maxCorrectionFileBytes)
        return correctionCheckText("it is larger than a correction file can be");
    QFile file(path);
    if (!openRegularFile(file))
        return correctionCheckText("it cannot be read (%1)").arg(file.errorString());
    switch (kind) {
    case GalvoKind::Jcz: {
        LmcCorFile lmc;
        lmc.setFileName(path);
        return lmc.isValid() ? QString()
                             : correctionCheckText("it starts with none of the headers of a JCZ correction file "
                                         "(LMC1COR_1.0, JCZ_COR_2_1)");
    }
    case GalvoKind::EzCad3: {
        Ez3CorFile ez3;
        ez3.setFileName(path);
        return ez3.IsValid() ? QString()
                             : correctionCheckText("it lacks the header of an EZCad 3 correction file (JCZ_COR_3_1)");
    }
    case GalvoKind::Kqw:
        return kqwLensForm(file.readAll()) ? QString()
                                           : correctionCheckText("it is neither a KQW lens file (KQWCLDT) nor its text "
                                                       "form with the [Cal3] points");
    }
    return {};
}

QString correctionFileRefusal(const QString& path, const QString& kindName)
{
    if (kindName == QLatin1String("JCZFiber"))
        return correctionFileRefusal(path, GalvoKind::Jcz);
    if (kindName == QLatin1String("EZCad 3"))
        return correctionFileRefusal(path, GalvoKind::EzCad3);
    if (kindName == QLatin1String("KQWFiber"))
        return correctionFileRefusal(path, GalvoKind::Kqw);
    return {};
}
