#include "controls/rtf_picture_loader.h"

#include "controls/rtf_picture.h"
#include "platform/window_message.h"

#include <QCryptographicHash>
#include <QTextBlock>
#include <QTextFragment>
#include <QUrl>

namespace {

// A picture is known by everything its image comes from.
QByteArray KeyOf(const RtfPicture& p) {
    const int fields[] = {
        static_cast<int>(p.kind), p.size.width(),     p.size.height(),       p.tooLarge,
        p.bitmap.width,           p.bitmap.height,    p.bitmap.bitsPerPixel, p.bitmap.planes,
        p.bitmap.widthBytes,
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(fields), sizeof fields));
    hash.addData(QByteArrayView(p.data.data(), static_cast<qsizetype>(p.data.size())));
    return hash.result();
}

}  // namespace

RtfPictureLoader::RtfPictureLoader(QObject* parent) : RtfPictureLoader(RenderRtfPicture, parent) {}

RtfPictureLoader::RtfPictureLoader(Renderer render, QObject* parent) : QObject(parent), m_render(std::move(render)) {}

RtfPictureLoader::~RtfPictureLoader() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    // What the workers handed over and the UI thread has not taken yet is
    // dropped with this object.
}

QImage RtfPictureLoader::Image(const RtfPicture& picture, QTextDocument* document, const QString& name) {
    const QByteArray key = KeyOf(picture);
    const auto kept = m_kept.find(key);
    if (kept != m_kept.end()) {
        m_uses.splice(m_uses.begin(), m_uses, kept->use);
        return kept->image;
    }
    const bool asked = m_waiting.contains(key);
    if (!asked && !StartWorkers())
        return RtfFramedBox(picture.size);  // (asked for again at the next showing)
    m_waiting[key].push_back(Waiter{document, name});
    if (!asked) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(Job{key, picture});
        }
        m_wake.notify_one();
    }
    return RtfFramedBox(picture.size);
}

std::thread RtfPictureLoader::StartWorker(std::function<void()> work) { return std::thread(std::move(work)); }

// True when a worker is there.  One that cannot be started now (no thread
// or memory to be had) is tried again with the next picture asked for.
bool RtfPictureLoader::StartWorkers() {
    while (m_workers.size() < kRtfPictureWorkers) {
        try {
            // Room first, so that the started thread is never left unowned.
            m_workers.reserve(kRtfPictureWorkers);
            m_workers.push_back(StartWorker([this] { Work(); }));
        } catch (...) {
            break;
        }
    }
    return !m_workers.empty();
}

void RtfPictureLoader::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        QImage image;
        bool mayTryAgain = false;
        try {
            image = m_render(job.picture, &mayTryAgain);
        } catch (...) {
            mayTryAgain = true;  // (out of memory)
        }
        if (image.isNull())
            image = RtfFramedBox(job.picture.size);
        // (This object lives until its workers are joined.)
        platform::RunOnObjectThread(
            this, [this, key = job.key, image, mayTryAgain] { Arrived(key, image, mayTryAgain); });
    }
}

void RtfPictureLoader::Arrived(const QByteArray& key, const QImage& image, bool mayTryAgain) {
    const std::vector<Waiter> waiters = m_waiting.take(key);
    ++m_drawn;
    if (mayTryAgain && ++m_spoiltTries[key] < kRtfPictureTries) {
        // Not kept: the documents show the framed box they were given, and
        // the next showing tries again.
        emit PictureArrived();
        return;
    }
    m_spoiltTries.remove(key);
    Keep(key, image);
    for (const Waiter& waiter : waiters) {
        QTextDocument* document = waiter.document;
        if (!document)
            continue;  // destroyed meanwhile
        // Where the document shows the picture now; nowhere when it was
        // refilled meanwhile.
        std::vector<std::pair<int, int>> places;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().isImageFormat() &&
                    fragment.charFormat().toImageFormat().name() == waiter.name)
                    places.emplace_back(fragment.position(), fragment.length());
            }
        if (places.empty())
            continue;
        document->addResource(QTextDocument::ImageResource, QUrl(waiter.name), image);
        for (const auto& [position, length] : places)
            document->markContentsDirty(position, length);
    }
    emit PictureArrived();
}

void RtfPictureLoader::Keep(const QByteArray& key, const QImage& image) {
    if (image.sizeInBytes() > kMaxRtfKeptPictureBytes || m_kept.contains(key))
        return;
    m_uses.push_front(key);
    m_kept.insert(key, Kept{image, m_uses.begin()});
    m_keptBytes += image.sizeInBytes();
    while (m_keptBytes > kMaxRtfKeptPictureBytes) {
        const auto oldest = m_kept.find(m_uses.back());
        m_keptBytes -= oldest->image.sizeInBytes();
        m_kept.erase(oldest);
        m_uses.pop_back();
    }
}
