// The pictures of a rich-text box drawn off the UI thread: the text and a
// box of each picture's size at once, the images as they are drawn (laid
// out anew), only in the documents that still show them, each picture drawn
// once while it is kept, the kept images bounded, a picture the machine kept
// from being drawn tried again a few times, and no worker thread to be had.
#include "controls/rtf_picture.h"
#include "controls/rtf_picture_loader.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>

namespace {

// A stand-in for drawing: each picture waits until the test lets the
// drawings go, and is a plain red of its size (200 x 100 without one).
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int started = 0;
    int drawn = 0;

    void Open() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    bool WaitStarted(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return started >= count; });
    }
    int Drawn() {
        std::lock_guard<std::mutex> lock(mutex);
        return drawn;
    }
};

constexpr QRgb kRed = qRgb(255, 0, 0);
const QSize kOwnSize(200, 100);

RtfPictureLoader::Renderer Held(const std::shared_ptr<Gate>& gate) {
    return [gate](const RtfPicture& picture, bool*) {
        {
            std::unique_lock<std::mutex> lock(gate->mutex);
            ++gate->started;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->open; });
            ++gate->drawn;
        }
        QImage image(picture.size.isEmpty() ? kOwnSize : picture.size, QImage::Format_RGB32);
        image.fill(kRed);
        return image;
    };
}

QImage Resource(const QTextDocument& document, int n) {
    return document.resource(QTextDocument::ImageResource, QUrl(RtfStorageName(n))).value<QImage>();
}

bool WaitUntilDrawn(const RtfPictureLoader& loader) {
    return QTest::qWaitFor([&] { return loader.Pending() == 0; }, 20000);
}

// One picture shown 100 x 50 twice, and one of its own size between them.
const char* const kTwoPictures = "{\\rtf1 a{\\pict\\pngblip\\picwgoal1500\\pichgoal750 01}b{\\pict\\pngblip 02}"
                                 "c{\\pict\\pngblip\\picwgoal1500\\pichgoal750 01}}";

TEST(RtfPictureLoaderTest, TheTextComesAtOnceAndThePicturesFillInAsTheyAreDrawn) {
    auto gate = std::make_shared<Gate>();
    RtfPictureLoader loader(Held(gate));
    QTextDocument document;
    QTextCursor cursor(&document);
    int count = 0;
    ASSERT_TRUE(InsertRtf(kTwoPictures, cursor, &count, &loader));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("a\uFFFCb\uFFFCc\uFFFC"));
    EXPECT_EQ(Resource(document, 1), RtfFramedBox(QSize(100, 50)));
    EXPECT_EQ(Resource(document, 2), RtfFramedBox(QSize()));
    EXPECT_EQ(Resource(document, 3), RtfFramedBox(QSize(100, 50)));
    EXPECT_EQ(loader.Pending(), 2) << "the same picture twice is drawn once";
    const qreal lineBefore = document.documentLayout()->blockBoundingRect(document.begin()).height();
    EXPECT_LT(lineBefore, kOwnSize.height());

    gate->Open();
    ASSERT_TRUE(WaitUntilDrawn(loader));
    EXPECT_EQ(gate->Drawn(), 2);
    EXPECT_EQ(loader.Drawn(), 2);
    for (int n : {1, 3}) {
        EXPECT_EQ(Resource(document, n).size(), QSize(100, 50)) << n;
        EXPECT_EQ(Resource(document, n).pixel(50, 25), kRed) << n;
    }
    EXPECT_EQ(Resource(document, 2).size(), kOwnSize);
    // The picture of its own size is laid out at that size now.
    EXPECT_GE(document.documentLayout()->blockBoundingRect(document.begin()).height(), kOwnSize.height());
}

