#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The controllers of the Ruida family, by the model number that the driver
// keeps (its job records, settings registers and rotary axis depend on it).
enum class RuidaModel : int {
    RDLC220 = 0,
    RDLC320 = 1,
    RDLC420 = 2,
    RDC6332G = 3,
    RDC6332M = 4,
    RDC644XG = 5, // also what an unknown hardware id is taken for
    RDC644XG_LY = 6,
    RDC644XG_LY_1Gb = 7,
    RDC644XS = 8,
    RDV644XG = 9,
    R5_DSP = 10,
    RDC658XG = 11,
    RDC5121 = 12,
    RDC6445G = 13,
    RDC6640_YCloud = 14,
    RDC6445S = 15,
    RDC6445H = 16,
    KT332N = 17,
    RDC6445G_AEON = 18,
    RDC8445S = 19,
    RDC644XG_Korun = 20,
};

// The model of a hardware id (register 0x057E): its upper 16 bits select it;
// `known` is false for an id no table entry has (the model is then RDC644XG).
RuidaModel ruidaModelForHardwareId(qint32 hardwareId, bool* known = nullptr);

// What Connect reports for a model (translated, context "RuidaProtocol");
// empty for the models that are not told apart. The RDLC220 reads differently
// when it was reached with the magic 0x22.
QString ruidaFoundText(int model, quint8 magic);
// The short name the device discovery shows ("644XG", "unrecognized", ...).
QString ruidaShortName(int model);

// Laser outputs the model drives.
int ruidaLaserCount(int model);
bool ruidaIsRdcClass(int model);
bool ruidaIsRdcNewClass(int model);
// The rotary runs on the U axis (3) instead of Y (1).
bool ruidaIsURotaryModel(int model);

// The controller names offered to the user, sorted (built once).
const QStringList& ruidaControllerNames();
