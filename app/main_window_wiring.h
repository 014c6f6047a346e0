// Joins the main window, its logic and the network side when the program
// starts: the controller is made, the window's hooks and the connection
// threads' hooks lead to it, and the environment it reads is the machine's.
#pragma once

class CQuillanteroDlg;

// Called by the application object once the main dialog is made.
void WireMainWindow(CQuillanteroDlg& dlg);
// Ends the controller after the event loop (threads joined, objects freed).
void UnwireMainWindow();
