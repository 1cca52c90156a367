#include "vendor/Vexlar2CalibrationJob.h"

#include <QFile>

namespace vexlar2calibration {

namespace {
const char* const jobResource = ":/res/vexlar/vexlar2-calibration.gc";
// The metal tray is 16 mm higher than the mats; Z 50 is the clearance
// height at the end, the same on either support.
constexpr int metalTrayRaise = 16;
constexpr int clearanceHeight = 50;

bool isZDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

std::optional<QByteArray> job(Support support)
{
    QFile file(QString::fromLatin1(jobResource));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    if (support == Support::MetalTray)
        return raiseZ(text, metalTrayRaise, clearanceHeight);
    return text;
}

QByteArray raiseZ(const QByteArray& text, int by, int kept)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        if (text.at(i) != 'Z')
            continue;
        qsizetype end = i + 1;
        while (end < text.size() && isZDigit(text.at(end)))
            ++end;
        const qint64 value = end > i + 1 ? text.mid(i + 1, end - i - 1).toLongLong() : 0;
        out += QByteArray::number(value == kept ? value : value + by);
        i = end - 1;
    }
    return out;
}

} // namespace vexlar2calibration
