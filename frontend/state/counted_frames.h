// The frames that count, as the window and the headless runner both step
// them: what a movie records, the rewind ring keeps and the level timer
// times. Run-ahead's hidden frames are not among them.
#pragma once

// One emulated frame: a playing movie's buttons and rules put in place, the
// frame run, the run being timed marked when the frame had help (with
// `fast_forward` when it was sped up), the machine kept when a level was
// entered, the rewind ring fed, a recording told of it, the level's run
// judged against its best and the ghost stepped beside it.
void run_counted_frame(bool fast_forward = false);

// `steps` snapshots back in the rewind ring; a recording loses the frames
// stepped back over.
void rewind_counted(int steps);
