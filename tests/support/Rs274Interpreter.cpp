#include "Rs274Interpreter.h"
#include "TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace rs274 {
namespace {

const QString root = testpaths::rs274Root();
constexpr int interpreterTimeoutMs = 60000;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

bool available()
{
    return QFile::exists(root + "/usr/bin/rs274");
}

QStringList interpret(const QByteArray& program, QString& failure)
{
    QTemporaryDir dir;
    const QString ngc = dir.filePath("job.ngc");
    const QString canon = dir.filePath("canon.txt");
    if (!writeFile(ngc, program) || !writeFile(dir.filePath("empty.var"), {}) ||
        !writeFile(dir.filePath("tool.tbl"), "T1 P1 D0 ;\n")) {
        failure = QStringLiteral("could not write the interpreter's files");
        return {};
    }
    QProcess interpreter;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_LIBRARY_PATH", root + "/usr/lib:" + root + "/usr/lib/x86_64-linux-gnu");
    env.insert("PYTHONPATH", root + "/usr/lib/python3/dist-packages");
    // The interpreter keeps its tool table in "~/.tool.mmap" and truncates it on
    // start: a home of its own keeps runs in parallel tests apart.
    env.insert("HOME", dir.path());
    interpreter.setProcessEnvironment(env);
    interpreter.setWorkingDirectory(dir.path());
    interpreter.setProcessChannelMode(QProcess::MergedChannels);
    interpreter.start(root + "/usr/bin/rs274", {"-t", "tool.tbl", "-v", "empty.var", "-g", ngc, canon});
    interpreter.closeWriteChannel();
    if (!interpreter.waitForFinished(interpreterTimeoutMs)) {
        failure = QStringLiteral("the interpreter did not finish");
        return {};
    }
    const QString output = QString::fromUtf8(interpreter.readAll());
    if (interpreter.exitCode() != 0 || output.contains(QStringLiteral("error"), Qt::CaseInsensitive)) {
        failure = output.isEmpty() ? QStringLiteral("exit code %1").arg(interpreter.exitCode()) : output;
        return {};
    }
    QFile out(canon);
    if (!out.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("no canonical calls written");
        return {};
    }
    return QString::fromUtf8(out.readAll()).split('\n', Qt::SkipEmptyParts);
}

QList<Move> moves(const QStringList& canon)
{
    static const QRegularExpression move(R"((STRAIGHT_FEED|STRAIGHT_TRAVERSE)\(([-\d.]+), ([-\d.]+), ([-\d.]+))");
    static const QRegularExpression speed(R"(SET_SPINDLE_SPEED\(\d+, ([-\d.]+)\))");
    static const QRegularExpression feed(R"(SET_FEED_RATE\(([-\d.]+)\))");
    // Analog output 0 (M67 E0 Q...) drives the beam of LinuxCNC-style dialects.
    static const QRegularExpression analog(R"(SET_MOTION_OUTPUT_VALUE\(0,\s*([-\d.]+)\))");
    float analogPower = 0.0f;
    QList<Move> out;
    Point2 at(0.0f, 0.0f);
    float z = 0.0f;
    float power = 0.0f;
    float feedRate = 0.0f;
    bool on = false;
    for (const QString& line : canon) {
        if (line.contains(QLatin1String("START_SPINDLE")))
            on = true;
        else if (line.contains(QLatin1String("STOP_SPINDLE")))
            on = false;
        if (const auto m = speed.match(line); m.hasMatch())
            power = m.captured(1).toFloat();
        if (const auto m = feed.match(line); m.hasMatch())
            feedRate = m.captured(1).toFloat();
        if (const auto m = analog.match(line); m.hasMatch())
            analogPower = m.captured(1).toFloat();
        if (const auto m = move.match(line); m.hasMatch()) {
            const Point2 to(m.captured(2).toFloat(), m.captured(3).toFloat());
            const float toZ = m.captured(4).toFloat();
            const bool isFeed = m.captured(1) == QLatin1String("STRAIGHT_FEED");
            const bool analogOn = analogPower > 0.0f;
            const bool spindleBurns = on && power > 0.0f;
            // A traverse of Z alone moves too: a lit beam burns a spot meanwhile.
            const bool moved =
                std::hypot(to.x - at.x, to.y - at.y) > 1e-4f || (!isFeed && std::fabs(toZ - z) > 1e-4f);
            z = toZ;
            if (moved)
                out.append({at, to, isFeed, isFeed && (spindleBurns || analogOn), analogOn, spindleBurns, feedRate,
                            analogOn ? analogPower : power, toZ});
            at = to;
        }
    }
    return out;
}

namespace {
// The moves of the canonical calls that the filter keeps, with the feed and power in force.
QList<BurningMove> movesWhere(const QStringList& canon, const std::function<bool(const Move&)>& keep)
{
    QList<BurningMove> out;
    for (const Move& m : moves(canon))
        if (keep(m))
            out.append({m.from, m.to, m.feedRate, m.power});
    return out;
}
} // namespace

QList<BurningMove> burningMoves(const QStringList& canon)
{
    return movesWhere(canon, [](const Move& m) { return m.burns; });
}

QList<BurningMove> litTraverses(const QStringList& canon)
{
    return movesWhere(canon, [](const Move& m) { return !m.feed && m.analogOn; });
}

QList<BurningMove> spindleTraverses(const QStringList& canon)
{
    return movesWhere(canon, [](const Move& m) { return !m.feed && m.spindleBurns; });
}

} // namespace rs274
