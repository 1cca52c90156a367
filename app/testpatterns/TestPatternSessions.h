#pragma once

#include <memory>

class AppContext;
class MachineSession;
class Preferences;
class ProjectSession;
struct TestPatternRoad;

// The sessions a test pattern dialog reads and announces its changes
// through: those of its job road's context, or, for a dialog on its own
// (without a road), sessions over the program's state.
class TestPatternSessions
{
public:
    explicit TestPatternSessions(const TestPatternRoad& jobs);
    ~TestPatternSessions();
    TestPatternSessions(const TestPatternSessions&) = delete;
    TestPatternSessions& operator=(const TestPatternSessions&) = delete;

    ProjectSession& project() const;
    MachineSession& machine() const;
    // Null while no preferences are loaded.
    Preferences* preferences() const;

private:
    AppContext* context = nullptr;
    std::unique_ptr<ProjectSession> programProject;
    std::unique_ptr<MachineSession> programMachine;
};
