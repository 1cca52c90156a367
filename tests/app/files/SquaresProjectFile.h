#pragma once

#include "CoreGui/shapes/GroupFixtures.h"

#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "shapes/path/PathShape.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

// Project files of a number of 10 mm squares in a row on layer 0, written
// and read as the program does: the count tells which content a file holds.
inline void writeSquaresProject(const QString& file, int count)
{
    ProjectDocument document;
    for (int i = 0; i < count; ++i) {
        PathShape* square = groupfix::square(12.0f * float(i), 0.0f, 10.0f);
        square->cutSetting = layerSettingAt(0, false);
        document.AddShape(square, false);
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(saveProjectFile(document, file, {}).ok);
}

// The squares the project file holds; -1 when it does not read.
inline int squaresInProject(const QString& file)
{
    ProjectDocument document;
    return loadProjectFile(document, file).ok ? document.ShapeCount() : -1;
}
