#pragma once

#include "app/io/TranslatorSetup.h"
#include "app/PreferencesFixture.h"
#include "TestPaths.h"

#include "MessageCapture.h"
#include "io/DxfTranslator.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/Shape.h"
#include "shapes/path/PathShape.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <cctype>
#include <memory>

// Imports DXF text with a fresh translator, as the import command does, with
// the global preferences installed (no joining of touching paths unless a
// case asks for it) and messages kept out of the output.
class DxfImportFixture : public PreferencesFixture
{
public:
    // The shapes that are not groups, depth first.
    static QList<Shape*> leaves(Shape* shape)
    {
        if (!shape)
            return {};
        if (shape->GetType() != ShapeKind::Group)
            return {shape};
        return static_cast<GroupShape*>(shape)->FlattenChildren();
    }

    static QList<Shape*> leavesOf(Shape* shape, ShapeKind kind)
    {
        QList<Shape*> out;
        for (Shape* s : leaves(shape)) {
            if (s->GetType() == kind)
                out.append(s);
        }
        return out;
    }

protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        prefs->DXFAutoClose = 0.0f;
    }

    std::unique_ptr<Shape> import(const QByteArray& dxf, const ImportLimits& limits = ImportLimits())
    {
        translator = std::make_unique<DXFTranslator>();
        setUpAsTheProgram(*translator);
        translator->silentErrors = true;
        translator->limits = limits;
        return std::unique_ptr<Shape>(translator->Import(dxf.constData(), dxf.size()));
    }

    // The single path of an import, or a failure.
    static PathShape* onlyPath(Shape* shape)
    {
        const QList<Shape*> paths = leavesOf(shape, ShapeKind::Path);
        EXPECT_EQ(paths.size(), 1);
        return paths.size() == 1 ? static_cast<PathShape*>(paths.first()) : nullptr;
    }

    // World position of a path vertex.
    static Point2 worldVertex(PathShape* path, int index)
    {
        return path->GetWorldTransform().map(path->verts.at(index).pos());
    }

    static QByteArray fixture(const QString& name)
    {
        QFile file(testpaths::testData(QStringLiteral("dxf/")) + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Group-code lines from "code value" pairs separated by "|" (LF ends). A
    // "|" not followed by a code and a blank belongs to the value.
    static QByteArray groups(const QByteArray& pairs)
    {
        QList<QByteArray> parts{QByteArray()};
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            qsizetype digits = i + 1;
            if (digits < pairs.size() && pairs[digits] == '-')
                ++digits;
            while (digits < pairs.size() && std::isdigit(static_cast<unsigned char>(pairs[digits])))
                ++digits;
            const bool separator = pairs[i] == '|' && digits > i + 1 && digits < pairs.size() && pairs[digits] == ' ';
            if (separator)
                parts.append(QByteArray());
            else
                parts.last() += pairs[i];
        }
        QByteArray out;
        for (const QByteArray& pair : parts) {
            const QByteArray trimmed = pair.trimmed();
            if (trimmed.isEmpty())
                continue;
            const qsizetype space = trimmed.indexOf(' ');
            out += (space < 0 ? trimmed : trimmed.left(space)) + "\n" + (space < 0 ? QByteArray() : trimmed.mid(space + 1))
                + "\n";
        }
        return out;
    }

    static QByteArray section(const QByteArray& name, const QByteArray& pairs)
    {
        return groups("0 SECTION|2 " + name + "|" + pairs + "|0 ENDSEC");
    }

    // A drawing of these entities, with optional header, tables and blocks.
    static QByteArray drawing(const QByteArray& entities, const QByteArray& header = {},
                              const QByteArray& tables = {}, const QByteArray& blocks = {})
    {
        QByteArray out;
        if (!header.isEmpty())
            out += section("HEADER", header);
        if (!tables.isEmpty())
            out += section("TABLES", tables);
        if (!blocks.isEmpty())
            out += section("BLOCKS", blocks);
        return out + section("ENTITIES", entities) + groups("0 EOF");
    }

    // Whether Debian's python3-ezdxf is there to write drawings with.
    static bool hasEzdxf()
    {
        QProcess probe;
        probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
        return probe.waitForFinished(60000) && probe.exitCode() == 0;
    }

    // Runs one of the ezdxf scripts under tests/data/dxf/ that write their
    // drawings into the folder, and gives the cases it prints as JSON.
    static QJsonArray ezdxfCases(const QString& script, const QString& folder)
    {
        QProcess writer;
        writer.start(QStringLiteral("/usr/bin/python3"), {testpaths::testData(QStringLiteral("dxf/")) + script, folder});
        EXPECT_TRUE(writer.waitForFinished(120000));
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(writer.readAllStandardOutput()).array();
    }

    MessageCapture messages;
    std::unique_ptr<DXFTranslator> translator;
};
