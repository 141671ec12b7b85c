// markers.hpp: the settings program's marker files and the board's one watch of them.
//
// The settings program asks the board to save and end by creating "Restart" (it then waits for
// the board's window to go and starts the board again) or "Restore" (before it starts the repair
// program, which starts the board when it is done). The frame driver runs the watch in every
// frame of every screen, so the launcher, a dialog, the colour picker, the minimised board and
// the update screen obey a marker as the main loop does. A board whose save fails stays with its
// ink and takes the marker back: the settings program, finding its marker gone while the board's
// window is still there, says that the restart did not happen.
#pragma once

#include "board/records/services.hpp"
#include "contract/names.hpp"

// Whether the file can be opened for reading: how the board tells that a file exists.
bool opensForReading(const char* name);
// Whether one of the marker files can be opened for reading in the working directory.
bool markerFilePresent();
// Called by the frame driver once per frame: while armed and from the 61st frame on, a marker
// saves the pages and ends the process with 0; when the save fails (the failure is posted),
// deletes the markers and the board goes on.
void watchMarkers();
