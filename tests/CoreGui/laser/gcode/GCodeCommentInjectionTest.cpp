// Layer names come from shared projects, cut libraries and device records,
// which keep them as they are. Every G-code job writer (each G-code kind of
// the registry, and the custom driver in every dialect with ";" and "()"
// comments) must keep a hostile name inside its comment: the program holds
// exactly the commands of the same job with a plain name, read line by line
// as controllers and the stream thread split it (at CR and at LF), and as
// LinuxCNC's interpreter reads it.
#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/Protocol_GCode.h"

#include "Rs274Interpreter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Writer {
    QString kind;
    QString flavour;  // custom dialect id
    QString comments; // custom comment characters
    std::string label() const { return (kind + ' ' + flavour + ' ' + comments).toStdString(); }
};

// Each part of a comment's syntax, and for Grbl the realtime characters and
// bytes of UTF-8 text that are realtime commands ("Ñ" is C3 91, feed +10 %;
// "Ą" is C4 84, safety door).
const QString hostileName = QString::fromUtf8("C00\n$32=0\rM3 S1000\r\nG1 X100) M3 S1000 (M4; M3 S1000 !~?\x18 ÑĄ");

// The kinds whose controllers run Grbl, and the custom dialects of Grbl's family.
const QStringList grblKinds{"GRBL", "GRBL-LPC", "GRBL-M3 (1.1e or earlier)", "Gerbil-STM", "Tanvik",
                            "Vexlar 1 A3", "Vexlar 1 A4", "CanCam"};
const QStringList grblDialects{"grbl", "grbl_m3", "grblhal", "fluidnc", "gerbil_stm", "wecreat"};

// The programs LinuxCNC's interpreter reads (the others use their vendors' codes).
const QStringList rs274Kinds{"GRBL", "GRBL-LPC", "GRBL-M3 (1.1e or earlier)", "Gerbil-STM", "LinuxCNC"};
const QStringList rs274Dialects{"grbl", "grbl_m3", "linuxcnc", "buildbotics", "ncstudio"};

QList<Writer> everyWriter()
{
    QList<Writer> writers;
    for (const ProtocolDescriptor* kind = firstProtocolDescriptor(); kind; kind = kind->nextDescriptor()) {
        const std::unique_ptr<Protocol> driver(createProtocol(kind->name));
        if (!qobject_cast<Protocol_GCode*>(driver.get()))
            continue;
        if (kind->name != QLatin1String("Custom GCode")) {
            writers.append({kind->name, {}, {}});
            continue;
        }
        for (const GCodeDialect dialect : allGCodeDialects()) {
            for (const char* comments : {";", "()"})
                writers.append({kind->name, customGCodeDialectId(dialect), QString::fromLatin1(comments)});
        }
    }
    return writers;
}

// The commands of a line as Grbl and LinuxCNC read it: "(" to ")" and ";" to
// the line end are comments.
QByteArray commandsOf(const QByteArray& line)
{
    QByteArray commands;
    bool inComment = false;
    for (const char c : line) {
        if (inComment) {
            inComment = c != ')';
        } else if (c == '(') {
            inComment = true;
        } else if (c == ';') {
            break;
        } else {
            commands += c;
        }
    }
    return commands;
}

QList<QByteArray> controllerLines(QByteArray program)
{
    program.replace('\r', '\n');
    return program.split('\n');
}

// The canonical calls without the comments, one a line.
std::string withoutComments(const QStringList& canon)
{
    QStringList kept;
    for (const QString& call : canon) {
        if (!call.contains(QLatin1String("COMMENT(")))
            kept.append(call);
    }
    return kept.join('\n').toStdString();
}

class GCodeCommentInjectionTest : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        record.Settings.insert("EnableUserFinish", false);
        cut = addLayer("C00", CutType_Cut, 20.0f, 50.0f, 2);
        addPath(cut, {{10, 10}, {30, 10}, {30, 25}}, true);
        addPath(cut, {{40, 10}, {50, 15}}, false);
        scan = addLayer("C00", CutType_Scan, 100.0f, 30.0f);
        addRows(scan, {{{60, 60}, {70, 60}}, {{70, 60.1f}, {60, 60.1f}}});
        job.originMode = JobSettings::AbsoluteCoords;
    }

    QByteArray program(const Writer& writer, const QString& name)
    {
        cut->name = name;
        scan->name = name;
        record.Settings.insert("GCodeFlavor", writer.flavour);
        record.Settings.insert("CommentChars", writer.comments);
        const std::unique_ptr<Protocol> driver(createProtocol(writer.kind));
        QByteArray out;
        driver->ApplySettings(&record);
        EXPECT_TRUE(driver->GenerateCuts(cuts, job, out, true)) << writer.label();
        return out;
    }

    CutSetting* cut = nullptr;
    CutSetting* scan = nullptr;
};

} // namespace

TEST_F(GCodeCommentInjectionTest, ALayerNameNeverBecomesACommand)
{
    const QList<Writer> writers = everyWriter();
    ASSERT_GE(writers.size(), 16 + 2 * (gcodeDialectNumber(lastGCodeDialect) + 1));
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.label());
        const QByteArray plain = program(writer, QStringLiteral("C00"));
        const QByteArray hostile = program(writer, hostileName);
        const QList<QByteArray> plainLines = controllerLines(plain);
        const QList<QByteArray> hostileLines = controllerLines(hostile);
        if (hostileLines.size() != plainLines.size()) {
            ADD_FAILURE() << "the name added " << hostileLines.size() - plainLines.size() << " lines\n"
                          << hostile.constData();
            continue;
        }
        int named = 0;
        for (qsizetype i = 0; i < plainLines.size(); ++i) {
            EXPECT_EQ(commandsOf(hostileLines[i]), commandsOf(plainLines[i])) << "line " << i << ": "
                                                                               << hostileLines[i].constData();
            if (plainLines[i].contains("Layer C00")) {
                ++named;
                // The name stays readable in its comment.
                EXPECT_TRUE(hostileLines[i].contains("Layer C00 $32=0 M3 S1000")) << hostileLines[i].constData();
            }
        }
        EXPECT_GT(named, 0) << "no layer comment written\n" << plain.constData();

        if (grblKinds.contains(writer.kind) || grblDialects.contains(writer.flavour)) {
            for (const char c : hostile) {
                const bool printable = c == '\n' || (c >= ' ' && c <= '~');
                EXPECT_TRUE(printable && c != '?' && c != '!' && c != '~')
                    << "Grbl acts on byte " << int(static_cast<unsigned char>(c));
            }
        }

        if (rs274::available() && (rs274Kinds.contains(writer.kind) || rs274Dialects.contains(writer.flavour))) {
            QString failure;
            const QStringList plainCanon = rs274::interpret(plain + "M2\n", failure);
            EXPECT_FALSE(plainCanon.isEmpty()) << failure.toStdString() << plain.constData();
            const QStringList hostileCanon = rs274::interpret(hostile + "M2\n", failure);
            EXPECT_FALSE(hostileCanon.isEmpty()) << failure.toStdString() << hostile.constData();
            EXPECT_EQ(withoutComments(hostileCanon), withoutComments(plainCanon));
        }
    }
}
