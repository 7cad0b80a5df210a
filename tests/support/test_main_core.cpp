/*
 * Runs the plain test program: a private environment first, then GoogleTest's run under the suite
 * guards.
 */
#include "SuiteRun.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestEnv::Prepare();
    ::testing::InitGoogleTest(&argc, argv);
    SuiteRun::Install(argc, argv);
    // Finish may still fail a passing run, such as one where every test skipped.
    return SuiteRun::Finish(RUN_ALL_TESTS());
}
