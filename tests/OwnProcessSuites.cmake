# Suites whose cases each get a process of their own (a CTest test per case, "Suite.Case"):
# their cases change or depend on state of the whole process that a case cannot put back for
# the next one, or start processes of their own. Every other suite runs as one process per suite
# (tests/README.md, "Grouped tests"). A name is a GoogleTest suite pattern ("Prefix/Suite" for a
# parameterized suite); a suite that RunAlone.cmake names case by case belongs here.
set(corvane_own_process_suites
  # Roads: the real program, its windows and its start-up, step by step.
  BundleImportRoad CommandLineFile CommandLineFileChild DialogsOnSmallScreen
  DialogsOnSmallScreenChild ExportRoad FirstJobRoad GrblFirmwareRoad GrblFirmwareRoadSetup
  ImportWarningsRoad JczProgramExit ManualTabsRoad ProgramCommandsRoad ProgramFirstStart ProgramSeams RuidaWindowRoad
  SvgImportRoad ThemedToolBars ThemedToolBarsChild WebFilesRoad WindowOnScreen WindowOnScreenChild
  WindowManagerPlacementRoad
  GalvoLensCalibrationRoad
  GalvoDeviceSettingsRoad
  CameraChooserRoad
  CameraDevicesRoad
  CameraOverlayRoad
  HostileCameraExit
  RotarySetupRoad
  FeederSetupRoad
  # Grbl's own firmware in its simulator (RunAlone.cmake runs them serially).
  GrblFirmwareText GrblFirmwareStop
  # Stop and the ways out under faults: SIGTERM to this process among them.
  Rows/StopReachesTheMachine
  # Child processes: copies of the test program or the program itself, virtual displays.
  ApplicationRestart AutosaveKeeperTest BundleImportDialogTest ContextHelp ContextHelpUnderXvfb
  DevicesDialogTest DevicesDialogUnderXvfb IconPlugin IconPluginChild LaserShutdownChild
  LaserShutdownProcess LaserShutdownRoutine LocalRequestServerFreedMemory MacroDialogs MacroDialogsUnderXvfb MainWindowClipboard
  MainWindowClipboardUnderXvfb MainWindowCommandPort MainWindowFiles MainWindowLayout
  MainWindowUnderXvfb RealProgram RestartArguments ShutdownChild ShutdownSignals
  ShutdownSignalsProcess SingleInstance VexlarTestFireChild VexlarTestFireProcess
  VexlarTestFireWayOut WindowPlacementOnX11 WindowPlacementUnderXvfb
  # A file-size limit for one scope (ScopedFileSizeLimit) and its SIGXFSZ handler.
  ArtBrowserRoad ArtLibraryTest BundleDestinations BundleDeviceImport BundleImportActions
  BundlePresetNames CalibrationBoardPdf FileContents FullDiskSaves HotkeyFile MainWindowAdjustImage ZipArchive
  # Signal handlers and signals sent to this process.
  CrashHandlerTest
  # Environment variables (ScopedVariable, qputenv).
  AlignmentJob CenterFinderWindow ControllerStateWindow CopyFolder DebugLogTest
  DeviceSettingsWindow EnvironmentSettings FailingTransfer FileAssociations HelpDataTest
  JobFrameHull JobFraming JobSend JobStart KeychainSecretStore MachineFileNames MachineFileSave MaterialTestPause
  MachineFileWrite MainWindowControls MainWindowUtilities MaterialTestDialog MaterialTestJob
  MaterialTestPresetNames PreferenceProfiles PreferencesTransfer PrintAndCutWizard
  ProfileManagerDialog QVApplication RecentDocuments SettingsDialogTest SettingsFolder
  TestPatternCommands TestPatternDialogs TestPatternJob VendorMode WendrixLinkCode WendrixWizard
  # Application-wide toolkit settings: style, palette, icon theme, locale.
  ArrowKeyHandler CoreTheme DarkAndLight/BuiltInThemes DesktopIconEngineTest DesktopIcons
  Edits/ThemeFiles HighlightGCode IconEngine IconRecolor ImagePresets KeySequenceEntry MovePanel
  QXYControl ThemeStartup ThemeStyleSheetsTest
  # The global preferences record over a settings folder of its own.
  BackupBrowsing BooleanAssistant BundleExportDialogTest BundleWriting CanvasMenu ConvertToBitmap
  ConvertToBitmapLimits DeviceLayers MainWindowDialogCommands MainWindowEdit MainWindowNesting
  MainWindowWebTools MenuMnemonics NewDeviceWizardTest OffsetFinish PreferenceFiles
  PreferencesRecord PreferencesSessionTest SelectionControls TraceImage VendorBundleTest
  # Application fonts installed for one scope (TestFont).
  CutBuilderSourcesTest FontListModel FontManager FontPicker PreviewDialogTest PreviewFont
  PreviewOnTheBed ProjectFileShapesTest TextFontInk TextShapeTest UndoPathStructureTest
  UndoTextCommandsTest
)
