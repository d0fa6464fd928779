#pragma once
// A measurement written out, one row per frame: CSV or JSON. Values are
// printed as FFmpeg's stats files print them ("inf" for an infinite PSNR;
// in JSON, which has no infinity, the string "inf").

#include "FrameMetrics.h"

#include <string>
#include <vector>

namespace velarion {

enum class MetricsFormat { Csv, Json };

// JSON for a path ending in ".json" (any case), else CSV.
MetricsFormat metricsFormatOf(const std::string& path);

std::string metricsText(const std::vector<FrameMetrics>& frames, MetricsFormat format);

// Writes the file whole or not at all: a failed write leaves no file
// half-written in its place. False with the reason in error.
bool saveMetrics(const std::string& path, const std::vector<FrameMetrics>& frames,
                 std::string& error);

} // namespace velarion