TEST(RtfPictureLoaderTest, APictureDrawnBeforeIsGivenAtOnce) {
    auto gate = std::make_shared<Gate>();
    gate->Open();
    RtfPictureLoader loader(Held(gate));
    QTextDocument first;
    QTextCursor cursor(&first);
    ASSERT_TRUE(InsertRtf(kTwoPictures, cursor, nullptr, &loader));
    ASSERT_TRUE(WaitUntilDrawn(loader));
    ASSERT_EQ(gate->Drawn(), 2);

    // The same pictures again, as the help window shows its file anew.
    QTextDocument again;
    QTextCursor againCursor(&again);
    ASSERT_TRUE(InsertRtf(kTwoPictures, againCursor, nullptr, &loader));
    EXPECT_EQ(loader.Pending(), 0);
    EXPECT_EQ(Resource(again, 1).pixel(50, 25), kRed);
    EXPECT_EQ(Resource(again, 2).size(), kOwnSize);
    // Another size of the same data is another picture.
    ASSERT_TRUE(InsertRtf("{\\rtf1 {\\pict\\pngblip\\picwgoal750\\pichgoal750 01}}", againCursor, nullptr, &loader));
    EXPECT_EQ(loader.Pending(), 1);
    ASSERT_TRUE(WaitUntilDrawn(loader));
    EXPECT_EQ(gate->Drawn(), 3);
}

// A picture still being drawn when its document is refilled (the help
// window shown again) or destroyed: its image lands only where a document
// still shows it.
TEST(RtfPictureLoaderTest, ALateImageLandsOnlyWhereItIsStillShown) {
    auto gate = std::make_shared<Gate>();
    RtfPictureLoader loader(Held(gate));
    const char* picture = "{\\rtf1 x{\\pict\\pngblip\\picwgoal1500\\pichgoal750 01}}";
    int count = 0;
    QTextDocument refilled, kept;
    auto destroyed = std::make_unique<QTextDocument>();
    for (QTextDocument* document : {&refilled, destroyed.get(), &kept}) {
        QTextCursor cursor(document);
        ASSERT_TRUE(InsertRtf(picture, cursor, &count, &loader));  // REOLEStorage1, 2, 3
    }
    ASSERT_TRUE(gate->WaitStarted(1));
    refilled.clear();
    QTextCursor cursor(&refilled);
    ASSERT_TRUE(InsertRtf("{\\rtf1 other text}", cursor, &count, &loader));
    destroyed.reset();

    gate->Open();
    ASSERT_TRUE(WaitUntilDrawn(loader));
    EXPECT_TRUE(Resource(refilled, 1).isNull()) << "not brought back into the refilled document";
    EXPECT_EQ(refilled.toPlainText(), QStringLiteral("other text"));
    EXPECT_EQ(Resource(kept, 3).pixel(50, 25), kRed);
    EXPECT_TRUE(Resource(kept, 1).isNull()) << "not under another document's name";
}

// A loader that goes while a picture is being drawn: the image it had
// handed over is dropped with it.
TEST(RtfPictureLoaderTest, ALoaderDestroyedWhileDrawingLeavesItsDocumentsAlone) {
    auto gate = std::make_shared<Gate>();
    auto loader = std::make_unique<RtfPictureLoader>(Held(gate));
    QTextDocument document;
    QTextCursor cursor(&document);
    ASSERT_TRUE(InsertRtf("{\\rtf1 {\\pict\\pngblip\\picwgoal1500\\pichgoal750 01}}", cursor, nullptr, loader.get()));
    ASSERT_TRUE(gate->WaitStarted(1));
    gate->Open();
    loader.reset();  // waits for the drawing, which hands its image over
    QCoreApplication::processEvents();
    EXPECT_EQ(gate->Drawn(), 1);
    EXPECT_EQ(Resource(document, 1), RtfFramedBox(QSize(100, 50)));
}

// Four pictures of 4096 x 2049 pixels take more than the loader keeps: the
// first one drawn is the first to go, and is drawn again when asked for.
TEST(RtfPictureLoaderTest, TheKeptPicturesAreBounded) {
    auto gate = std::make_shared<Gate>();
    gate->Open();
    RtfPictureLoader loader(Held(gate));
    auto big = [](int n) {
        return "{\\rtf1 {\\pict\\pngblip\\picwgoal61440\\pichgoal30735 0" + std::to_string(n) + "}}";
    };
    ASSERT_GT(4 * QImage(4096, 2049, QImage::Format_RGB32).sizeInBytes(), kMaxRtfKeptPictureBytes);
    QTextDocument document;
    QTextCursor cursor(&document);
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(InsertRtf(big(n), cursor, nullptr, &loader));
        ASSERT_TRUE(WaitUntilDrawn(loader));
    }
    ASSERT_EQ(gate->Drawn(), 4);
    ASSERT_TRUE(InsertRtf(big(4), cursor, nullptr, &loader));
    EXPECT_EQ(loader.Pending(), 0) << "the last one is kept";
    ASSERT_TRUE(InsertRtf(big(1), cursor, nullptr, &loader));
    EXPECT_EQ(loader.Pending(), 1) << "the first one is gone";
    ASSERT_TRUE(WaitUntilDrawn(loader));
    EXPECT_EQ(gate->Drawn(), 5);
}

