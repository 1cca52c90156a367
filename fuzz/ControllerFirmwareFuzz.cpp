#include "FuzzTarget.h"

#include "laser/gcode/ControllerUpload.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

// A controller firmware ".bin" file as the firmware update of a controller
// with file storage takes it: the first byte picks the machine (even: Vexlar 2
// / Core, odd: Vexlar Pro); for the Pro the file's path follows up to a line
// feed, then the firmware; for the Vexlar 2 the firmware, the start-up file and
// the configuration beside it follow, split at the byte 0x1E. Whatever the
// files hold, what the update would send is one printable command line per
// file and a payload of hex digits ended by the byte 26 that gives the file
// back whole; a refused update sends nothing at all.
namespace {

void fail(const char* what, const QByteArray& bytes)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, bytes.left(200).toPercentEncoding().constData());
    std::abort();
}

void requireCommandLine(const QByteArray& line)
{
    if (!line.endsWith('\n'))
        fail("a command without its line feed", line);
    for (char c : line.chopped(1)) {
        const auto u = uchar(c);
        if (u < 0x20 || u > 0x7E || c == '?' || c == '!' || c == '~')
            fail("a byte a controller acts on in a command", line);
    }
}

void requireUpload(const QByteArray& path, const QByteArray& bytes)
{
    requireCommandLine(hexUploadCommand(path));
    const QByteArray payload = hexUploadPayload(bytes);
    if (!payload.endsWith(controllerUploadEnd))
        fail("a payload without its end byte", payload);
    const QByteArray digits = payload.chopped(1);
    for (char c : digits) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            fail("a payload byte that is not a hex digit", payload);
    }
    if (QByteArray::fromHex(digits) != bytes)
        fail("a payload that does not give the file back", bytes);
}

void feedVexlarPro(const QByteArray& rest)
{
    const qsizetype end = rest.indexOf('\n');
    const QByteArray path = end < 0 ? rest : rest.left(end);
    const QByteArray firmware = end < 0 ? QByteArray() : rest.mid(end + 1);
    // The name as the update takes it from the file chosen.
    const QString baseName = QFileInfo(QFile::decodeName(path)).completeBaseName();
    if (!vexlar3FirmwareRefusal(firmware, baseName).isEmpty())
        return;
    const QByteArray stem = vexlar3FirmwareStem(baseName);
    requireUpload(stem + ".vxf", firmware);
    requireCommandLine(vexlar3FirmwareRename(stem));
}

void feedVexlar2(const QByteArray& rest)
{
    const QList<QByteArray> files = rest.split('\x1e');
    const QByteArray firmware = files.value(0);
    const QByteArray onBoot = files.value(1);
    const QByteArray config = files.value(2);
    if (!vexlar2FirmwareRefusal(firmware, onBoot, config).isEmpty())
        return;
    requireUpload("/sd/firmware.vxf", firmware);
    requireUpload("/sd/on_boot.temp", onBoot);
    requireUpload("/sd/config.temp", config);
}

void feed(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    if (uchar(input[0]) % 2)
        feedVexlarPro(input.mid(1));
    else
        feedVexlar2(input.mid(1));
}

QList<QByteArray> seeds()
{
    const QByteArray firmware = QByteArray::fromHex("00000120d50c0000e50c0000e50c00001a7e3f2118ff80");
    return {"\x01/home/user/Downloads/firmware-2.4.bin\n" + firmware, "\x01fw.v3.bin\n" + firmware,
            "\x01/tmp/fw;reset.bin\n" + firmware, "\x01/tmp/empty.bin\n",
            "\x02" + firmware + "\x1eG28\nM3 S0\n\x1e" + "laser_module_pwm_period 20\n",
            "\x02" + firmware + "\x1e\x1e", "\x02"};
}

} // namespace

CORVANE_FUZZ_TARGET(ControllerFirmware, feed, seeds)
