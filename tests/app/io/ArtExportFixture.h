#pragma once

#include "app/PreferencesFixture.h"
#include "TestPaths.h"
#include "CoreGui/shapes/path/PathFixtures.h"

#include "io/Translator.h"

#include "cutsettings/LayerTables.h"
#include "shapes/ArrayShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>

#include <memory>
#include <vector>

// Shapes on palette layers, exported as the export command does (through a
// QSaveFile committed only on success), and the Debian tools that read the
// files back. The fixture owns every shape it makes.
class ArtExportFixture : public PreferencesFixture
{
protected:
    void TearDown() override
    {
        // Arrays and groups go before the shapes they point at.
        while (!owned.empty())
            owned.pop_back();
        PreferencesFixture::TearDown();
    }

    template <typename T>
    T* keep(std::unique_ptr<T> shape, int layer)
    {
        if (layer >= 0)
            shape->cutSetting = layerSettingAt(layer, false);
        T* raw = shape.get();
        owned.emplace_back(std::move(shape));
        return raw;
    }

    PathShape* linePath(const QList<Point2>& points, bool closed, int layer)
    {
        return keep(pathfix::polyline(points, closed), layer);
    }

    // One Bezier from a to b with the controls c0 and c1.
    PathShape* bezierPath(Point2 a, Point2 c0, Point2 c1, Point2 b, int layer)
    {
        auto path = std::make_unique<PathShape>();
        path->verts.append(PathVert(a, c0, a));
        path->verts.append(PathVert(b, b, c1));
        path->prims.append(PathPrim(PathPrim::Bezier, 0, 1));
        return keep(std::move(path), layer);
    }

    EllipseShape* ellipse(Point2 centre, Point2 radii, int layer, Point2 scale = {1.0f, 1.0f})
    {
        auto shape = std::make_unique<EllipseShape>();
        shape->SetSize(radii);
        XForm transform;
        transform.scale(scale);
        transform.translate(centre);
        shape->SetTransform(transform);
        shape->Update();
        return keep(std::move(shape), layer);
    }

    // A group that owns its members (they leave the fixture's list).
    GroupShape* group(const QList<Shape*>& members)
    {
        auto g = std::make_unique<GroupShape>();
        for (Shape* member : members) {
            for (auto it = owned.begin(); it != owned.end(); ++it) {
                if (it->get() == member) {
                    it->release();
                    owned.erase(it);
                    break;
                }
            }
            g->AddChild(member, false);
        }
        return keep(std::move(g), -1);
    }

    // A row of columns cells of the source, 5 mm apart.
    ArrayShape* array(Shape* source, int columns)
    {
        auto a = std::make_unique<ArrayShape>();
        a->params.numCols = columns;
        a->params.numRows = 1;
        a->AddSources({source});
        return keep(std::move(a), -1);
    }

    // Exports through the translator into a file of the temporary folder and
    // returns its path, or an empty text when the export failed.
    QString exportFile(Translator& translator, const QList<Shape*>& shapes, const QString& name)
    {
        const QString target = path(name);
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || !translator.Export(shapes, &file) || !file.commit())
            return {};
        return target;
    }

    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs a program to its end; its standard output, or a test failure.
    static QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
    {
        QProcess process;
        process.start(program, arguments);
        const bool finished = process.waitForFinished(120000);
        EXPECT_TRUE(finished) << program.toStdString();
        if (exitCode)
            *exitCode = process.exitCode();
        else
            EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                             << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    }

    // What ezdxf reads from a drawing (tests/data/export/read-dxf.py).
    static QJsonObject readWithEzdxf(const QString& file)
    {
        const QByteArray json = run(QStringLiteral("/usr/bin/python3"),
                                    {testpaths::testData(QStringLiteral("export/read-dxf.py")), file});
        return QJsonDocument::fromJson(json).object();
    }

    std::vector<std::unique_ptr<Shape>> owned;
};
