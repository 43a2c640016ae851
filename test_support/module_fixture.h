// Tests that reach the plug-in only through the built module's entry point,
// with our host playing the application.
#pragma once

#include "flush_notice_reader.h"
#include "host.h"
#include "plugin_ids.h"
#include "plugin_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// What our host answers with when a test tells an operation to fail.
constexpr PF_Err HOST_ERROR = 4;

// The module under test: the one this build made, unless the environment
// variable CHROMASTRANDER_MODULE names another copy (an installed one).
inline std::string ModulePath()
{
    const char* chosen = std::getenv("CHROMASTRANDER_MODULE");
    return chosen != nullptr && *chosen != '\0' ? chosen : CHROMASTRANDER_MODULE;
}

inline host::PluginModule& BuiltModule()
{
    static host::PluginModule module(ModulePath());
    return module;
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

// Every command a test sends must keep the host contract: suites released,
// check-outs checked in, nothing written outside the output's pixels.
#define EXPECT_CONTRACT_KEPT(host)                                                                 \
    EXPECT_TRUE((host).violations().empty()) << Joined((host).violations())

class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The table lives as long as the module: start each test empty.
        AcknowledgeFlushNotices();
        ASSERT_EQ(host_.UserChangedParam(PARAM_FLUSH_BUFFER), PF_Err_NONE);
        host_.log().Clear();
    }

    host::Host host_{BuiltModule().entry()};
};
