// RtfPictureLoader: the pictures of a rich-text box, drawn off the UI thread
// and kept.
//
// InsertRtf asks it for the image of each picture it puts into a document.
// A picture drawn before (the same kind, data, layout and size) is given at
// once.  Any other is given as a framed box of its size for now and drawn on
// one of the loader's worker threads (RenderRtfPicture: a metafile may take
// the player's time limit); when its image is there, it replaces the box as
// the document's resource and the picture's place is laid out anew, so the
// text is there at once and the pictures fill in as they come.  A picture
// asked for again while it is being drawn waits for that drawing.
//
// A late image lands only where it was asked for: in that document while it
// still exists and still shows a picture under that resource name (names
// are never reused: see InsertRtf), never in a document that was refilled or
// destroyed meanwhile.  The images kept are bounded (kMaxRtfKeptPictureBytes,
// the least recently used go first).
//
// A framed box is kept only for a picture whose data cannot be drawn.  One
// the machine kept from being drawn (the player's time limit on a loaded
// machine, no process or memory to be had: RenderRtfPicture's mayTryAgain)
// is drawn again at its next showing, up to kRtfPictureTries times in all,
// so that a picture that always runs out of time costs a few seconds of
// the workers and no more.  When no worker thread can be started, the
// picture stays a framed box and is asked for again at the next showing.
//
// UI thread; the workers touch nothing but the picture they draw and its
// image, and hand the image to the UI thread.  The destructor waits for the
// pictures being drawn (each within the player's time limit) and drops the
// others.
#pragma once

#include "controls/rtf_reader.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTextDocument>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

inline constexpr qsizetype kMaxRtfKeptPictureBytes = qsizetype{128} << 20;
inline constexpr int kRtfPictureWorkers = 2;
inline constexpr int kRtfPictureTries = 3;

class RtfPictureLoader : public QObject {
    Q_OBJECT

public:
    // How a picture is drawn (on a worker thread): RenderRtfPicture, or a
    // stand-in in the tests.
    using Renderer = std::function<QImage(const RtfPicture&, bool* mayTryAgain)>;

    explicit RtfPictureLoader(QObject* parent = nullptr);
    explicit RtfPictureLoader(Renderer render, QObject* parent = nullptr);
    ~RtfPictureLoader() override;

    // The image to show now for `picture`, which goes into `document` as the
    // image resource `name`: the kept one, or a framed box of the picture's
    // size while it is drawn.
    QImage Image(const RtfPicture& picture, QTextDocument* document, const QString& name);

    // The pictures being drawn or waiting for a worker.
    int Pending() const { return static_cast<int>(m_waiting.size()); }
    // How many pictures were drawn so far (each once while it is kept; one
    // the machine kept from being drawn, at each try).
    int Drawn() const { return m_drawn; }

signals:
    // A picture was drawn, and handed to the documents waiting for it.
    void PictureArrived();

protected:
    // Starts a worker thread; throws when none can be started (a stand-in
    // in the tests does, as a machine out of threads would).
    virtual std::thread StartWorker(std::function<void()> work);

private:
    struct Waiter {
        QPointer<QTextDocument> document;
        QString name;
    };
    struct Job {
        QByteArray key;
        RtfPicture picture;
    };
    struct Kept {
        QImage image;
        std::list<QByteArray>::iterator use;
    };

    bool StartWorkers();
    void Work();
    void Arrived(const QByteArray& key, const QImage& image, bool mayTryAgain);
    void Keep(const QByteArray& key, const QImage& image);

    Renderer m_render;
    // UI thread.
    QHash<QByteArray, std::vector<Waiter>> m_waiting;
    QHash<QByteArray, Kept> m_kept;
    QHash<QByteArray, int> m_spoiltTries;  // tries the machine spoilt, of pictures not kept
    std::list<QByteArray> m_uses;  // the kept keys, the most recently used first
    qsizetype m_keptBytes = 0;
    int m_drawn = 0;
    // The jobs for the workers, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};
