#pragma once

namespace zk {

// Asks the scheduler for a short time slice for the calling thread and the threads it starts
// from now on, so that on a busy processor they run soon after they wake instead of after the
// slice of the task before them. The game's thread sleeps through almost all of a bout and
// runs for microseconds at each key, frame end and delay end, so it needs no long slice.
// Linux 6.12 and later honour it; where it is not known, nothing changes.
void askForShortTimeSlice();

}  // namespace zk
