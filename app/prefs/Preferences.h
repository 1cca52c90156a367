#pragma once

#include "shapes/text/TextFont.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class MachineSession;
class QIODevice;
struct Point2;
struct Rect2;
struct UserDevice;
class PreferencesProjectStore;
class SerialPortExclusions;
class Shape;

using FontRecordList = QList<TextFont>;

// The user's preferences: every value the preferences document ("prefs.ini")
// stores, the configured machines, and a few values that exist only while the
// program runs. One global record (globalPreferences) is what the program
// uses; further records are temporaries that a file is loaded into before it
// is copied into the global one. Fields whose name starts with an upper-case
// letter (and defaultUnitsMode, stored as "units") are stored under that name;
// the table of PreferenceFields.h lists the plain ones. A feature that changes
// a value while the program runs announces it (changed), and whoever shows the
// value follows its own keys. GUI thread only.
class Preferences : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxRecentFiles = 24;
    static inline const QString systemThemePath = QStringLiteral("SYSTEM");

    Preferences();
    ~Preferences();
    Preferences(const Preferences&) = delete;
    // Copies every stored value and the current unit modes; the device
    // records are duplicated. The drag-handle switches follow only when the
    // source keeps them (SaveDragHandleStates). Run-time state stays.
    Preferences& operator=(const Preferences& source);

    // Whether a change announced under changedKey concerns the value stored
    // under key: its own key, or every key after the record was read anew.
    static bool concerns(const QString& changedKey, QLatin1StringView key);

signals:
    // A feature changed the value stored under key (its name in the document,
    // "NodeCursorSize"); an empty key: the record was read anew (a preferences
    // file or a bundle's settings) and any value may differ.
    void changed(const QString& key);

