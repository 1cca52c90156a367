#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The names of the custom G-code blocks the script knows, with the editor's
// titles and help texts.
struct CustomGCodeBlockTitle {
    QString key;
    QString title; // translated
    QString help;  // translated
};

// Every block name, in the order of the editor table (45 names).
QStringList customGCodeBlockNames();
// The names the block editor lists, in that order (38 names).
QStringList customGCodeEditorBlocks();
// Title and help of each titled block, keyed by name (29 entries).
QMap<QString, CustomGCodeBlockTitle> customGCodeBlockTitles();
// The block expanded in place of an empty block: "raster" falls back to "move_cut".
QMap<QString, QString> customGCodeBlockFallbacks();
