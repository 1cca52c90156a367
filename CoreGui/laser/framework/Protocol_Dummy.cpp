#include "laser/framework/Protocol_Dummy.h"

// The transport of the "None" kind is not even kept.
void Protocol_Dummy::LoadConnectionSettings(Connection*) {}
bool Protocol_Dummy::AllowsComms() { return false; }
bool Protocol_Dummy::Connect() { return true; }
QString Protocol_Dummy::GetDeviceName() { return QStringLiteral("No Machine"); }
bool Protocol_Dummy::GetPosition(float*, float*, float*, float*) { return false; }
bool Protocol_Dummy::JogXY(float, float, float, float, int) { return false; }
bool Protocol_Dummy::JogZ(float, float, float, int) { return false; }
bool Protocol_Dummy::CanSaveJobFile() { return false; }
QString Protocol_Dummy::GetFileTypeName() { return {}; }
QStringList Protocol_Dummy::GetJobFileExtensions() { return {}; }
bool Protocol_Dummy::Home(float) { return false; }
int Protocol_Dummy::SendJob(const QByteArray&, int, bool) { return TransferFailed; }
bool Protocol_Dummy::GenerateCuts(CutBuilder&, JobSettings&, QByteArray&, bool) { return false; }
