/*
 * Asks the user for a sector file through a file-open dialog filtered to the sector patterns. It
 * starts in the folder of g_szSectorPath, or at that path when it is a folder, and otherwise in
 * the current directory. It returns the chosen path, or an empty string on cancel.
 */
#include "radar/sector_file_dialog.h"

#include "common/settings.h"
#include "radar/radar_state.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString ChooseSectorFile(QWidget* owner, const QString& caption) {
    QString start = QDir::currentPath();
    if (g_szSectorPath[0]) {
        const QFileInfo info(QString::fromLocal8Bit(g_szSectorPath));
        start = info.isDir() ? info.filePath() : info.path();
    }
    const QString filter = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(kSectorFileFilterText),
                                                         QString::fromLatin1(kSectorFileFilterPatterns));
    return QFileDialog::getOpenFileName(owner, caption, start, filter);
}
