#pragma once

#include <QByteArray>
#include <QList>

class ProjectDocument;

// Well-formed inputs for the seed corpora, made by the program's own writers,
// and the uses of a read document that the feeders share.
namespace fuzzsamples {

// A project of every simple shape kind (shared paths, group, array, bitmap),
// every layer written, in path format 0 or 1.
QByteArray projectFile(int formatVersion);
// The same shapes as a shapes block.
QByteArray shapesBlock();
QList<QByteArray> cutSettingsXml();
QList<QByteArray> cutSettingsJson();
QByteArray deviceRecord();
// A small grey PNG.
QByteArray pngImage();
// A one-bit BMP as the toolkit writes it; with toolkitRefuses, its plane count
// zeroed (only our reader takes it).
QByteArray oneBitBmp(bool toolkitRefuses);
// Small images in every imported format the toolkit writes.
QList<QByteArray> imageFiles();

// What the program does with shapes just read: bounds, array placements.
void exerciseShapes(ProjectDocument& doc);

} // namespace fuzzsamples
