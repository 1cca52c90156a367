// The dynamic-power writers switch the beam on once (M4) and leave S modal; a
// controller without laser mode ($32=0 in Grbl, or a saved program run by
// another sender) burns along every G0 unless the rapid itself sets S0. Every
// GRBL-family program is read by LinuxCNC's interpreter, which has no laser
// mode: no traverse may run with the spindle on at a speed above 0, and every
// cut of the document still burns (the first cut after a rapid sets its S
// again). S0 is written only where the S in force may be above 0.
#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/framework/Protocol.h"

#include "Rs274Interpreter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

struct Segment {
    Point2 from;
    Point2 to;
};

bool near(const Point2& a, const Point2& b) { return std::hypot(a.x - b.x, a.y - b.y) <= 0.01f; }

// Lines with vendor codes LinuxCNC does not know: the xTool's, and the line
// count of the Tanvik.
const QRegularExpression vendorCodes(QStringLiteral(R"(^(M9 S\d+ N\d+|M101( P\d+)?|M17 S\d|M106 S\d+|M18|M15 S\d+)$)"),
                                    QRegularExpression::MultilineOption);

// A rapid that sets S0 while the S in force is already 0 (the cost rule):
// the first such line, empty when there is none. Every S word sets the power
// in force, as in Grbl; a rapid is a line with a G0 word, or with an axis
// word while G0 is in force.
QByteArray needlessPowerOff(const QByteArray& program)
{
    static const QRegularExpression word(QStringLiteral(R"(([A-Z])(-?\d*\.?\d+))"));
    float power = -1.0f; // unknown before the first S
    int motion = -1;
    for (const QByteArray& raw : program.split('\n')) {
        const QString line = QString::fromLatin1(raw.left(raw.indexOf(';') < 0 ? raw.size() : raw.indexOf(';')));
        std::optional<float> s;
        bool moves = false;
        for (auto it = word.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            const QString letter = m.captured(1);
            const float value = m.captured(2).toFloat();
            if (letter == QLatin1String("G") && (value == 0.0f || value == 1.0f)) {
                motion = int(value);
                moves = true;
            } else if (letter == QLatin1String("S")) {
                s = value;
            } else if (letter == QLatin1String("X") || letter == QLatin1String("Y") || letter == QLatin1String("Z")
                       || letter == QLatin1String("U")) {
                moves = true;
            }
        }
        if (s && *s == 0.0f && moves && motion == 0 && power == 0.0f)
            return raw;
        if (s)
            power = *s;
    }
    return {};
}

class GCodeRapidPowerTest : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        if (!rs274::available())
            GTEST_SKIP() << "rs274 is not unpacked (scripts/fetch-rs274)";
        record.Settings.insert("EnableUserFinish", false);
        record.Settings.insert("UserOriginX", double(userOrigin.x));
        record.Settings.insert("UserOriginY", double(userOrigin.y));
        // Two passes with a start delay (the beam waits at rest) and Z steps
        // between them: a closed outline, and an open ramp that runs back on
        // the second pass.
        CutSetting* cut = addLayer("C00", CutType_Cut, 30.0f, 60.0f, 2);
        cut->Params().startDelay = 50.0f;
        cut->Params().zPerPass = 0.5f;
        addPath(cut, {{10, 10}, {30, 10}, {30, 25}, {10, 25}}, true);
        PathShape* ramp = addPath(cut, {{40, 10}, {55, 18}, {62, 12}}, false);
        ramp->verts.edit()[1].c0x = 0.5f;
        // A bidirectional scan 2 mm apart (travels between rows may be rapids),
        // and an image whose rows include dots (overscan rapids around them).
        CutSetting* scan = addLayer("C01", CutType_Scan, 200.0f, 30.0f);
        addRows(scan, {{{60, 60}, {70, 60}}, {{70, 62}, {60, 62}}, {{60, 64}, {70, 64}}});
        CutSetting* image = addLayer("C02", CutType_Image, 150.0f, 40.0f);
        addRows(image, {{{20, 70}, {30, 70}}, {{25, 72}, {25, 72}}, {{20, 74}, {30, 74}}, {{30, 76}, {22, 76}}});
    }

    // The document's cuts from the resume point on, as the writer walks them.
    QList<Segment> cutsFrom(int path, int pass) const
    {
        QList<Segment> kept;
        for (int i = path; i < cuts.output.size(); ++i) {
            auto* p = static_cast<PathShape*>(cuts.output.at(i));
            const CutSetting* layer = p->cutSetting;
            const bool raster = layer->IsImage() || layer->HasScan();
            const int passes = layer->ConstParams().numPasses;
            for (int ps = i == path ? pass : 0; ps < passes; ++ps) {
                const bool backwards = !raster && ps % 2 == 1 && !p->IsClosedLoop();
                const int k = int(p->prims.size());
                for (int j = 0; j < k; ++j) {
                    const PathPrim& prim = p->prims.at(backwards ? k - 1 - j : j);
                    const Point2 a = p->verts.at(prim.p0).pos();
                    const Point2 b = p->verts.at(prim.p1).pos();
                    if (!near(a, b))
                        kept.append(backwards ? Segment{b, a} : Segment{a, b});
                }
            }
        }
        return kept;
    }

    // dialect: the custom G-code driver's flavour, for that kind.
    void check(const char* kind, const char* variant, const char* dialect = nullptr)
    {
        SCOPED_TRACE(std::string(kind) + (dialect ? std::string(" ") + dialect : std::string()) + ", " + variant);
        const std::unique_ptr<Protocol> driver(createProtocol(QString::fromLatin1(kind)));
        ASSERT_TRUE(driver);
        if (dialect)
            record.Settings.insert("GCodeFlavor", QString::fromLatin1(dialect));
        driver->ApplySettings(&record);
        QByteArray program;
        ASSERT_TRUE(driver->GenerateCuts(cuts, job, program, true));
        EXPECT_EQ(needlessPowerOff(program), QByteArray()) << program.constData();

        const QByteArray read = QString::fromLatin1(program).remove(vendorCodes).toLatin1();
        QString failure;
        const QStringList canon = rs274::interpret(read + "M2\n", failure);
        ASSERT_FALSE(canon.isEmpty()) << failure.toStdString() << read.constData();
        const QList<rs274::BurningMove> lit = rs274::spindleTraverses(canon);
        EXPECT_TRUE(lit.isEmpty()) << lit.size() << " rapids at power " << lit.value(0).power << ", the first to "
                                   << lit.value(0).to.x << "," << lit.value(0).to.y << "\n" << program.constData();

        // Relative jobs start where the head is (the interpreter's zero); a
        // user-origin job first goes to the user origin.
        Point2 shift(0.0f, 0.0f);
        if (job.originMode == JobSettings::CurrentPosition)
            shift = Point2(job.originX, job.originY);
        else if (job.originMode == JobSettings::UserOrigin)
            shift = Point2(job.originX, job.originY) - userOrigin;
        // The xTool starts raster rows after its "M5 S0" travel without M3 or
        // M4, which the interpreter reads as dark: only its rapids are read.
        if (QByteArrayView(kind) == "xTool")
            return;
        const QList<Segment> wanted = job.resumeEnabled ? cutsFrom(job.resumePath, job.resumePass) : cutsFrom(0, 0);
        const QList<rs274::BurningMove> burnt = rs274::burningMoves(canon);
        ASSERT_EQ(burnt.size(), wanted.size()) << program.constData();
        for (qsizetype i = 0; i < burnt.size(); ++i) {
            EXPECT_TRUE(near(burnt[i].from + shift, wanted[i].from) && near(burnt[i].to + shift, wanted[i].to))
                << "cut " << i << " to " << burnt[i].to.x + shift.x << "," << burnt[i].to.y + shift.y << "\n"
                << program.constData();
        }
    }

    const Point2 userOrigin{3.0f, 4.0f};
};

} // namespace

