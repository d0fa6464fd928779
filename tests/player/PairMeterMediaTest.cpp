// The pair meter on real clips: every frame's numbers equal those in the
// stats files of FFmpeg's own psnr and ssim filters, as printed; the bad
// inputs end with a reason and keep what was measured; a cancel ends it.

#include "EngineEntry.h"
#include "Fixtures.h"
#include "LavfiPairMeter.h"
#include "MetricsExport.h"
#include "PairMeter.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace velarion::test {
namespace {

// Measures fixture clips with LavfiPairMeter and checks the frames, the way the run ended and the
// reason given. The reference numbers come from running the ffmpeg command on the same pair: its
// filters write stats files, statsLines reads them back as text, and printed formats the meter's
// values the same way, so the comparison is between strings. Other tests cover refused inputs, a
// cut-off file, a cancel and a file removed midway. The last ones compare the module's meter with
// the linked one and read the CSV and JSON exports back.
std::string printed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The "key:value" fields of each line of a stats file, as printed.
std::vector<std::map<std::string, std::string>> statsLines(const std::string& path) {
    // A file that cannot be opened gives no lines, which the callers' check of the line count
    // catches.
    std::vector<std::map<std::string, std::string>> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::map<std::string, std::string> fields;
        std::istringstream tokens(line);
        // A token is split at its first colon: "psnr_y:41.20" becomes the key "psnr_y" with the
        // text "41.20". Tokens without a colon, such as the decibels in parentheses that end an
        // ssim line, are left out.
        for (std::string token; tokens >> token;)
            if (const auto colon = token.find(':'); colon != std::string::npos)
                fields[token.substr(0, colon)] = token.substr(colon + 1);
        lines.push_back(fields);
    }
    return lines;
}

// One comparison and what it must give. The number of pairs is the overlap: the smaller of what
// each clip has left from its first frame on. Two clips of 50 frames with the right one starting
// at 5 give min(50, 45) = 45.
struct Pair {
    const char* name;
    const char* left;
    const char* right;
    std::int64_t leftFirst;
    std::int64_t rightFirst;
    const char* rightChain; // what FFmpeg's command does to the right before comparing
    bool scaled;
    std::size_t frames;
};

// GoogleTest finds this by its name and argument type; without it a failure would show the
// parameter as raw bytes.
void PrintTo(const Pair& pair, std::ostream* out) {
    *out << pair.name;
}

class PairMeterMatchesFFmpeg : public ::testing::TestWithParam<Pair> {};

