// The test output folder (build/<preset>/tests/output) of the widget tests:
// the pictures of windows, to look at.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// Saves the picture as <name>.png in the test output folder; the path, or
// an empty text when it could not be written.
inline QString SaveTestPicture(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(QUILL_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return image.save(path) ? path : QString();
}
