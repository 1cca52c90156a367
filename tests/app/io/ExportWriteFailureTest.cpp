#include "app/io/TranslatorSetup.h"
#include "ArtExportFixture.h"

#include "io/AITranslator.h"
#include "io/DxfTranslator.h"
#include "io/SvgTranslator.h"

#include <functional>

// A full disk must not pass for a finished export: every writer fails on a
// device that stops taking bytes after the first hundred (the last write
// that crosses the limit is taken in part, as a filling disk takes it).

namespace {

class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 capacity) : room(capacity) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (room <= 0)
            return -1;
        const qint64 taken = std::min(size, room);
        room -= taken;
        written.append(data, taken);
        return taken;
    }

public:
    qint64 room;
    QByteArray written;
};

} // namespace

class ExportWriteFailure : public ArtExportFixture
{
};

TEST_F(ExportWriteFailure, EveryWriterFailsOnADeviceThatFillsUp)
{
    struct Case {
        const char* name;
        std::function<Translator*()> make;
        QString filter;
    };
    const std::vector<Case> cases{
        {"SVG", [] { return new SVGTranslator; }, {}},
        {"modern DXF", [] { return new DXFTranslator; }, QStringLiteral("AutoCAD Modern DXF Files (*.dxf)")},
        {"legacy DXF", [] { return new DXFTranslator; }, QStringLiteral("AutoCAD Legacy DXF Files (*.dxf)")},
        {"Illustrator", [] { return new AITranslator; }, {}},
    };
    const QList<Shape*> shapes{linePath(pathfix::square(0, 0, 10), true, 2), ellipse({30, 30}, {5, 8}, 1),
                               bezierPath({0, 0}, {0, 10}, {10, 10}, {10, 0}, 3)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->LastExportType = c.filter;
        const std::unique_ptr<Translator> translator(c.make());
        setUpAsTheProgram(*translator);

        FailingDevice full(100);
        EXPECT_FALSE(translator->Export(shapes, &full));
        EXPECT_EQ(full.written.size(), 100);

        // The same export on a device with room succeeds.
        FailingDevice roomy(1 << 20);
        EXPECT_TRUE(translator->Export(shapes, &roomy));
        EXPECT_GT(roomy.written.size(), 100);
    }
}
