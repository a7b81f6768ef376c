/*
 * Opens the module once before any test and closes it after all of them. An error text from open
 * fails the global set-up and is shown in the failed assertion.
 */
#include "ClapModule.h"

#include <gtest/gtest.h>

namespace
{
class ClapModuleEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_EQ (ClapModule::open(), ""); }
    void TearDown() override { ClapModule::close(); }
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new ClapModuleEnvironment());
    return RUN_ALL_TESTS();
}
