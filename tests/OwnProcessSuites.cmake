# Suites whose cases each get a process of their own (a CTest test per case, "Suite.Case"):
# their cases start processes of their own (copies of the test program, the program itself,
# virtual displays), install signal handlers, end the program, drive Grbl's own firmware one at
# a time or walk the program's roads. Every other suite shares a process with others
# (tests/README.md, "Grouped tests"), also one that changes state of the whole process through a
# guard that puts it back at the end of its scope. A name is a GoogleTest suite pattern
# ("Prefix/Suite" for a parameterized suite); a suite that RunAlone.cmake names case by case
# belongs here.
set(corvane_own_process_suites
  # Roads: the real program, its windows and its start-up, step by step.
  BundleImportRoad CommandLineFile CommandLineFileChild DialogsOnSmallScreen
  DialogsOnSmallScreenChild ExportRoad FirstJobRoad GrblFirmwareRoad GrblFirmwareRoadSetup
  BooleanRefusalRoad ImportWarningsRoad JczProgramExit ManualTabsRoad ProgramCommandsRoad ProgramFirstStart ProgramSeams RuidaWindowRoad
  SvgImportRoad ThemedToolBars ThemedToolBarsChild WebFilesRoad WindowOnScreen WindowOnScreenChild
  WindowManagerPlacementRoad
  GalvoLensCalibrationRoad
  GalvoControlsWithoutBoardRoad Ez3ControlsWithoutBoardRoad
  StartGateRoad
  GalvoFirstJobRoad
  CameraWizardWithoutCameraRoad
  GalvoDeviceSettingsRoad
  CameraChooserRoad
  CameraDevicesRoad
  CameraOverlayRoad
  HostileCameraExit
  RotarySetupRoad
  FeederSetupRoad
  # Grbl's own firmware in its simulator (RunAlone.cmake runs them serially).
  GrblFirmwareText GrblFirmwareStop GrblSimulatorSerial
  # The time estimate against the firmware's clock, which a loaded machine does not stretch: beside the rest.
  JobTimeOnGrblFirmware
  # Stop and the ways out under faults: SIGTERM to this process among them.
  Rows/StopReachesTheMachine
  # Commands after every Stop, on Grbl's own firmware.
  Rows/CommandsAfterStop
  # Child processes: copies of the test program or the program itself, virtual displays.
  ApplicationRestart AutosaveKeeperTest BundleImportDialogTest ContextHelp ContextHelpUnderXvfb
  DevicesDialogTest DevicesDialogUnderXvfb IconPlugin IconPluginChild LaserShutdownChild
  LaserShutdownProcess LaserShutdownRoutine LocalRequestServerFreedMemory MacroDialogs MacroDialogsUnderXvfb MainWindowClipboard
  MainWindowClipboardUnderXvfb MainWindowCommandPort MainWindowFiles MainWindowLayout
  MainWindowUnderXvfb RealProgram RestartArguments ShutdownChild ShutdownSignals
  ShutdownSignalsProcess SingleInstance VexlarTestFireChild VexlarTestFireProcess
  VexlarTestFireWayOut WindowPlacementOnX11 WindowPlacementUnderXvfb
  # Signal handlers and signals sent to this process.
  CrashHandlerTest
)
