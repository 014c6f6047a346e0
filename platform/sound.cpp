#include "platform/sound.h"

#include "platform/window_message.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex g_beepMutex;
BeepListener g_beepListener;

}  // namespace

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

void Beep(int frequencyHz, int durationMs) {
    BeepListener listener;
    {
        std::lock_guard<std::mutex> lock(g_beepMutex);
        listener = g_beepListener;
    }
    if (listener) {
        listener(frequencyHz, durationMs);
        return;
    }
    RunOnUiThread([] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::beep();
    });
}

BeepListener SetBeepListener(BeepListener listener) {
    std::lock_guard<std::mutex> lock(g_beepMutex);
    return std::exchange(g_beepListener, std::move(listener));
}

}  // namespace platform
