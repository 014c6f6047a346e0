#include "platform/sound.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace platform {

void PlaySoundFile(const char* path) {
    if (!path || !*path || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // One effect for the program, owned by the application object.
    static QPointer<QSoundEffect> effect;
    if (!effect)
        effect = new QSoundEffect(QCoreApplication::instance());
    effect->stop();
    effect->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(path)));
    effect->play();
}

}  // namespace platform