TEST_P(PairMeterMatchesFFmpeg, EveryFrameAsFFmpegPrintsIt) {
    const Pair& pair = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string psnrFile = dir.filePath("psnr.log").toStdString();
    const std::string ssimFile = dir.filePath("ssim.log").toStdString();
    // After the trim each side's times are set back to zero, because the filters pair frames by
    // time: with the right side starting at frame 5, its frame 5 must meet the left side's frame
    // 0. Each side is split since a filter output can feed only one input. With shortest=1 the
    // comparison stops at the end of the shorter clip instead of repeating its last frame.
    // rightChain has to end in a comma when it is not empty, as it stands directly before split.
    const std::string graph = "[0:v]trim=start_frame=" + std::to_string(pair.leftFirst) +
                              ",setpts=PTS-STARTPTS,split[a0][a1];[1:v]trim=start_frame=" +
                              std::to_string(pair.rightFirst) + ",setpts=PTS-STARTPTS," +
                              pair.rightChain +
                              "split[b0][b1];[a0][b0]psnr=shortest=1:stats_file=" + psnrFile +
                              "[p];[a1][b1]ssim=shortest=1:stats_file=" + ssimFile + "[s]";
    // The null outputs throw the pictures away but still pull every frame through both filters,
    // which is what fills the stats files.
    const std::string command = "ffmpeg -nostdin -v error -i '" + fixturePath(pair.left) +
                                "' -i '" + fixturePath(pair.right) + "' -filter_complex '" + graph +
                                "' -map '[p]' -f null - -map '[s]' -f null -";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto psnr = statsLines(psnrFile);
    const auto ssim = statsLines(ssimFile);
    // Both counts are checked before the loop below indexes the lines by pair.
    ASSERT_EQ(psnr.size(), pair.frames);
    ASSERT_EQ(ssim.size(), pair.frames);

    LavfiPairMeter meter;
    const std::atomic<bool> cancelled{false};
    std::int64_t lastProgress = -1;
    const PairMeasurement result = meter.measure(
        {fixturePath(pair.left), fixturePath(pair.right), pair.leftFirst, pair.rightFirst, 0},
        cancelled, [&](std::int64_t measured, std::int64_t) { lastProgress = measured; });
    EXPECT_EQ(result.end, MeasureEnd::Complete) << result.problem;
    EXPECT_TRUE(result.problem.empty());
    EXPECT_EQ(result.scaled, pair.scaled);
    // The last progress call must report the full count, so a caller's display ends at the total.
    EXPECT_EQ(lastProgress, static_cast<std::int64_t>(pair.frames));
    ASSERT_EQ(result.frames.size(), pair.frames);
    for (std::size_t i = 0; i < pair.frames; ++i) {
        const FrameMetrics& f = result.frames[i];
        SCOPED_TRACE("pair " + std::to_string(i));
        // Frame numbers count from the start of each clip, not from the start of the comparison:
        // with the right side five ahead, pair 0 is left 0 and right 5.
        EXPECT_EQ(f.leftFrame, pair.leftFirst + static_cast<std::int64_t>(i));
        EXPECT_EQ(f.rightFrame, pair.rightFirst + static_cast<std::int64_t>(i));
        // Text is compared because the stats file holds rounded values only. An infinite value
        // prints as "inf" on both sides, so the clip against itself passes too. A field missing
        // from the line makes at() throw, which fails the test.
        EXPECT_EQ(printed(f.psnrY, kPsnrDecimals), psnr[i].at("psnr_y"));
        EXPECT_EQ(printed(f.psnrU, kPsnrDecimals), psnr[i].at("psnr_u"));
        EXPECT_EQ(printed(f.psnrV, kPsnrDecimals), psnr[i].at("psnr_v"));
        EXPECT_EQ(printed(f.psnrAvg, kPsnrDecimals), psnr[i].at("psnr_avg"));
        EXPECT_EQ(printed(f.ssimY, kSsimDecimals), ssim[i].at("Y"));
        EXPECT_EQ(printed(f.ssimAll, kSsimDecimals), ssim[i].at("All"));
    }
}

