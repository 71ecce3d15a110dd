/*
 * Passes once the test program links and ResetEverything() returns without crashing.
 */
#include <gtest/gtest.h>
#include "null/null_platform.h"
TEST(Smoke, Links) { ResetEverything(); SUCCEED(); }
