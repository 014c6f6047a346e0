// Window tests keep a picture of the window they tested in the test output
// folder (QUILL_TEST_OUTPUT_DIR), for a person to look at.
#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace testsupport {

// Saves the window as <name>.png; the path written, empty on failure.
inline QString SaveScreenshot(QWidget* window, const char* name) {
    const QString dir = QStringLiteral(QUILL_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    return window->grab().save(path) ? path : QString();
}

}  // namespace testsupport
