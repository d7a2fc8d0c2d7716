// The fuzz targets' answer to a character beyond its screen's reach: a loaded file may place
// a fighter anywhere, and that is the game's to show, not a fault of the platform's.
#include "support/beyond_reach.h"

namespace zk {

void reportBeyondReach(const DisplayImage& /*image*/, int /*row*/, int /*column*/) {}

}  // namespace zk
