// Joins the main window, its logic and the network side when the program
// starts: the controller is made, the window's hooks and the connection
// threads' hooks lead to it, and the environment it reads is the machine's.
#pragma once

#include "radar/radar_state.h"

#include <string>
#include <vector>

class CQuillanteroDlg;

// Puts a text of the own position where it belongs: a tool window's title
// (the controllers, ATIS, descent views, flight strips, pilots list, radar
// views and messaging windows; a window not made yet is skipped) or the
// controls palette's position text.  UI thread; the radars' hook
// (RadarUi().setOwnPositionText) carries its calls here.
void PutOwnPositionText(OwnPositionText which, const char* text);

// Called by the application object once the main dialog is made.
void WireMainWindow(CQuillanteroDlg& dlg);
// Ends the controller after the event loop (threads joined, objects freed).
void UnwireMainWindow();

// The main radar's METAR batch of its sector's airports
// (RadarUi().startSectorMetars): started on the UI thread, its reports
// going to the METARs window's list (net/metar_fetch.h) while the window
// is shown and a sector is loaded.  False when the worker did not start.
bool StartSectorMetarBatch(std::vector<std::string> idents);
