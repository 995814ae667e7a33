#include "model/cell.h"
#include "model/run_error.h"

#include <gtest/gtest.h>

using namespace flowrig;

TEST(Smoke, Builds) { EXPECT_EQ(Cell(2.0).text(), "2"); }