// A framed box is kept only for a picture whose data cannot be drawn; one
// the machine kept from being drawn is drawn again at its next showing, up
// to kRtfPictureTries times in all.
TEST(RtfPictureLoaderTest, OnlyAPictureThatCannotBeDrawnStaysABox) {
    struct Case {
        const char* name;
        int spoiltTries;   // tries that end "may try again" before it is drawn
        bool refused;      // then: the data refused (a box), or the picture
        int tries;         // tries over kRtfPictureTries + 1 showings
        bool shownAtLast;  // the picture, not a box, at the last showing
    };
    const Case cases[] = {
        {"drawn at once", 0, false, 1, true},
        {"refused", 0, true, 1, false},
        {"the machine in the way once", 1, false, 2, true},
        {"the machine in the way, then refused", 1, true, 2, false},
        {"the machine always in the way", 1000, false, kRtfPictureTries, false},
    };
    for (const Case& c : cases) {
        std::atomic<int> tries{0};
        RtfPictureLoader loader([&](const RtfPicture& picture, bool* mayTryAgain) {
            const int n = ++tries;
            if (n <= c.spoiltTries) {
                *mayTryAgain = true;
                return RtfFramedBox(picture.size);
            }
            if (c.refused)
                return RtfFramedBox(picture.size);
            QImage image(picture.size, QImage::Format_RGB32);
            image.fill(kRed);
            return image;
        });
        QImage last;
        for (int showing = 0; showing <= kRtfPictureTries; ++showing) {
            QTextDocument document;
            QTextCursor cursor(&document);
            ASSERT_TRUE(InsertRtf("{\\rtf1 {\\pict\\pngblip\\picwgoal1500\\pichgoal750 01}}", cursor, nullptr,
                                  &loader))
                << c.name;
            ASSERT_TRUE(WaitUntilDrawn(loader)) << c.name;
            last = Resource(document, 1);
        }
        EXPECT_EQ(tries, c.tries) << c.name;
        EXPECT_EQ(loader.Drawn(), c.tries) << c.name;
        if (c.shownAtLast)
            EXPECT_EQ(last.pixel(50, 25), kRed) << c.name;
        else
            EXPECT_EQ(last, RtfFramedBox(QSize(100, 50))) << c.name;
    }
}

// A loader that cannot start a worker (no thread to be had) shows a framed
// box and goes on; the picture is drawn at a later showing.
TEST(RtfPictureLoaderTest, NoWorkerThreadLeavesAFramedBox) {
    class NoThreads : public RtfPictureLoader {
    public:
        using RtfPictureLoader::RtfPictureLoader;
        bool refuse = true;

    protected:
        std::thread StartWorker(std::function<void()> work) override {
            if (refuse)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return RtfPictureLoader::StartWorker(std::move(work));
        }
    };
    auto gate = std::make_shared<Gate>();
    gate->Open();
    NoThreads loader(Held(gate));
    const char* picture = "{\\rtf1 x{\\pict\\pngblip\\picwgoal1500\\pichgoal750 01}}";
    QTextDocument first;
    QTextCursor cursor(&first);
    ASSERT_TRUE(InsertRtf(picture, cursor, nullptr, &loader));
    EXPECT_EQ(first.toPlainText(), QStringLiteral("x\uFFFC"));
    EXPECT_EQ(Resource(first, 1), RtfFramedBox(QSize(100, 50)));
    EXPECT_EQ(loader.Pending(), 0) << "nothing waits for a worker that is not there";

    loader.refuse = false;
    QTextDocument second;
    QTextCursor secondCursor(&second);
    ASSERT_TRUE(InsertRtf(picture, secondCursor, nullptr, &loader));
    ASSERT_TRUE(WaitUntilDrawn(loader));
    EXPECT_EQ(Resource(second, 1).pixel(50, 25), kRed);
    EXPECT_EQ(gate->Drawn(), 1);
}

}  // namespace