public:

    // The machine whose device record holds the device-linked values (origin,
    // alignment, grid, snaps, units): the program's selected machine until a
    // session is given (the program session gives its own); a session that
    // goes away hands back to the program's.
    void setMachine(MachineSession* machine);

    // Deletes every device record and empties the list (DefaultDevice stays).
    // A record that was the selected machine stops being selected.
    void clearDevices();

    // The document (PreferencesJson.cpp). fromJson changes only the fields
    // whose keys hold a value of the field's JSON type, so a document of a
    // few keys (an overlay) changes only those; it also fills the global
    // layer tables and default cut settings from the keys that hold them.
    QJsonObject toJson() const;
    bool fromJson(const QJsonObject& object);

    // Files (PreferencesFile.cpp).
    enum LoadResult { Loaded = 0, NoFile = 1, Unreadable = 2 };
    // Reads a preferences file into this record, or its ".old" copy when the
    // file is missing or unreadable. The record is not reset first. The
    // document read goes to document when one is given.
    LoadResult load(const QString& path, QJsonObject* document = nullptr);
    // Writes the document by write-and-rename with owner-only access, keeping
    // the file it replaces as path + ".old". False, with the files as they
    // were, on any failure.
    bool save(const QString& path) const;

    // The device list of the document (PreferencesDevices.cpp).
    // New records, owned by the caller, from the "DeviceList" array; every
    // profile is kept, also one whose connection kind this program lacks.
    QList<UserDevice*> readDeviceList(const QJsonValue& value) const;
    static QJsonArray deviceListToJson(const QList<UserDevice*>& devices);
    // A new 10-character identifier that no device record of the list has.
    QString makeUniqueId() const;
    // A new 10-character identifier that is not in the set.
    static QString makeUniqueId(const QSet<QString>& taken);
    // Drops the empty places of the device list. Records whose kind this
    // build does not know (a machine made by a newer version) stay: the
    // selector and the device list hide them and the next save writes them
    // back. DefaultDevice follows its record; -1 when that place went.
    void removeUnknownDevices();
    // Appends the records of the object's "DeviceList" array to the device
    // list and returns the last one (null when there is none). An identifier
    // that another record has, or that is not 1 to 64 letters, digits, "{",
    // "}" and "-" (it names a backup folder), is replaced by a new one; a
    // DisplayName already present becomes "Name (n)" with the first free n,
    // and importedDeviceName keeps the name before the counter (else empty).
    UserDevice* importDeviceList(const QJsonObject& object);
    // importDeviceList of a device profile file ("qvdev"); null for a file
    // that does not open, is empty, larger than maxDeviceProfileBytes or no
    // valid JSON (logged with the parser's message and offset).
    UserDevice* importDeviceProfile(const QString& path);
    static constexpr qint64 maxDeviceProfileBytes = 32 * 1024 * 1024;
    // Run time: the name of the last imported record before importDeviceList
    // made it unique ("Laser" of "Laser (1)"), for the notice after an import.
    QString importedDeviceName;
    // Run time: the firmware paths importDeviceList dropped from the records it
    // added ("<device>: <path>", dropImportedFirmwarePaths), gathered until the
    // import's summary takes them.
    QStringList importedFirmwareDropped;
    // Run time: the lens calibrations and alignments importDeviceList left out
    // of the records it added ("<camera>: <record>: <why>",
    // dropRefusedCameraRecords), gathered until the import's summary takes them.
    QStringList importedCalibrationsRefused;
    // Run time: the shared lists (SharedPreferenceLists.h) of "prefs.ini" as
    // this record last loaded or saved them, so that a save keeps what another
    // running copy of the program added there since.
    QJsonObject sharedListsSeen;

    // Device-linked accessors (PreferencesAccessors.cpp): a read takes the
    // current device's value when it holds one of the right kind, a write
    // goes to the record and the current device.
    int cutOrigin();
    void setCutOrigin(int value);
    int alignH();
    void setAlignH(int value);
    int alignV();
    void setAlignV(int value);
    float supportHeight();
    void setSupportHeight(float value);
    int gridShade();
    void setGridShade(int value);
    float gridSpacing();
    void setGridSpacing(float value);
    float gridSnap();
    void setGridSnap(float value);
    bool gridSnapEnabled();
    void setGridSnapEnabled(bool value);
    float objSnap();
    void setObjSnap(float value);
    bool objectSnapEnabled();
    void setObjectSnapEnabled(bool value);
    float clickSelectTolerance();
    void setClickSelectTolerance(float value);

    // Unit modes (DisplayUnits modes 0 to 5): those of the current machine,
    // written into its record when it has none yet, else the default mode.
    int units();
    void setUnits(int mode);
    int controlUnits();
    void setControlUnits(int mode);
    int defaultUnits() const { return defaultUnitsMode; }
    void setDefaultUnits(int mode) { defaultUnitsMode = mode; }

    // The selected machine's mirroring; one value with the core's
    // deviceMirrorX/deviceMirrorY, which the rasterisers read.
    bool mirrorX() const;
    bool mirrorY() const;
    void setMirror(bool x, bool y);

    // Rounds both coordinates to the grid snap step while grid snapping is on.
    void snapToGrid(Point2& point);
    // The point with the mirrored axes negated.
    Point2 mirrorPoint(const Point2& point) const;
    // Swaps the codes 0 and 2 of a mirrored axis.
    void mirrorAlignment(int& horizontal, int& vertical) const;
    // The job origin point of a rectangle by alignH/alignV, mirrored.
    Point2 originPointOf(const Rect2& rect);

    // Puts the path at the front of its list, dropping an earlier entry of
    // the same cleaned path and the 25th entry. Paths are compared exactly:
    // on this system letter case and backslashes make different files.
    void addRecentFile(const QString& path);
    void addRecentTemplate(const QString& path);

    // Replace a font list, sorted by name (without regard to case), then flags.
    void setFontFavorites(const FontRecordList& fonts);
    void setFontRecents(const FontRecordList& fonts);
    void setFontsHidden(const FontRecordList& fonts);
    // Whether the hidden list (kept in font order) holds exactly that family
    // with the same SHX bit.
    bool isFontHidden(const TextFont& font) const;

    // Themes (PreferencesThemes.cpp): the system theme, then the compiled-in
    // and the user's theme files by name (the first file of a name wins).
    QStringList availableThemes();
    void setTheme(const QString& name);
    QString themeDisplayName();

    // The key lookup: the value of a plain stored field by its document key
    // (a device-linked one by the read rule above); invalid for other keys.
    QVariant value(QStringView key);
    // Sets such a field (converted to its type); false for other keys.
    bool setValue(QStringView key, const QVariant& value);

    // The serial ports left out of the port lists ("SerialPortExcludes").
    QStringList serialPortExcludes() const;
    void setSerialPortExcludes(const QStringList& names);
    SerialPortExclusions& portExclusions() { return *exclusions; }

    // Hands the values the core reads to its seams (tolerances, image
    // sharing, port exclusions) and installs this record as the core's
    // project preferences. load and operator= do it for the global record;
    // the settings dialog calls it after OK.
    void applyToCore();

    // The fields, in declaration order, grouped by area.
    // Interface mode and shape transform.
    bool SimpleMode = false;
    bool ShowDockWindowHelp = true;
    int AnchorH = 1;
    int AnchorV = 1;
    bool LockAspect = true;
    float DisplayTolerance = 1.0f;
    float DragSelThreshold = 2.0f;

    // View and behaviour switches.
    bool Antialiasing = true;
    bool FilledView = false;
    bool ReduceMotion = false;
    bool ShowFullSpanCursor = false;
    bool DarkBackground = false;
    bool ShowPaletteLabels = true;
    bool InvertMouseZoom = false;
    bool UseGestures = false;
    bool ShowRotaryOnMain = false;
    bool ShowCylinderCorrectionOnMain = false;
    bool GroupImportedShapes = false;
    bool SelectImportedShapes = true;
    bool CenterImportedShapes = false;
    bool ImportHiddenAILayers = false;
    bool DiscardOutOfBoundsShapes = true;
    bool LoadDefaultCutLayers = true;
    bool RevertToSelectModeAfterShape = false;
    bool UseSystemClipboard = true;
    bool BypassSystemDialogs = false;
    bool UseExternalFileDialog = false;
    bool LooseColorMatch = true;
    bool MatchToolLayerColors = false;

    // Interface sizes and scaling; the four limits are constants.
    int NodeCursorSize = 0;
    int ToolButtonSize = 2;
    int ToolButtonSizeHDPI = 0;
    static constexpr int toolIconSizeMin = -5;
    static constexpr int toolIconSizeMax = 5;
    float DisplayFontHeight = 7.0f;
    float DisplayFontOffsetHDPI = 0.0f;
    static constexpr int displayFontOffsetMin = -4;
    static constexpr int displayFontOffsetMax = 4;
    bool DPIDrawScaleEnabled = true;
    // Run time: high-DPI scaling and scale-factor rounding in force for this
    // run (the main window sets them from the environment settings); they
    // choose which of each size pair above applies.
    bool highDpiActive = false;
    bool roundScaleFactorsActive = false;

    // Camera.
    bool UseDefaultCameraCapture = false;
    bool UseHighestCameraRes = true;
    bool ColorCameraView = true;
    bool CameraRotate90 = false;
    int CameraPreviewQuality = 0;
    float CameraPreviewFps = 2.5f;
    float CameraModeFps = 20.0f;

    // Drag handles and docking.
    bool ShowScaleHandles = true;
    bool ShowMoveHandles = true;
    bool ShowRotateHandles = true;
    bool ShowShearHandles = true;
    bool SaveDragHandleStates = false;
    bool DockMoveAsGroup = true;
    bool DockLockInner = true;
    float DockPadding = 0.0f;
    bool DockQuickNestLockRotation = true;
    float DockEdgeBuffer = 0.0f;

    // Import and export options.
    int DXFUnits = 0;
    bool DXFAutoDetectUnits = true;
    float DXFAutoClose = 0.01f;
    bool DXFExportArcs = true;
    bool DxfIgnoreText = false;
    bool Svg96dpi = true;
    bool SvgAutoDpi = true;
    bool Hpgl_1000 = false;
    QString DefaultFontName = QStringLiteral("Arial");
    float DefaultFontHeight = 25.0f;
    float OutputTolerance = 0.05f;
    float PrintLineWidth = 0.2f;
    bool SimpleProjectSetting = true;

    // Offset tool (last values of the offset dialog).
    int OffsetDirection = 0;
    int OffsetCorners = 0;
    float OffsetDistance = 5.0f;
    bool OffsetOuterOnly = false;
    bool OffsetSelectOutput = false;
    bool OffsetDeleteOriginals = false;
    bool OffsetOptimizeOutput = false;

    // Preview and framing.
    bool PreviewShowTraversals = true;
    bool PreviewShadeByPower = false;
    bool PreviewInverted = false;
    float PreviewRapidRate = 200.0f;
    int PreviewPlaySpeed = 0;
    int Frame_Mode = 1;
    bool Frame_Individually = true;
    bool Frame_OutsideOnly = true;
    bool Frame_ImageBounds = false;
    bool Frame_ToolsOnly = false;

    // Grid and circular arrays (last values of the array dialogs).
    float GridArray_XSpace = 5.0f;
    float GridArray_YSpace = 5.0f;
    bool GridArray_XReverse = false;
    bool GridArray_YReverse = false;
    bool GridArray_BetweenCentersX = false;
    bool GridArray_BetweenCentersY = false;
    bool GridArray_CreateVirtual = false;
    bool GridArray_XShiftByHalf = false;
    bool GridArray_YShiftByHalf = false;
    bool GridArray_RandomOrientation = false;
    int GridArray_RandomSeed = 0;
    bool GridArray_SelectResults = true;
    bool GridArray_GroupResults = true;
    float RadialArral_Start = 0.0f;
    float RadialArral_End = 360.0f;
    int RadialArray_NumCopies = 8;
    bool RadialArray_RotateCopies = true;
    bool RadialArray_UseLastAsCenter = true;
    bool RadialArray_SelectResults = true;
    bool RadialArray_GroupResults = false;

    // Optimisation defaults of new projects and related switches.
    int Optimize_ByLayer = 0;
    int Optimize_ByGroup = -1;
    int Optimize_ByPriority = 1;
    int Optimize_WhichDirection = 0;
    bool Optimize_OptimizeCuts = true;
    bool ShowLaserPosition = false;
    bool Optimize_InnerToOuter = true;
    bool Optimize_CutPriority = true;
    bool Optimize_ByDirection = false;
    bool Optimize_ReduceTravel = true;
    bool Optimize_HideBacklash = false;
    bool Optimize_ReduceDirChanges = false;
    bool Optimize_OptimalEntryPoint = false;
    bool Optimize_ChooseCorners = false;
    bool Optimize_AllowReverse = true;
    bool Optimize_RemoveOverlaps = false;
    bool Optimize_CutSelected = false;
    bool Optimize_UseSelectedOrigin = false;
    float Optimize_OverlapDist = 0.025f;
    bool SaveSelectionPrefsToProject = false;
    bool SaveJobOriginPrefsToProject = false;

    // Jogging and general behaviour.
    float ControlMoveIncrement = 1.0f;
    float NormalMoveIncrement = 5.0f;
    float ShiftMoveIncrement = 20.0f;
    bool DeleteAfterTrace = false;
    bool PlayFailedTransferSound = true;
    int LastUpdateCheck = 0;
    int AutoSaveSeconds = 120;
    // Other programs on this computer may send commands to the local command
    // port (which cannot tell one local user from another): off until the user allows it.
    bool AcceptLocalCommands = false;
    bool AutoCheckForUpdates = true;
    bool SaveJobLog = false;
    bool IgnoreStartIfMonitorOff = false;
    bool NoStartKeyboardFocus = true;
    bool EnableRTL = false; // the constructor follows the input method's writing direction
    bool AlwaysTextDlg = false;
    bool ShowAlarm2Helper = true;
    bool ShowConnectionLostHelper = true;

    // Paths and lists.
    QString LastProjectPath;
    QString LastImportPath;
    QString LastLibraryPath; // of older documents: moved into the device records when read
    QString LastArtLibraryPath;
    QString LastCSVPath;
    QString LastExportPath;
    QString LastExportType;
    // The page of the outside nesting web tool that "Nest Selected" opens; none by default.
    QString NestingWebToolAddress;
    QString LastMachineSettingsPath;
    QStringList MaterialLibraries;
    QStringList RecentFiles;     // newest first, at most maxRecentFiles
    QStringList RecentTemplates; // likewise
    QStringList ArtLibraries;
    // "SerialPortExcludes" lives in portExclusions(), which serial threads read.
    QList<UserDevice*> DeviceList; // the configured machines, owned
    int DefaultDevice = -1;        // index in DeviceList of the machine selected at start; -1 none
    QString LastDevice;            // GUID of the machine last chosen: selected at start when no default is set

    // Window geometry (-1: not yet known).
    QByteArray WindowState; // the main window's dock and tool-bar state
    float WindowPosX = -1.0f;
    float WindowPosY = -1.0f;
    float WindowSizeX = -1.0f;
    float WindowSizeY = -1.0f;
    bool WindowIsMaximized = false;
    QString WindowScreenHash;
    float WindowScale = 0.0f;
    bool WindowScaleIgnoreChecks = false;
    float PreviewPosX = -1.0f;
    float PreviewPosY = -1.0f;
    float PreviewSizeX = -1.0f;
    float PreviewSizeY = -1.0f;
    float AdjustImgPosX = -1.0f;
    float AdjustImgPosY = -1.0f;
    float AdjustImgSizeX = -1.0f;
    float AdjustImgSizeY = -1.0f;
    float BoolHelpPosX = -1.0f;
    float BoolHelpPosY = -1.0f;
    float MeasurePosX = -1.0f;
    float MeasurePosY = -1.0f;
    float MachineSettingsPosX = -1.0f;
    float MachineSettingsPosY = -1.0f;
    float MachineSettingsSizeX = -1.0f;
    float MachineSettingsSizeY = -1.0f;

    // Language, fonts and theme.
    QString Language;
    QString SHXPath;
    FontRecordList FontFavorites; // only flags and family are stored
    FontRecordList FontRecents;
    FontRecordList FontsHidden;
    QString ThemePath = systemThemePath; // file of the chosen theme
    QString ThemeName;                   // its display name; systemThemeName at first
    QStringList themeNames;              // run time: cache of the theme names
    QMap<QString, QString> themePaths;   // run time: theme name to file

    // Axis calibration (run time).
    QString lastCalibrationAxis = QStringLiteral("X");
    QMap<QString, double> axisCalibrationValues; // last value entered, by axis

    // Project, warnings and bar codes.
    int ProjectSaveVersion = 1;
    bool imageCacheEnabled = true; // run time: identical images of a project are shared
    bool ShowCenterCross = false;
    bool ShowWin32Warning = true;
    bool ShowLinuxEOLWarning = true;
    bool ShowLockedShapesWarning = true;
    int LastBarCode_EvalType = 0;
    int LastBarCode_VarOffset = 0;
    int LastBarCode_CodeType = 58;
    bool LastBarCode_ShowText = true;
    int LastBarCode_Opt1 = -1;
    int LastBarCode_Opt2 = 0;
    int LastBarCode_Opt3 = 0;
    bool LastBarCode_ProcessControlChars = false;
    int LastBarCode_InputMode = 0;
    QString LastAcceptedEULA;
    QString CompatWarningHash;
    QString UpdateSkipVersion;
    // The maker's documentation resources and release files servers (https
    // base addresses); empty: the build's own.
    QString DocsResourcesServer;
    QString ReleaseFilesServer;
    QJsonObject Misc; // free-form values of other components

    // Device-linked block: read and write the first eleven through the accessors, which keep
    // them in step with the current device record (DeviceLinked in the field table).
    int CutOrigin = 2;
    int AlignH = 2;
    int AlignV = 0;
    float SupportHeight = 10.0f;
    int currentUnits = 0;        // run time: distance units of the current machine, as last seen
    int currentControlUnits = 0; // run time: units of the machine-control panels, likewise
    int defaultUnitsMode = 0;    // "units": for machines without their own, and the default display units
    int GridShade = 224;
    float GridSpacing = 10.0f;
    float GridSnap = 1.0f;
    float ObjSnap = 10.0f;
    bool GridSnapEnabled = true;
    bool ObjSnapEnabled = true;
    float ClickSelTolerance = 3.0f;

    // Theme (run time).
    QString systemThemeName; // the translated name of the system theme
    bool themeChosen = false; // another theme than the stored one was picked in this run

