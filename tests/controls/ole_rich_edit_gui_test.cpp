// The rich-text box: streaming a file in at its selection, its pictures each
// in a numbered storage of its own, and the files it refuses while keeping
// its text.
#include "controls/ole_rich_edit_ctrl.h"
#include "platform/dc.h"
#include "support/rtf_support.h"
#include "support/test_output.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        edit.resize(420, 220);
        edit.setPlainText(QStringLiteral("Version header\n"));
        edit.document()->setModified(false);
    }
    std::string Write(const char* name, const std::string& bytes) {
        const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void MoveToEnd() {
        QTextCursor cursor = edit.textCursor();
        cursor.movePosition(QTextCursor::End);
        edit.setTextCursor(cursor);
    }

    QTemporaryDir dir;
    COleRichEditCtrl edit;
};

TEST_F(RichEditTest, AFileIsStreamedInAtTheSelection) {
    MoveToEnd();
    const std::string help = Write("QX_HELP.RTF",
                                   "{\\rtf1\\ansi{\\colortbl;\\red82\\green157\\blue250;\\red92\\green240\\blue4;}"
                                   "\\fs20\\b\\cf1 Connecting\\b0\\cf0\\par Press \\b\\cf2 CONNECT\\b0\\cf0  once "
                                   "the hub list is set.\\par\\tab F1\\tab this help\\par\\i Caf\\'e9 \\u8364? "
                                   "\\i0 {\\pict\\pngblip 0123}done}");
    EXPECT_EQ(edit.StreamInFile(help.c_str()), 1);
    // (The picture's data is broken: it shows as a framed box.)
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf16(u"Version header\nConnecting\nPress CONNECT once the hub list "
                                                     u"is set.\n\tF1\tthis help\nCaf\u00E9 \u20AC \uFFFCdone"));
    EXPECT_TRUE(edit.document()->isModified());

    // The help window's look: dark, its own text colour where the file has none.
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, platform::ToQColor(0x202020));
    palette.setColor(QPalette::Text, platform::ToQColor(0x8CA48C));
    edit.setPalette(palette);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    SaveTestPicture(edit.grab().toImage(), QStringLiteral("ole_rich_edit"));

    // Streamed over a selection, the selection is replaced.
    edit.selectAll();
    EXPECT_EQ(edit.StreamInFile(Write("b.rtf", "{\\rtf1 only}").c_str()), 1);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("only"));
}

// The names of the images in the box, in order.
QStringList ImageNames(const QTextDocument& document) {
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names << it.fragment().charFormat().toImageFormat().name();
    return names;
}

// A picture and an object's result picture, each with a copy for readers
// without shapes: two are shown, each in a storage of its own, and the
// count goes on with the next file.
TEST_F(RichEditTest, PicturesAndObjectsAreShownEachInANumberedStorage) {
    MoveToEnd();
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    const std::string picture = testsupport::RtfPngPicture(testsupport::TwoColourImage(red, blue, 4), 1200, 600);
    const std::string help = Write(
        "pictures.rtf", "{\\rtf1 Picture {\\*\\shppict" + picture + "}{\\nonshppict{\\pict\\wmetafile8 0100}}"
                        " and object {\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result " +
                            picture + "}} end.}");
    EXPECT_EQ(edit.StreamInFile(help.c_str()), 1);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Version header\nPicture \uFFFC and object \uFFFC end."));
    EXPECT_EQ(ImageNames(*edit.document()), QStringList({"REOLEStorage1", "REOLEStorage2"}));
    for (const char* name : {"REOLEStorage1", "REOLEStorage2"}) {
        const QImage image = edit.document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        EXPECT_EQ(image.size(), QSize(80, 40)) << name;
    }

    // Drawn off the UI thread, they fill in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.Pictures().Pending() == 0; }, 20000));
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    const QImage shown = edit.grab().toImage();
    SaveTestPicture(shown, QStringLiteral("ole_rich_edit_pictures"));
    // Two pictures of 40 x 40 pixels of each colour (less a blend between).
    EXPECT_GE(testsupport::CountNear(shown, red), 2 * 1300);
    EXPECT_GE(testsupport::CountNear(shown, blue), 2 * 1300);

    MoveToEnd();
    EXPECT_EQ(edit.StreamInFile(help.c_str()), 1);
    EXPECT_EQ(ImageNames(*edit.document()),
              QStringList({"REOLEStorage1", "REOLEStorage2", "REOLEStorage3", "REOLEStorage4"}));
    EXPECT_EQ(edit.StorageCount(), 4);
}

TEST_F(RichEditTest, FilesThatCannotBeShownLeaveTheTextAsItWas) {
    MoveToEnd();
    const std::string missing = dir.filePath(QStringLiteral("missing.rtf")).toStdString();
    const std::string plain = Write("plain.rtf", "just text, not rich text");
    // A directory opens for reading but fails at the first read.
    const std::string directory = dir.path().toStdString();
    for (const std::string& path : {std::string(), missing, plain, directory}) {
        EXPECT_EQ(edit.StreamInFile(path.c_str()), 0) << path;
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("Version header\n")) << path;
        EXPECT_FALSE(edit.document()->isModified()) << path;
    }
    EXPECT_EQ(edit.StreamInFile(nullptr), 0);
}

// A read that fails after the first part of a document: the part is not
// shown and the failure is reported.
TEST_F(RichEditTest, AReadErrorPartWayIsAFailure) {
    struct Source {
        bool given = false;
    } source;
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
        auto* s = static_cast<Source*>(cookie);
        if (s->given)
            return -1;  // the device fails
        s->given = true;
        const std::string part = "{\\rtf1 The first part of the help";
        const size_t n = std::min(size, part.size());
        std::memcpy(buffer, part.data(), n);
        return static_cast<ssize_t>(n);
    };
    std::FILE* file = fopencookie(&source, "rb", io);
    ASSERT_NE(file, nullptr);
    MoveToEnd();
    EXPECT_EQ(edit.StreamIn(file), 0);
    std::fclose(file);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Version header\n"));
    EXPECT_FALSE(edit.document()->isModified());
}

}  // namespace
