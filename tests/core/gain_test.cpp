#include "core/gain.h"

#include <gtest/gtest.h>

TEST(GainTest, Placeholder) { EXPECT_EQ(tolvane::FormatNumber(40.0), "40"); }
