#pragma once

#include "cutsettings/LayerTables.h"
#include "base/ProjectLoadWarnings.h"

#include <gtest/gtest.h>

// Gives each test fresh global layer tables and an empty warning list.
class LayerTablesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetLayerTables();
        ProjectLoadWarnings::clear();
    }
    void TearDown() override
    {
        resetLayerTables();
        ProjectLoadWarnings::clear();
    }
};
