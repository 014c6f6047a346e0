// The program's icon, drawn by us: a radar scope (dark disc, range rings,
// a sweep and two targets).  The main window sets it for every window of
// the program; the About box shows it.  UI thread.
#pragma once

#include <QIcon>
#include <QPixmap>

// The icon at one size (pixels, square).
QPixmap ProgramIconPixmap(int size);
// The icon at 16, 32 and 48 pixels.
QIcon ProgramIcon();
