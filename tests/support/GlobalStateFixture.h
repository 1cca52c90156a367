#pragma once

#include "AppStartupRecord.h"

#include <gtest/gtest.h>

// Gives each test the global state of a freshly started program: a new
// global record, connected as main connects it, destroyed afterwards.
class GlobalStateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppStartupRecord();
        toolModel().connectSignals();
    }
    void TearDown() override { resetAppStartupRecord(); }
};
