#include "laser/framework/ProtocolDescriptor.h"

#include "laser/gcode/Protocol_CanCam.h"
#include "laser/framework/Protocol_Dummy.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_Smoothie.h"
// xTool, Tanvik and FabKit drivers
#include "laser/gcode/Protocol_FabKit.h"
#include "laser/gcode/Protocol_GRBL_Tanvik.h"
#include "laser/gcode/Protocol_XTool.h"
// --- Cubiio and Vexlar drivers ---
#include "laser/gcode/Protocol_Cubiio.h"
#include "laser/gcode/Protocol_Vexlar.h"
#include "laser/gcode/Protocol_Vexlar2.h"
#include "laser/gcode/Protocol_Vexlar3.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "laser/galvo/Protocol_EZCad3.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/galvo/Protocol_KQWFiber.h"

#include <QCoreApplication>

namespace {

// Created on first use, so it exists whichever descriptor is constructed
// first; it links the descriptors without owning them.
MinList& registry()
{
    static MinList list(false);
    return list;
}

} // namespace

ProtocolDescriptor::ProtocolDescriptor(const QString& kindName, const QString& kindLogo, int connectionKind,
                                       ProtocolFactory kindFactory)
    : name(kindName), logo(kindLogo), connectionKinds{connectionKind}, factory(kindFactory)
{
    MinList& list = registry();
    list.insertAfter(list.tail, this);
}

ProtocolDescriptor::ProtocolDescriptor(const QString& kindName, const QString& kindLogo, int kind1, int kind2,
                                       ProtocolFactory kindFactory)
    : name(kindName), logo(kindLogo), connectionKinds{kind1, kind2}, factory(kindFactory)
{
    MinList& list = registry();
    list.insertAfter(list.tail, this);
}

// Descriptors live until exit and are never unlinked.
ProtocolDescriptor::~ProtocolDescriptor() = default;

QString ProtocolDescriptor::category() const
{
    if (isDSP)
        return QStringLiteral("DSP");
    if (isGalvo)
        return QStringLiteral("Galvo");
    return QStringLiteral("GCode");
}

QString ProtocolDescriptor::translatedDescription() const
{
    return QCoreApplication::translate("Protocol", description.toUtf8().constData());
}

void ProtocolDescriptor::applyKindRules(bool& homeOnStartup, QJsonObject& settings) const
{
    if (!autoHomeChoice)
        homeOnStartup = defaultAutoHome;
    if (!zOptionsChoice)
        settings.insert(QStringLiteral("EnableZ"), defaultEnableZ);
    if (!settings.contains(QStringLiteral("UserFinishX"))) {
        settings.insert(QStringLiteral("UserFinishX"), double(defaultFinishX));
        settings.insert(QStringLiteral("UserFinishY"), double(defaultFinishY));
    }
}

bool ProtocolDescriptor::sizeEditable(const ProtocolDescriptor* kind)
{
    return kind && !kind->sizeFixed;
}

bool ProtocolDescriptor::originCornerEditable(const ProtocolDescriptor* kind)
{
    return kind && (!kind->originFixed || kind->originEditable);
}

