#pragma once

#include "app/io/TranslatorSetup.h"
#include "app/PreferencesFixture.h"
#include "TestPaths.h"

#include "MessageCapture.h"
#include "io/SvgTranslator.h"
#include "shapes/GroupShape.h"
#include "shapes/Shape.h"

#include <QFile>

#include <memory>

// Imports SVG text with a fresh translator, as the import command does, with
// the global preferences installed and messages kept out of the output.
class SvgImportFixture : public PreferencesFixture
{
protected:
    std::unique_ptr<Shape> import(const QByteArray& svg)
    {
        translator = std::make_unique<SVGTranslator>();
        setUpAsTheProgram(*translator);
        translator->silentErrors = true;
        return std::unique_ptr<Shape>(translator->Import(svg.constData(), svg.size()));
    }

    // The shapes that are not groups, depth first.
    static QList<Shape*> leaves(Shape* shape)
    {
        QList<Shape*> out;
        if (!shape)
            return out;
        if (shape->GetType() != ShapeKind::Group) {
            out.append(shape);
            return out;
        }
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            out += leaves(static_cast<Shape*>(c));
        return out;
    }

    static QByteArray fixture(const QString& name)
    {
        QFile file(testpaths::testData(QStringLiteral("svg/")) + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Root attributes that make one user unit a millimetre.
    static constexpr const char* kMillimetreRoot = "width=\"100mm\" height=\"100mm\"";

    // An SVG document of the given root attributes and content.
    static QByteArray svg(const QByteArray& rootAttributes, const QByteArray& content)
    {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
             + rootAttributes + ">" + content + "</svg>";
    }

    MessageCapture messages;
    std::unique_ptr<SVGTranslator> translator;
};
