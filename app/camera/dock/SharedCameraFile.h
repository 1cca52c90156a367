#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>

class Protocol;
class UserDeviceCamera;

// The camera file the controllers of the Vexlar family keep, so that a
// camera's set-up travels with the machine: where it lies for a driver, what
// is written into it and what is taken back from it.
namespace SharedCameraFile {

enum class WriteResult {
    Written,
    Failed,  // no location for the driver, or the controller did not take it
    Refused, // the driver is busy or not connected: worth trying again later
};

// The controller folder for the driver's device name ("/sd/" or "/system/");
// empty for drivers without one.
QString folderFor(const QString& deviceName);
// The folder followed by the file name; empty without a folder.
QString pathFor(Protocol* driver, const QString& fileName);
// The record's settings as indented JSON, without the keys that belong to
// this computer or this program (source, address, login, overlay choice).
QByteArray contentOf(UserDeviceCamera& record);
// Writes the bytes to the file; path receives where (empty without a location).
WriteResult write(Protocol* driver, const QString& fileName, const QByteArray& bytes, QString& path);
// Reads the file's JSON object; empty when missing, unanswered or not an object.
QJsonObject read(Protocol* driver, const QString& fileName, QString& path);
// Takes the older calibration layout of the object into the record, adding
// the running stream's size (empty when none) to a lens calibration that
// lacks one, and naming an unnamed one as an import names it. A lens that
// cannot be is left out, its line added to refused
// (dropImplausibleCalibrations). False when the object is empty or the record
// refuses it.
bool apply(UserDeviceCamera& record, QJsonObject object, QSize streamSize, QStringList* refused = nullptr);

} // namespace SharedCameraFile
