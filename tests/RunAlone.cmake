# Read by ctest after the test programs have listed their tests.
# Grbl's own simulator runs at real speed; its timer and serial threads race when the machine is
# loaded, and the firmware then stops answering. The firmware's cases listed here, which met that
# race, run with no other test beside them. The firmware's other cases (the TCP rows of Stop under
# faults, the serial rows added after these, GrblFirmwareStop's other cases, GrblFirmwareExit) run
# beside the rest: their jobs are a few lines long, and they passed 15 rounds of the whole table
# beside four busy processes. A case of them that is seen to fail under load comes here.
# Each of these tests has a COST above every other test's, so CTest runs them first, one by one,
# while nothing else waits for its turn: a test that must run alone, left for later, makes CTest
# wait for every running test to end before it starts.
set(corvane_cost_of_a_test_run_alone 1000)
set_tests_properties(GrblFirmwareRoad.AStockBoardRunsTheFirstJobAfterTheSizeNoticeAndTheLaserModeQuestion
                     GrblFirmwareRoad.AnIgnoredSizeNoticeStaysAwayAcrossAReconnectAndTheConsoleSends
                     PROPERTIES RUN_SERIAL TRUE COST ${corvane_cost_of_a_test_run_alone})
# So do the firmware's cases of user text.
set_tests_properties(GrblFirmwareText.AHostileStartScriptRunsTheJobAtFullOverrides
                     GrblFirmwareText.AMacroThatSaysGoDoesNotHoldTheMachine
                     PROPERTIES RUN_SERIAL TRUE COST ${corvane_cost_of_a_test_run_alone})
# So do the firmware's cases of Stop and Start, and its rows of Stop under faults.
set_tests_properties(GrblFirmwareStop.StartInAlarmSendsNoJobLine
                     GrblFirmwareStop.AfterAMissingListingPollingResumesAndStopWritesTheSoftReset
                     PROPERTIES RUN_SERIAL TRUE COST ${corvane_cost_of_a_test_run_alone})
set_tests_properties(Rows/StopReachesTheMachine.UnderEveryFaultAndOnEveryWayOut/GrblFirmware_LostReplyStopPressed
                     Rows/StopReachesTheMachine.UnderEveryFaultAndOnEveryWayOut/GrblFirmware_SilentControllerStopPressed
                     Rows/StopReachesTheMachine.UnderEveryFaultAndOnEveryWayOut/GrblFirmware_ReplyCutAsStopIsPressedStopPressed
                     Rows/StopReachesTheMachine.UnderEveryFaultAndOnEveryWayOut/GrblFirmware_Quit
                     Rows/StopReachesTheMachine.UnderEveryFaultAndOnEveryWayOut/GrblFirmware_Sigterm
                     Rows/StopReachesTheMachine.UnderEveryFaultAndOnEveryWayOut/GrblFirmware_DeviceChange
                     PROPERTIES RUN_SERIAL TRUE COST ${corvane_cost_of_a_test_run_alone})
# The Ruida window road binds the controller's real ports on loopback.
set_tests_properties(RuidaWindowRoad.StartRunsTheDrawingAndSendStoresItUnderTheTypedName
                     PROPERTIES RESOURCE_LOCK "udp40200;udp50200")
