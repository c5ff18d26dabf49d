// Rows that the game draws over its room rather than from the room's map: a
// status bar with its counters. The side bands beside them continue the
// bar, not the room's floor that the map holds under it.
#pragma once

// After the room has been drawn from its map around the centre at column
// `centre`, before the console's picture is pasted there: each row of the
// console's picture that does not show the map gets side bands of the row's
// own backdrop colour, which the game's first eight columns are pasted over
// where it draws them.
void continue_status_rows(int centre);
