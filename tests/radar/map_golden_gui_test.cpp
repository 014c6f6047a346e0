// Golden pictures of real sector maps: sector_tool renders the main view's
// frame of a file of the test data (every layer on, every SID and STAR
// shown) with the radar view's own drawing code, and the picture must match
// the one kept in tests/radar/golden/ within a small tolerance (text
// smoothing may differ by a few levels between font library versions).
//
// Each render is kept in the test output folder, with a picture of the
// differing pixels when it does not match.  QUILL_UPDATE_GOLDEN=1 writes the
// renders over the kept pictures instead (look at them before committing).
#include "radar_test_support.h"

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

// A pixel differs when a channel is this far off; this share of the pixels
// may differ.
constexpr int kChannelTolerance = 24;
constexpr double kMaxDifferingShare = 0.002;
constexpr int kToolTimeoutMs = 120000;

struct GoldenCase {
    const char* file;    // under testdata/sct
    const char* zoom;
    const char* golden;  // under tests/radar/golden
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.golden; }

std::string GoldenDir() { return QT_TESTCASE_SOURCEDIR "/radar/golden/"; }

int ChannelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

class MapGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(MapGolden, RenderMatchesTheKeptPicture) {
    const GoldenCase& c = GetParam();
    radartest::ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::string sector = c.file;
    const std::string source = std::string(QUILL_TESTDATA_DIR "/sct/") + c.file;
    bool fetched;
    if (sector.size() > 3 && sector.compare(sector.size() - 3, 3, ".gz") == 0) {
        sector.resize(sector.size() - 3);
        fetched = radartest::Gunzip(source, dir.Adopt(sector));
    } else {
        const std::string bytes = radartest::ReadWhole(source);
        fetched = !bytes.empty();
        dir.Write(sector, bytes);
    }
    if (!fetched)
        GTEST_SKIP() << c.file << " is not in the test data";

    const std::string render = std::string(QUILL_TEST_OUTPUT_DIR "/golden-") + c.golden;
    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(dir.path()));
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(QUILL_SECTOR_TOOL),
               {"--png", QString::fromStdString(render), "--size", "512x384", "--zoom", c.zoom,
                QString::fromStdString(sector), QString::fromStdString(dir.path() + "/missing.qxt")});
    ASSERT_TRUE(tool.waitForFinished(kToolTimeoutMs)) << "sector_tool did not end";
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAll().toStdString();

    const QImage drawn = QImage(QString::fromStdString(render)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(drawn.isNull());
    const std::string goldenPath = GoldenDir() + c.golden;
    const char* update = std::getenv("QUILL_UPDATE_GOLDEN");
    if (update && *update == '1') {
        ASSERT_TRUE(drawn.save(QString::fromStdString(goldenPath), "PNG", 0));
        GTEST_SKIP() << "kept as the golden picture: " << goldenPath;
    }
    const QImage golden = QImage(QString::fromStdString(goldenPath)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull()) << goldenPath;
    ASSERT_EQ(drawn.size(), golden.size());

    QImage differences(drawn.size(), QImage::Format_RGB32);
    differences.fill(Qt::black);
    long differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (ChannelDistance(drawn.pixel(x, y), golden.pixel(x, y)) > kChannelTolerance) {
                ++differing;
                differences.setPixel(x, y, qRgb(255, 255, 255));
            }
    const long allowed = static_cast<long>(kMaxDifferingShare * drawn.width() * drawn.height());
    if (differing > allowed)
        differences.save(QString::fromStdString(std::string(QUILL_TEST_OUTPUT_DIR "/golden-diff-") + c.golden));
    EXPECT_LE(differing, allowed) << "pixels that differ from " << goldenPath << " (render: " << render << ")";
}

INSTANTIATE_TEST_SUITE_P(Files, MapGolden,
                         ::testing::Values(GoldenCase{"argentina.sct.gz", "1", "argentina-1.png"},
                                           GoldenCase{"argentina.sct.gz", "16", "argentina-16.png"},
                                           GoldenCase{"lqsb.sct", "2", "lqsb-2.png"},
                                           GoldenCase{"lqsb.sct", "8", "lqsb-8.png"}));

}  // namespace
