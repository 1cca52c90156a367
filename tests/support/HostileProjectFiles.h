#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <iosfwd>
#include <vector>

// The hand-made files: each puts one hostile part between a cut setting and
// a shape before it and a shape and the notes after it, which must all
// survive. Memory and time stay bounded by the readers' caps (nesting depth,
// vertices a path, the image allocation limit), which the warnings name.
struct HostileFile {
    const char* id;
    std::function<void(QFile&)> writeHostilePart;
    const char* warning;
    bool refusedSpeeds = false;
};

// Test names show the case, not the record's bytes.
void PrintTo(const HostileFile& file, std::ostream* out);

// The four cases: a million nested groups, a path declaring 50,000,000
// vertices, a bitmap declaring 100,000 x 100,000 pixels, speeds NaN, infinite
// and negative.
const std::vector<HostileFile>& hostileProjectFiles();

// Writes the project of one case to path: a cut setting (index 9, power 33)
// and a rectangle 11 mm wide before the hostile part, a rectangle 22 mm wide
// and the notes "kept" after it. False when the file cannot be written.
bool writeHostileProject(const QString& path, const HostileFile& hostile);