TEST_F(GCodeRapidPowerTest, EveryRapidOfAGrblFamilyProgramRunsAtPowerZero)
{
    struct Variant {
        const char* name;
        std::function<void(JobSettings&, QJsonObject&)> apply;
    };
    const Variant variants[] = {
        {"absolute", [](JobSettings&, QJsonObject&) {}},
        {"current position",
         [](JobSettings& job, QJsonObject&) {
             job.originMode = JobSettings::CurrentPosition;
             job.originX = 5.5f;
             job.originY = 7.25f;
         }},
        {"user origin",
         [](JobSettings& job, QJsonObject&) {
             job.originMode = JobSettings::UserOrigin;
             job.originX = 5.5f;
             job.originY = 7.25f;
         }},
        {"overscan rapids", [](JobSettings&, QJsonObject& settings) { settings.insert("UseG0ForOverscan", true); }},
        {"white as rapids", [](JobSettings&, QJsonObject& settings) { settings.insert("SkipWhiteFlag", true); }},
        {"Z per pass",
         [](JobSettings& job, QJsonObject& settings) {
             settings.insert("EnableZ", true);
             settings.insert("RelativeZOnly", false);
             job.startZ = 3.0f;
         }},
        // The open ramp's second pass, which runs backwards, and what follows.
        {"resumed backwards pass",
         [](JobSettings& job, QJsonObject&) {
             job.resumeEnabled = true;
             job.resumePath = 1;
             job.resumePass = 1;
             job.resumePrimitive = 0;
         }},
    };
    // GRBL and the kinds on its driver, the constant-power GRBL-M3 (M5 before
    // rapids) and the xTool (M4 as well). CanCam writes no S: the interpreter
    // would see no power at all.
    // The custom G-code driver in each of its Grbl-family dialects.
    const struct {
        const char* kind;
        const char* dialect;
    } writers[] = {{"GRBL", nullptr},
                   {"GRBL-LPC", nullptr},
                   {"Gerbil-STM", nullptr},
                   {"Tanvik", nullptr},
                   {"Vexlar 1 A3", nullptr},
                   {"GRBL-M3 (1.1e or earlier)", nullptr},
                   {"xTool", nullptr},
                   {"Custom GCode", "grbl"},
                   {"Custom GCode", "grbl_m3"},
                   {"Custom GCode", "grblhal"},
                   {"Custom GCode", "fluidnc"},
                   {"Custom GCode", "gerbil_stm"},
                   {"Custom GCode", "wecreat"}};
    for (const auto& writer : writers) {
        for (const Variant& variant : variants) {
            const QJsonObject kept = record.Settings;
            const JobSettings keptJob = job;
            variant.apply(job, record.Settings);
            check(writer.kind, variant.name, writer.dialect);
            record.Settings = kept;
            job = keptJob;
        }
    }
}
