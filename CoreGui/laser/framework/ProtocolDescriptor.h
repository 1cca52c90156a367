#pragma once

#include "base/MinList.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class Protocol;

using ProtocolFactory = Protocol* (*)();

// A model the new-device wizard offers instead of free width and height.
struct ProtocolModelPreset {
    QString model;
    float width = 0.0f;
    float height = 0.0f;
};

// What sets one G-code kind's output and replies apart from the family's
// common forms. The drivers read these from their kind instead of telling
// kinds apart by name.
struct GCodeDialectFlags {
    bool axisListReports = false;    // "X:... Y:..." lines are position reports (M114)
    bool fireUnacknowledged = false; // "fire" console lines get no "ok"
    bool cannotRunIsError = false;   // a "Cannot run" reply fails the job like "error"
    bool spacedG53 = false;          // machine-frame jogs write "G53 " with a blank
    bool fileHeader = false;         // the job opens with a header block: bounds and thumbnail
    bool lineCountCommand = false;   // "M101 P" and the program's line count after the start script
    bool dccPerPath = false;         // "M901S"/"M902S" and the layer's DCC value before each path
    bool zStaysAfterJob = false;     // optimized Z stays at the last path's height at the end
};

// One device kind: its registry name, logo, transports, description, defaults
// for new devices, rules for the device settings and the factory of its driver.
// Every kind is a static object that appends itself to the registry before
// main runs; the registry is read-only afterwards, so lookups need no lock.
// The constructors touch no Qt object that needs an application object.
class ProtocolDescriptor : public MinNode
{
public:
    ProtocolDescriptor(const QString& name, const QString& logo, int connectionKind, ProtocolFactory factory);
    ProtocolDescriptor(const QString& name, const QString& logo, int kind1, int kind2, ProtocolFactory factory);
    ~ProtocolDescriptor() override;

    // "DSP", "Galvo" or "GCode".
    QString category() const;
    bool isExperimental() const { return experimental; }
    // The description in the user's language (context "Protocol").
    QString translatedDescription() const;
    const ProtocolDescriptor* nextDescriptor() const { return static_cast<const ProtocolDescriptor*>(next); }

    // The record rules applied when a device of this kind is added or edited:
    // the home-on-start-up flag and "EnableZ" when the kind fixes them, and the
    // kind's finish position when the record has none.
    void applyKindRules(bool& homeOnStartup, QJsonObject& settings) const;
    // Whether the device settings may edit the work area or the origin corner;
    // an unknown kind (null) allows neither.
    static bool sizeEditable(const ProtocolDescriptor* kind);
    static bool originCornerEditable(const ProtocolDescriptor* kind);

    QString name;                  // registry key, compared exactly with a record's kind
    QString logo;                  // resource path
    // Transport kinds in offer order: 0 serial, 1 FTDI direct USB, 2 UDP,
    // 3 TCP, 4 TCP relay, 5 TCP packet, 6 libusb, 8 HTTP, 11 none.
    QList<int> connectionKinds;
    QString description;           // untranslated; see translatedDescription
    float defaultWidth = 0.0f;     // mm; 0 proposes nothing
    float defaultHeight = 0.0f;
    float defaultFinishX = 0.0f;   // "UserFinishX" of a record without one
    float defaultFinishY = 0.0f;
    QList<ProtocolModelPreset> modelPresets;
    bool originFixed = false;
    bool originEditable = true;    // with originFixed: the corner stays selectable
    bool defaultMirrorX = false;   // origin on the right
    bool defaultMirrorY = false;   // origin at the rear
    bool sizeFixed = false;
    bool autoHomeChoice = false;   // false: home-on-start-up is forced to defaultAutoHome
    bool defaultAutoHome = true;
    bool zOptionsChoice = true;    // false: "EnableZ" is forced to defaultEnableZ
    bool defaultEnableZ = false;
    bool isDSP = false;
    bool isGalvo = false;
    bool experimental = false;
    GCodeDialectFlags gcodeDialect;     // G-code kinds only
    // Null while the kind's driver family is not part of the program yet.
    ProtocolFactory factory = nullptr;
};

// The first registered kind (null when none); follow nextDescriptor().
const ProtocolDescriptor* firstProtocolDescriptor();
// The kind whose name equals name exactly (case-sensitive), or null.
const ProtocolDescriptor* findProtocolDescriptor(const QString& name);
// A new driver for the kind, owned by the caller; null for an unknown kind or a
// kind without a driver.
Protocol* createProtocol(const QString& name);
