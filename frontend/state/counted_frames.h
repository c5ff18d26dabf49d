// The frames that count, as the window and the headless runner both step
// them: what a movie records and the rewind ring keeps. Run-ahead's hidden
// frames are not among them.
#pragma once

// One emulated frame: a playing movie's buttons and rules put in place, the
// frame run, the rewind ring fed, a recording told of it, the level's run
// timed for its best and the ghost stepped beside it.
void run_counted_frame();

// `steps` snapshots back in the rewind ring; a recording loses the frames
// stepped back over.
void rewind_counted(int steps);