// The name of each pair becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PairMeterMatchesFFmpeg,
    ::testing::Values(
        Pair{"Itself", "metric_crf18.mp4", "metric_crf18.mp4", 0, 0, "", false, 50},
        Pair{"Crf18AgainstCrf40", "metric_crf18.mp4", "metric_crf40.mp4", 0, 0, "", false, 50},
        Pair{"SmallerAgainstLarger", "metric_720p.mp4", "metric_1080p.mp4", 0, 0,
             "scale=1280:720:flags=bicubic,", true, 10},
        Pair{"RightFiveFramesAhead", "metric_crf18.mp4", "metric_crf40.mp4", 0, 5, "", false, 45},
        Pair{"LeftFiveFramesAhead", "metric_crf40.mp4", "metric_crf18.mp4", 5, 0, "", false, 45},
        Pair{"DifferentLengths", "h264_25.mp4", "h264_short.mp4", 0, 0, "", false, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairMeterMedia, IdenticalFramesHaveAnInfinitePsnr) {
    LavfiPairMeter meter;
    const std::atomic<bool> cancelled{false};
    const PairMeasurement result = meter.measure(
        {fixturePath("h264_short.mp4"), fixturePath("h264_short.mp4"), 0, 0, 0}, cancelled, {});
    ASSERT_EQ(result.frames.size(), 12u);
    EXPECT_TRUE(std::isinf(result.frames[3].psnrAvg));
    EXPECT_EQ(result.frames[3].ssimAll, 1.0);
}

// An input that must be refused before any pair is measured, with a piece of the reason expected.
// A piece is enough, so the rest of the wording may change without touching the table.
struct BadInput {
    const char* name;
    const char* left;
    const char* right;
    std::int64_t leftFirst;
    std::int64_t rightFirst;
    const char* says; // in the reason
};

void PrintTo(const BadInput& bad, std::ostream* out) {
    *out << bad.name;
}

class PairMeterRefuses : public ::testing::TestWithParam<BadInput> {};

TEST_P(PairMeterRefuses, WithAReason) {
    const BadInput& bad = GetParam();
    LavfiPairMeter meter;
    const std::atomic<bool> cancelled{false};
    const PairMeasurement result = meter.measure(
        {fixturePath(bad.left), fixturePath(bad.right), bad.leftFirst, bad.rightFirst, 0},
        cancelled, {});
    EXPECT_EQ(result.end, MeasureEnd::Failed);
    EXPECT_TRUE(result.frames.empty());
    EXPECT_NE(result.problem.find(bad.says), std::string::npos) << result.problem;
}

// The reasons must name the file at fault, whichever side it is on. In NoOverlap the right clip
// has frames 0 to 11, so a start at 12 is the first one with nothing left to compare. A start of
// -1 is refused with the same reason rather than moved to 0.
INSTANTIATE_TEST_SUITE_P(
    BadInputs, PairMeterRefuses,
    ::testing::Values(
        BadInput{"SoundOnly", "h264_25.mp4", "audio.wav", 0, 0, "audio.wav has no video"},
        BadInput{"NotMedia", "notmedia.mp4", "h264_25.mp4", 0, 0, "notmedia.mp4 is not a video"},
        BadInput{"Empty", "h264_25.mp4", "empty.mp4", 0, 0, "empty.mp4 is not a video"},
        BadInput{"IndexCutOff", "truncated.mp4", "h264_25.mp4", 0, 0, "truncated.mp4 is not"},
        BadInput{"NoOverlap", "h264_25.mp4", "h264_short.mp4", 0, 12,
                 "do not overlap: " /* the right has 12 frames */},
        BadInput{"BeforeTheStart", "h264_25.mp4", "h264_25.mp4", -1, 0, "do not overlap"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairMeterMedia, CutOffFileIsMeasuredUpToWhereItStops) {
    LavfiPairMeter meter;
    const std::atomic<bool> cancelled{false};
    const PairMeasurement result = meter.measure(
        {fixturePath("vfr_30_15.mp4"), fixturePath("cut_faststart.mp4"), 0, 0, 0}, cancelled, {});
    // Unlike the refused inputs, damage found midway keeps the pairs measured before it, and the
    // end differs from both Failed and Complete.
    EXPECT_EQ(result.end, MeasureEnd::CutShort);
    ASSERT_GT(result.frames.size(), 10u);
    ASSERT_LT(result.frames.size(), 120u);
    // The frames before the cut are the same encode: identical.
    EXPECT_TRUE(std::isinf(result.frames.front().psnrAvg));
    // The count in the reason must equal the number of frames returned, so it is built from the
    // result instead of being a fixed number.
    EXPECT_NE(result.problem.find("cut_faststart.mp4 is damaged or cut off: it stops after " +
                                  std::to_string(result.frames.size()) + " frames"),
              std::string::npos)
        << result.problem;
}

TEST(PairMeterMedia, CancelStopsWithinAFrameAndKeepsWhatWasMeasured) {
    LavfiPairMeter meter;
    std::atomic<bool> cancelled{false};
    const PairMeasurement result =
        meter.measure({fixturePath("metric_crf18.mp4"), fixturePath("metric_crf40.mp4"), 0, 0, 0},
                      cancelled, [&](std::int64_t measured, std::int64_t expected) {
                          EXPECT_EQ(expected, 50);
                          // The flag is set from inside the progress call, while measure is
                          // running. The bounds below allow for pairs already under way: at least
                          // the 3 reported, and at most two more.
                          if (measured >= 3)
                              cancelled = true;
                      });
    EXPECT_EQ(result.end, MeasureEnd::Cancelled);
    // A cancel is the caller's wish and not a failure, so it comes without a reason.
    EXPECT_TRUE(result.problem.empty());
    EXPECT_GE(result.frames.size(), 3u);
    EXPECT_LE(result.frames.size(), 5u);
}

TEST(PairMeterMedia, FileRemovedDuringTheMeasurementIsMeasuredWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A copy is measured because the test deletes it; the fixture has to stay for the other tests.
    const std::string copy = dir.filePath("removed.mp4").toStdString();
    std::filesystem::copy_file(fixturePath("metric_crf40.mp4"), copy);
    LavfiPairMeter meter;
    const std::atomic<bool> cancelled{false};
    const PairMeasurement result =
        meter.measure({fixturePath("metric_crf18.mp4"), copy, 0, 0, 0}, cancelled,
                      [&](std::int64_t measured, std::int64_t) {
                          // By the first progress call the meter has the file open. On POSIX
                          // systems a removed file stays readable through an open descriptor, so
                          // the other 49 pairs can still be read, as long as the meter does not
                          // open it again by its path.
                          if (measured == 1)
                              std::filesystem::remove(copy);
                      });
    // Shows that the removal did happen during the run; without it the checks below would prove
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(result.end, MeasureEnd::Complete) << result.problem;
    EXPECT_EQ(result.frames.size(), 50u);
}

// The module's own meter, as the program reaches it.
TEST(PairMeterMedia, TheEngineModuleMeasuresAsTheLinkedMeter) {
    const std::unique_ptr<PairMeter> fromModule = makePairMeter();
    ASSERT_NE(fromModule, nullptr);
    // One request serves both meters, so that a difference can only come from the meters
    // themselves.
    const PairRequest request{fixturePath("metric_crf18.mp4"), fixturePath("metric_crf40.mp4"), 2,
                              0, 2};
    const std::atomic<bool> cancelled{false};
    LavfiPairMeter linked;
    const PairMeasurement viaModule = fromModule->measure(request, cancelled, {});
    EXPECT_EQ(viaModule.end, MeasureEnd::Complete);
    // The frames are compared as whole values with no rounding: both meters must do the same
    // arithmetic, not just agree in print.
    EXPECT_EQ(viaModule.frames, linked.measure(request, cancelled, {}).frames);
}

TEST(PairMeterMedia, ExportsReadBack) {
    LavfiPairMeter meter;
    const std::atomic<bool> cancelled{false};
    // Frames 0-11 against themselves (inf), then against other frames.
    const PairMeasurement result = meter.measure(
        {fixturePath("h264_25.mp4"), fixturePath("h264_25.mp4"), 0, 0, 0}, cancelled, {});
    const PairMeasurement shifted = meter.measure(
        {fixturePath("metric_crf18.mp4"), fixturePath("metric_crf40.mp4"), 3, 0, 0}, cancelled, {});
    // Four rows: two identical pairs, (0, 0) and (1, 1), then two of different pictures, (3, 0)
    // and (4, 1). The differing frame numbers of the last rows reveal swapped left and right
    // columns, which equal numbers would hide.
    std::vector<FrameMetrics> rows(result.frames.begin(), result.frames.begin() + 2);
    rows.insert(rows.end(), shifted.frames.begin(), shifted.frames.begin() + 2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string error;
    const std::string csvPath = dir.filePath("pair.csv").toStdString();
    // The ending in capitals checks that the format is chosen without regard to case.
    const std::string jsonPath = dir.filePath("pair.JSON").toStdString();
    ASSERT_TRUE(saveMetrics(csvPath, rows, error)) << error;
    ASSERT_TRUE(saveMetrics(jsonPath, rows, error)) << error;

    std::ifstream csv(csvPath);
    std::string line;
    // Takes the header off first, so lines[0] below is the first row of data.
    std::getline(csv, line);
    EXPECT_EQ(line, "left_frame,right_frame,psnr_y,psnr_u,psnr_v,psnr_avg,ssim_y,ssim_all");
    std::vector<std::string> lines;
    while (std::getline(csv, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0,0,inf,inf,inf,inf,1.000000,1.000000");
    const FrameMetrics& f = rows[3];
    // Row 3 is the second shifted pair: left 3 + 1 = 4 and right 0 + 1 = 1. PSNR has two decimals
    // and SSIM six.
    EXPECT_EQ(lines[3], "4,1," + printed(f.psnrY, 2) + ',' + printed(f.psnrU, 2) + ',' +
                            printed(f.psnrV, 2) + ',' + printed(f.psnrAvg, 2) + ',' +
                            printed(f.ssimY, 6) + ',' + printed(f.ssimAll, 6));

    QFile json(QString::fromStdString(jsonPath));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(json.readAll(), &parsed);
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << parsed.errorString().toStdString();
    const QJsonArray array = document.array();
    // array() is empty when the document is not an array, so this check also covers a wrong
    // top-level type.
    ASSERT_EQ(array.size(), 4);
    EXPECT_EQ(array[1].toObject()["left_frame"].toInt(), 1);
    EXPECT_EQ(array[1].toObject()["psnr_avg"].toString(), "inf");
    const QJsonObject last = array[3].toObject();
    EXPECT_EQ(last["left_frame"].toInt(), 4);
    EXPECT_EQ(last["right_frame"].toInt(), 1);
    // Both sides are rounded to the printed decimals, so the test holds whether the file keeps
    // full or rounded values.
    EXPECT_EQ(printed(last["psnr_y"].toDouble(), 2), printed(f.psnrY, 2));
    EXPECT_EQ(printed(last["ssim_all"].toDouble(), 6), printed(f.ssimAll, 6));
}

} // namespace
} // namespace velarion::test
