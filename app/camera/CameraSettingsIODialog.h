#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

class AppContext;
class UserDeviceCamera;
struct UserDeviceCameraAlignment;
struct UserDeviceCameraCalibration;

// What a camera settings file holds, judged in this order: 1 a whole camera's
// settings ("CameraType" or "LensCalibrations"), 2 one lens calibration (both
// lens matrices, in either spelling), 3 one alignment ("ImageProjection"),
// 0 none of these.
enum class CameraFileKind : int { None = 0, CameraSettings = 1, LensCalibration = 2, Alignment = 3 };
CameraFileKind classifyCameraJson(const QJsonObject& object);
// The path with ".qvcm" appended unless it ends so in any letter case.
QString withCameraFileSuffix(const QString& path);

// Appends the record unless the list holds one of the same name (compared
// exactly); whether it was appended.
bool addCalibrationIfNew(QList<std::shared_ptr<UserDeviceCameraCalibration>>& list,
                         const std::shared_ptr<UserDeviceCameraCalibration>& calibration);
bool addAlignmentIfNew(QList<std::shared_ptr<UserDeviceCameraAlignment>>& list,
                       const std::shared_ptr<UserDeviceCameraAlignment>& alignment);

// Moves one camera's set-up between its record and a camera settings file
// (".qvcm", JSON): the export and the three imports. Never shown: a caller
// makes one on the stack, runs one operation and reads the counts, the
// cancelled flag and the path. Its questions and notices take its parent.
// A lens calibration the file holds that describes a lens that cannot be
// (judgeLensRecord) is not imported, and the import says so in the
// calibration wizard's words.
class CameraSettingsIODialog : public QDialog
{
    Q_OBJECT

public:
    CameraSettingsIODialog(AppContext& context, QWidget* parent);

    // Each resets the cancelled flag (the imports also the counts) and gives
    // false at once for a null record.
    bool exportCameraSettings(const std::shared_ptr<UserDeviceCamera>& camera);
    // liveSize completes the image sizes older files lack (empty when no
    // stream runs).
    bool importWorkspaceAlignment(const std::shared_ptr<UserDeviceCamera>& camera, QSize liveSize);
    // Replaces the camera's calibrations with the file's, once the file gave
    // at least one; otherwise the camera keeps those it had.
    bool importLensCalibration(const std::shared_ptr<UserDeviceCamera>& camera, QSize liveSize);
    bool importCameraSettings(const std::shared_ptr<UserDeviceCamera>& camera);

    QString askOpenCameraFile(const QString& caption);
    QString askSaveCameraFile(const QString& caption, const QString& suggestedName);
    bool confirmLegacyMigration(const QString& path);
    void showImportFailed(const QString& text);

    int calibrationsImported() const { return calibrationCount; }
    // "<calibration>: <why>" of each calibration the last import left out.
    const QStringList& refusedCalibrations() const { return refused; }
    int alignmentsImported() const { return alignmentCount; }
    bool cancelled() const { return wasCancelled; }
    QString lastFilePath() const { return lastPath; }

private:
    void start(bool import);
    // Steps shared by the imports: asks for and reads the file; false when
    // cancelled or unreadable (told), with object and path set otherwise.
    bool readChosenFile(const QString& caption, QJsonObject& object, QString& path);
    // Whether the import may go on: true for a current file, the user's
    // answer for an older one (legacy set), which No cancels.
    bool acceptLayout(const QJsonObject& object, const QString& path, bool& legacy);
    bool writeFile(const QString& path, const QByteArray& bytes);
    int readCalibrations(const QJsonObject& object, CameraFileKind kind, const QString& path,
                         QList<std::shared_ptr<UserDeviceCameraCalibration>>& list);
    int readAlignments(const QJsonObject& object, CameraFileKind kind,
                       QList<std::shared_ptr<UserDeviceCameraAlignment>>& list);
    void takeCameraKeys(UserDeviceCamera& camera, const QJsonObject& object);
    bool importLegacyCamera(UserDeviceCamera& camera, const QJsonObject& object);
    // Takes out what judgeLensRecord refuses, keeping the lines.
    void judgeCalibrations(QList<std::shared_ptr<UserDeviceCameraCalibration>>& calibrations);
    // After an import: the calibrations and alignments left out, when there were any.
    void tellRefusedRecords();
    // What an import that found nothing says: why the records were left out, when that is why.
    QString nothingFoundText(const QString& otherwise) const;

    AppContext& context;
    int calibrationCount = 0;
    int alignmentCount = 0;
    bool wasCancelled = false;
    QString lastPath;
    QStringList refused;
};

// The file's object for a camera record: its kind, mounting, names, capture
// settings, calibrations and alignments; a network camera's address without
// its login.
QJsonObject cameraSettingsFileObject(const UserDeviceCamera& camera);
