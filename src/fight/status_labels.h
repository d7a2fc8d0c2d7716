#pragma once

// The labels of a bout's status block, which the browser page reads back from a shown frame
// to know a bout is on (src/page_tables.cpp writes them into the page's tables).

namespace zk {

inline constexpr const char* hitPointsLabel = "HP:";
inline constexpr const char* energyLabel = "EP:";

}  // namespace zk
