#pragma once

// What the scripted platform does with a character shown beyond the reach its screen gave:
// the test suites fail the test (beyond_reach.cpp); the fuzz targets, which play whatever a
// loaded file holds, bring their own answer.

#include "console/platform.h"

namespace zk {

// Row and column from 1, of the first such character of the frame.
void reportBeyondReach(const DisplayImage& image, int row, int column);

}  // namespace zk