private:
    UserDevice* linkedDevice() const;
    template <typename T>
    T readLinked(QLatin1StringView key, T& field);
    template <typename T>
    void writeLinked(QLatin1StringView key, T& field, T value);
    void addRecent(QStringList& list, const QString& path);
    void copyDevicesFrom(const QList<UserDevice*>& devices);
    void readLists(const QJsonObject& object);
    void readDevices(const QJsonObject& object);
    void migrateLibraryPaths();
    LoadResult loadFile(const QString& path, QJsonObject* read);

    std::unique_ptr<SerialPortExclusions> exclusions;
    std::unique_ptr<PreferencesProjectStore> projectStore;
    std::unique_ptr<MachineSession> programMachine;
    QPointer<MachineSession> machine;
};

// The program's record, null until the main window installs it (not owned).
// Installing applies it to the core; the record's destructor uninstalls it.
Preferences* globalPreferences();
void setGlobalPreferences(Preferences* preferences);

// How save puts bytes into an open file: true when all were written. Tests
// install one that fails part-way; none restores the plain write.
using PreferencesFileWriter = std::function<bool(QIODevice& file, const QByteArray& bytes)>;
// hook-default: none is the plain write
void setPreferencesFileWriter(PreferencesFileWriter writer);

// Moves the shape so that the centre of its bounds lies on the point, unless
// the Shift key is held (import at a drop point).
void centerShapeAt(Shape* shape, const Point2& point);