namespace {

template <class Driver>
Protocol* make()
{
    return new Driver;
}

// Kinds whose driver family is not part of the program yet register a null
// factory: their names, rules and defaults already serve the device list and
// the settings dialogs, and createProtocol yields no driver for them.
constexpr ProtocolFactory notYetBuilt = nullptr;

const char* const grblLogo = ":/res/icons/grbl_logo.png";
const char* const vexlarLogo = ":/res/icons/quorvel-logo-w.png";

// One subclass per kind, in registration order; each only sets its fields.

// The galvo kinds: fixed origin corner, no homing at start-up.
void setGalvoRules(ProtocolDescriptor& kind)
{
    kind.isGalvo = true;
    // The field of the common 160 mm lens: a marker is never sized 0 x 0.
    kind.defaultWidth = 110.0f;
    kind.defaultHeight = 110.0f;
    kind.originFixed = true;
    kind.originEditable = false;
    kind.defaultAutoHome = false;
}

struct DesignDescriptor : ProtocolDescriptor {
    DesignDescriptor() : ProtocolDescriptor("No Machine", ":/res/icons/ghostie.png", 11, &make<Protocol_Dummy>)
    {
        description = QT_TRANSLATE_NOOP("Protocol", "This is a dummy device type that only lets you work on the design.");
        defaultWidth = 300.0f;
        defaultHeight = 200.0f;
        defaultAutoHome = false;
    }
};

struct CanCamDescriptor : ProtocolDescriptor {
    CanCamDescriptor() : ProtocolDescriptor("CanCam", ":/res/graphics/cancam_logo.png", 0, &make<Protocol_CanCam>)
    {
        autoHomeChoice = true;
    }
};

struct GCodeCustomDescriptor : ProtocolDescriptor {
    GCodeCustomDescriptor()
        : ProtocolDescriptor("Custom GCode", ":/res/icons/corvane-square-256.png", 11, 0,
                             &make<Protocol_GCode_Custom>)
    {
        connectionKinds.append(3);
        autoHomeChoice = true;
    }
};

struct GerbilDescriptor : ProtocolDescriptor {
    GerbilDescriptor() : ProtocolDescriptor("Gerbil-STM", ":/res/icons/gerbil_logo.png", 0, &make<Protocol_Gerbil_STM>)
    {
        autoHomeChoice = true;
    }
};

struct GrblDescriptor : ProtocolDescriptor {
    GrblDescriptor() : ProtocolDescriptor("GRBL", grblLogo, 0, 3, &make<Protocol_GRBL>)
    {
        description = QT_TRANSLATE_NOOP("Protocol", "Use this for GRBL 1.1f or higher, using variable power mode (M4)");
        autoHomeChoice = true;
    }
};

struct GrblLPCDescriptor : ProtocolDescriptor {
    GrblLPCDescriptor() : ProtocolDescriptor("GRBL-LPC", grblLogo, 0, 3, &make<Protocol_GRBL_LPC>)
    {
        defaultWidth = 300.0f;
        defaultHeight = 200.0f;
        autoHomeChoice = true;
    }
};

struct GrblM3Descriptor : ProtocolDescriptor {
    GrblM3Descriptor() : ProtocolDescriptor("GRBL-M3 (1.1e or earlier)", grblLogo, 0, &make<Protocol_GRBL_M3>)
    {
        description = QT_TRANSLATE_NOOP("Protocol", "Use this for GRBL 1.1e or earlier, using constant power mode (M3) "
                                                    "- EleksMaker, X-Carve, Shapeoko, etc");
        autoHomeChoice = true;
    }
};

struct LinuxCNCDescriptor : ProtocolDescriptor {
    LinuxCNCDescriptor() : ProtocolDescriptor("LinuxCNC", ":/res/icons/linuxcnc_logo.png", 11, &make<Protocol_LinuxCNC>)
    {
        defaultAutoHome = false;
    }
};

struct MarlinDescriptor : ProtocolDescriptor {
    MarlinDescriptor() : ProtocolDescriptor("Marlin", ":/res/icons/marlin_logo.png", 0, &make<Protocol_Marlin>)
    {
        defaultAutoHome = false;
        gcodeDialect.axisListReports = true;
        gcodeDialect.spacedG53 = true;
    }
};

struct SmoothieDescriptor : ProtocolDescriptor {
    SmoothieDescriptor() : ProtocolDescriptor("Smoothieware", ":/res/icons/smoothie-icon.png", 0, &make<Protocol_Smoothie>)
    {
        defaultWidth = 300.0f;
        defaultHeight = 200.0f;
        autoHomeChoice = true;
        gcodeDialect.fireUnacknowledged = true;
    }
};

struct SnapMakerDescriptor : ProtocolDescriptor {
    SnapMakerDescriptor() : ProtocolDescriptor("SnapMaker", ":/res/icons/marlin_logo.png", 0, &make<Protocol_SnapMaker>)
    {
        defaultAutoHome = false;
        gcodeDialect.axisListReports = true;
        gcodeDialect.fileHeader = true;
    }
};

struct KQWDescriptor : ProtocolDescriptor {
    KQWDescriptor() : ProtocolDescriptor("KQWFiber", ":/res/icons/KQW_logo.png", 11, &make<Protocol_KQWFiber>)
    {
        setGalvoRules(*this);
    }
};

struct CubiioDescriptor : ProtocolDescriptor {
    CubiioDescriptor() : ProtocolDescriptor("Cubiio 2", ":/res/icons/Cubiio-Logo.png", 8, &make<Protocol_Cubiio>)
    {
        modelPresets = {{QStringLiteral("Cubiio 2"), 300.0f, 220.0f}, {QStringLiteral("Cubiio 2 Plus"), 420.0f, 300.0f}};
        originFixed = true;
        originEditable = false;
        defaultAutoHome = true;
        zOptionsChoice = false;
        defaultEnableZ = true;
    }
};

// The Vexlar kinds fix their work area, origin and Z options.
void setFixedVexlarBed(ProtocolDescriptor& kind, float width, float height, float finishX, float finishY)
{
    kind.defaultWidth = width;
    kind.defaultHeight = height;
    kind.sizeFixed = true;
    kind.defaultFinishX = finishX;
    kind.defaultFinishY = finishY;
    kind.originFixed = true;
    kind.originEditable = false;
    kind.zOptionsChoice = false;
}

struct Vexlar1A3Descriptor : ProtocolDescriptor {
    Vexlar1A3Descriptor() : ProtocolDescriptor("Vexlar 1 A3", vexlarLogo, 0, &make<Protocol_Vexlar1A3>)
    {
        setFixedVexlarBed(*this, 410.0f, 285.0f, 410.0f, 285.0f);
        defaultEnableZ = false;
    }
};

struct Vexlar1A4Descriptor : ProtocolDescriptor {
    Vexlar1A4Descriptor() : ProtocolDescriptor("Vexlar 1 A4", vexlarLogo, 0, &make<Protocol_Vexlar1A4>)
    {
        setFixedVexlarBed(*this, 300.0f, 210.0f, 300.0f, 210.0f);
        defaultEnableZ = false;
    }
};

struct Vexlar2Descriptor : ProtocolDescriptor {
    Vexlar2Descriptor() : ProtocolDescriptor("Vexlar 2 / Core", vexlarLogo, 0, 3, &make<Protocol_Vexlar2>)
    {
        setFixedVexlarBed(*this, 500.0f, 300.0f, 0.0f, 300.0f);
        defaultAutoHome = false;
        defaultEnableZ = true;
        gcodeDialect.zStaysAfterJob = true;
    }
};

struct Vexlar3Descriptor : ProtocolDescriptor {
    Vexlar3Descriptor() : ProtocolDescriptor("Vexlar Pro", vexlarLogo, 0, 3, &make<Protocol_Vexlar3>)
    {
        setFixedVexlarBed(*this, 500.0f, 300.0f, 0.0f, 300.0f);
        defaultAutoHome = false;
        defaultEnableZ = true;
        gcodeDialect.zStaysAfterJob = true;
        // The controller answers "fire" lines as Smoothieware does and refuses with "Cannot run".
        gcodeDialect.fireUnacknowledged = true;
        gcodeDialect.cannotRunIsError = true;
        gcodeDialect.dccPerPath = true;
    }
};

struct EZCad3Descriptor : ProtocolDescriptor {
    EZCad3Descriptor() : ProtocolDescriptor("EZCad 3", ":/res/icons/EZC3_logo.png", 6, &make<Protocol_EZCad3>)
    {
        setGalvoRules(*this);
        experimental = true;
    }
};

struct FabKitDescriptor : ProtocolDescriptor {
    FabKitDescriptor() : ProtocolDescriptor("FabKit", ":/res/icons/fabcreator_logo_2.png", 0, &make<Protocol_FabKit>)
    {
        autoHomeChoice = true;
    }
};

struct TanvikDescriptor : ProtocolDescriptor {
    TanvikDescriptor() : ProtocolDescriptor("Tanvik", ":/res/icons/tanvik-icon.png", 0, &make<Protocol_GRBL_Tanvik>)
    {
        defaultWidth = 580.0f;
        defaultHeight = 380.0f;
        originFixed = true;
        originEditable = false;
        defaultMirrorX = true;
        defaultMirrorY = true;
        defaultAutoHome = true;
        gcodeDialect.lineCountCommand = true;
    }
};

struct JCZFiberDescriptor : ProtocolDescriptor {
    JCZFiberDescriptor() : ProtocolDescriptor("JCZFiber", ":/res/icons/JCZ_logo.png", 6, &make<Protocol_JCZFiber>)
    {
        setGalvoRules(*this);
    }
};

// The DSP kinds: the origin corner is preset to the right rear and stays editable.
void setDspRules(ProtocolDescriptor& kind)
{
    kind.isDSP = true;
    kind.originFixed = true;
    kind.originEditable = true;
    kind.defaultMirrorX = true;
    kind.defaultMirrorY = true;
}

Protocol* createRuidaDriver()
{
    auto* driver = new Protocol_Ruida;
    setUpRuidaKind(*driver);
    return driver;
}

Protocol* createZhiYuanDriver()
{
    auto* driver = new Protocol_Ruida;
    setUpZhiYuanKind(*driver);
    return driver;
}

struct RuidaDescriptor : ProtocolDescriptor {
    RuidaDescriptor() : ProtocolDescriptor("Ruida", ":/res/icons/ruida_logo.png", 2, 0, &createRuidaDriver)
    {
        connectionKinds << 1 << 4 << 5;
        description = QT_TRANSLATE_NOOP("Protocol", "Use this device for Ruida, Drellic LS, Skarvo Zaro, LightObject R5, "
                                                    "Voccell DLS, Baisheng, etc");
        setDspRules(*this);
    }
};

struct ZhiYuanDescriptor : ProtocolDescriptor {
    ZhiYuanDescriptor() : ProtocolDescriptor("ZhiYuan", ":/res/icons/zhiyuan_logo.png", 2, &createZhiYuanDriver)
    {
        description = QT_TRANSLATE_NOOP("Protocol", "Use this device for ZhiYuan laser controllers");
        setDspRules(*this);
    }
};

struct TopWisdomDescriptor : ProtocolDescriptor {
    TopWisdomDescriptor() : ProtocolDescriptor("TopWisdom", ":/res/icons/topwisdom_logo.png", 0, 6, &make<Protocol_Topwisdom>)
    {
        setDspRules(*this);
    }
};

struct TrocenDescriptor : ProtocolDescriptor {
    TrocenDescriptor() : ProtocolDescriptor("Trocen-AWC", ":/res/icons/trocen_logo.png", 2, 6, &make<Protocol_Trocen>)
    {
        connectionKinds << 0;
        description = QT_TRANSLATE_NOOP("Protocol", "Use this device for Trocen AWC608, AWC708c, Drellic HP series, "
                                                    "and LightObject X7 DSP");
        setDspRules(*this);
    }
};

struct XToolDescriptor : ProtocolDescriptor {
    XToolDescriptor() : ProtocolDescriptor("xTool", ":/res/icons/XTool_logo.png", 0, &make<Protocol_XTool>)
    {
        description = QT_TRANSLATE_NOOP("Protocol", "Use this for xTool devices");
        autoHomeChoice = true;
    }
};

// Defined together with the lookup functions, so that any program using the
// registry links these objects in; objects of one file are constructed in
// definition order, which is the registration order.
DesignDescriptor designDescriptor;
CanCamDescriptor canCamDescriptor;
GCodeCustomDescriptor gcodeCustomDescriptor;
GerbilDescriptor gerbilDescriptor;
GrblDescriptor grblDescriptor;
GrblLPCDescriptor grblLPCDescriptor;
GrblM3Descriptor grblM3Descriptor;
LinuxCNCDescriptor linuxCNCDescriptor;
MarlinDescriptor marlinDescriptor;
SmoothieDescriptor smoothieDescriptor;
SnapMakerDescriptor snapMakerDescriptor;
KQWDescriptor kqwDescriptor;
CubiioDescriptor cubiioDescriptor;
Vexlar1A3Descriptor vexlar1A3Descriptor;
Vexlar1A4Descriptor vexlar1A4Descriptor;
Vexlar2Descriptor vexlar2Descriptor;
Vexlar3Descriptor vexlar3Descriptor;
EZCad3Descriptor ezcad3Descriptor;
FabKitDescriptor fabKitDescriptor;
TanvikDescriptor tanvikDescriptor;
JCZFiberDescriptor jczFiberDescriptor;
RuidaDescriptor ruidaDescriptor;
ZhiYuanDescriptor zhiYuanDescriptor;
TopWisdomDescriptor topWisdomDescriptor;
TrocenDescriptor trocenDescriptor;
XToolDescriptor xToolDescriptor;

} // namespace

const ProtocolDescriptor* firstProtocolDescriptor()
{
    return static_cast<const ProtocolDescriptor*>(registry().head);
}

const ProtocolDescriptor* findProtocolDescriptor(const QString& name)
{
    for (const ProtocolDescriptor* kind = firstProtocolDescriptor(); kind; kind = kind->nextDescriptor()) {
        if (kind->name == name)
            return kind;
    }
    return nullptr;
}

Protocol* createProtocol(const QString& name)
{
    const ProtocolDescriptor* kind = findProtocolDescriptor(name);
    return kind && kind->factory ? kind->factory() : nullptr;
}
