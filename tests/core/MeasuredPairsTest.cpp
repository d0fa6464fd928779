/*
 * Checks a store of finished measurements, looked up by the two files and the offset between their
 * first frames, and the function that turns an offset into the first frame on each side.
 */
#include "MeasuredPairs.h"

#include <gtest/gtest.h>

namespace velarion {
namespace {

// The left frame number serves as a mark that tells which stored measurement came back.
PairMeasurement measured(MeasureEnd end, std::int64_t firstLeft) {
    PairMeasurement measurement;
    measurement.end = end;
    measurement.frames.push_back(FrameMetrics{firstLeft, 0, 30, 31, 32, 30.5, 0.9, 0.91});
    return measurement;
}

TEST(MeasuredPairs, KeepsWholeMeasurementsByFilesAndOffset) {
    MeasuredPairs pairs;
    pairs.keep({"a.mp4", "b.mp4", 5, 0, 0}, measured(MeasureEnd::Complete, 5));
    pairs.keep({"a.mp4", "c.mp4", 0, 0, 0}, measured(MeasureEnd::Cancelled, 0));
    pairs.keep({"a.mp4", "d.mp4", 0, 0, 0}, measured(MeasureEnd::CutShort, 0));

    // The same alignment from elsewhere in the clips.
    const PairMeasurement* found = pairs.find({"a.mp4", "b.mp4", 15, 10, 0});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->frames.front().leftFrame, 5);
    EXPECT_EQ(pairs.find({"a.mp4", "b.mp4", 0, 5, 0}), nullptr);
    EXPECT_EQ(pairs.find({"b.mp4", "a.mp4", 5, 0, 0}), nullptr);
    EXPECT_EQ(pairs.find({"a.mp4", "c.mp4", 0, 0, 0}), nullptr);
    EXPECT_EQ(pairs.find({"a.mp4", "d.mp4", 0, 0, 0}), nullptr);

    // 6 - 1 is again 5, so this replaces the earlier entry.
    pairs.keep({"a.mp4", "b.mp4", 6, 1, 0}, measured(MeasureEnd::Complete, 6));
    EXPECT_EQ(pairs.find({"a.mp4", "b.mp4", 5, 0, 0})->frames.front().leftFrame, 6);
}

TEST(MeasuredPairs, AnOverlapStartsWhereBothWindowsHaveFrames) {
    const PairRequest ahead = overlapAt("a.mp4", "b.mp4", 5);
    EXPECT_EQ(ahead.leftFirst, 0);
    EXPECT_EQ(ahead.rightFirst, 5);
    const PairRequest behind = overlapAt("a.mp4", "b.mp4", -5);
    EXPECT_EQ(behind.leftFirst, 5);
    EXPECT_EQ(behind.rightFirst, 0);
    EXPECT_EQ(behind.left, "a.mp4");
    EXPECT_EQ(behind.right, "b.mp4");
}

} // namespace
} // namespace velarion
