// The file dialog of "Load Sector File" and of the main setup's "Load
// Sector": sector files only (kSectorFileFilterText), existing files only,
// the current directory left as it is; it opens in the main view's sector
// directory (g_szSectorPath) when there is one, else in the program
// directory.  UI thread.
#pragma once

#include <QString>

class QWidget;

// The full path chosen; empty when cancelled.
QString ChooseSectorFile(QWidget* owner, const QString& caption);
