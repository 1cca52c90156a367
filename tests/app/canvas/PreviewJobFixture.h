#pragma once

#include "CoreGui/image/ImageFixtures.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "GlobalStateFixture.h"
#include "app/context/FakeAppContext.h"
#include "prefs/Preferences.h"
#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "image/DitherMode.h"
#include "job/CutBuilder.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>

#include <memory>
#include <optional>

// A job as the main window builds it for the preview: a cut square, a filled
// text and a dithered grey-ramp image, on three layers, built from a job
// origin with the preview's option; preferences installed.
class PreviewJobFixture : public GlobalStateFixture
{
protected:
    static constexpr float SquareX = 10.0f;
    static constexpr float SquareY = 10.0f;
    static constexpr float SquareSize = 20.0f;
    static constexpr float CutSpeed = 20.0f;
    static constexpr float CutPower = 60.0f;

    static void SetUpTestSuite()
    {
        ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
    }

    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        prefs = std::make_unique<Preferences>();
        setGlobalPreferences(prefs.get());
        // The preview estimates with the program's device, as the window's context lends it.
        context.machineSession.setDeviceSource([] { return currentDevice(); });
        images.emplace();
        setUpLayer(lineRecord, lines, 0, CutType_Cut);
        lines.Params().speed = CutSpeed;
        lines.Params().maxPower = CutPower;
        setUpLayer(fillRecord, fill, 1, CutType_Scan);
        fill.Params().speed = 200.0f;
        fill.Params().interval = 0.2f;
        setUpLayer(imageRecord, image, 2, CutType_Image);
        image.ditherMode = Dither_Jarvis;
        image.dpi = 127.0f; // lines 0.2 mm apart
        image.Params().speed = 300.0f;
    }

    void TearDown() override
    {
        cuts.reset();
        shapes.clear();
        owned.clear();
        images.reset();
        setGlobalPreferences(nullptr);
        prefs.reset();
        GlobalStateFixture::TearDown();
    }

    static void setUpLayer(LayerRecord& record, CutSetting& layer, int index, int type)
    {
        record.index = index;
        record.name = QStringLiteral("C%1").arg(index, 2, 10, QChar('0'));
        layer.setLayer(&record);
        layer.name = record.name;
        layer.priority = index;
        layer.Params().type = type;
    }

    template <class T> T* keep(T* shape)
    {
        owned.emplace_back(shape);
        shapes.append(shape);
        return shape;
    }

    // Builds the job of the three shapes; false when the build stopped.
    bool buildJob()
    {
        PathShape* square = pathfix::polyline(pathfix::square(SquareX, SquareY, SquareSize), true).release();
        square->cutSetting = &lines;
        keep(square);

        auto* text = new TextShape;
        text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        text->height = 10.0f;
        text->weld = false;
        text->SetText(QStringLiteral("Hi"));
        text->SetTransform(XForm(Point2(50.0f, 20.0f)));
        text->invalidate();
        text->cutSetting = &fill;
        keep(text);

        // 60 x 60 pixels of 0.25 mm: a 15 mm ramp from black to white.
        QImage ramp = imagefix::grey(60, 60, [](int x, int) { return x * 255 / 59; });
        ramp.setDotsPerMeterX(4000);
        ramp.setDotsPerMeterY(4000);
        auto* bitmap = new BitmapShape;
        if (!bitmap->SetImage(ramp, false, true))
            return false;
        bitmap->SetTransform(XForm(Point2(20.0f, 50.0f)));
        bitmap->fileName = QStringLiteral("ramp.png");
        bitmap->cutSetting = &image;
        keep(bitmap);

        cuts = std::make_unique<CutBuilder>();
        cuts->setOption(CutPlan::NoReverseInterval, true); // as the main window builds for the preview
        cuts->build(shapes, origin, nullptr, XForm());
        return !cuts->canceled && !cuts->output.isEmpty();
    }

    // The output entry that is the square, and its primitive along the top
    // edge (from (x + size, y + size) to (x, y + size) or the other way).
    std::optional<std::pair<int, int>> squareTopEdge() const
    {
        for (int i = 0; i < cuts->output.size(); ++i) {
            Shape* s = cuts->output.at(i);
            if (s->GetType() != ShapeKind::Path || s->cutSetting->ConstParams().type != CutType_Cut)
                continue;
            auto* path = static_cast<PathShape*>(s);
            const XForm world = path->GetWorldTransform();
            for (int k = 0; k < path->prims.size(); ++k) {
                const Point2 a = world.map(path->verts.at(path->prims.at(k).p0).pos());
                const Point2 b = world.map(path->verts.at(path->prims.at(k).p1).pos());
                if (std::abs(a.y - (SquareY + SquareSize)) < 1e-3f && std::abs(b.y - (SquareY + SquareSize)) < 1e-3f)
                    return std::make_pair(i, k);
            }
        }
        return std::nullopt;
    }

    static QString screenshotPath(const QString& name)
    {
        const QDir dir(QCoreApplication::applicationDirPath());
        dir.mkpath(QStringLiteral("screenshots"));
        return dir.filePath(QStringLiteral("screenshots/") + name);
    }

    const Point2 origin{5.0f, 5.0f};
    std::unique_ptr<Preferences> prefs;
    // What the preview reads the device, driver, workspace and preferences from.
    FakeAppContext context;
    std::optional<imagefix::CurrentDocument> images;
    LayerRecord lineRecord, fillRecord, imageRecord;
    CutSetting lines, fill, image;
    std::vector<std::unique_ptr<Shape>> owned;
    QList<Shape*> shapes;
    std::unique_ptr<CutBuilder> cuts;
};
