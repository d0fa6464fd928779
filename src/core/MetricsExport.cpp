/*
 * Turns per-frame measurements into CSV or JSON text and saves it. The path's extension picks the
 * format, the whole text is built in memory, and saveMetrics writes it to a side file that it
 * renames over the target, so a failed write leaves an existing target as it was. The CSV header
 * and the JSON PSNR keys come from kNames, whose order must match the order in which the values
 * are written.
 */
#include "MetricsExport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace velarion {

namespace {

// Locale-free, as FFmpeg prints under the C locale; infinity reads "inf".
void append(std::string& out, double value, int decimals) {
    char buffer[64];
    // The error code is not looked at, so a value must fit in 64 characters in fixed notation.
    const auto printed =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, printed.ptr);
}

void appendJson(std::string& out, double value, int decimals) {
    // JSON has no number for infinity, so it goes out as a string while finite values stay
    // numbers.
    if (value == std::numeric_limits<double>::infinity()) {
        out += "\"inf\"";
        return;
    }
    append(out, value, decimals);
}

constexpr const char* kNames[] = {"left_frame", "right_frame", "psnr_y", "psnr_u",
                                  "psnr_v",     "psnr_avg",    "ssim_y", "ssim_all"};

std::string csv(const std::vector<FrameMetrics>& frames) {
    std::string out;
    for (const char* name : kNames) {
        out += name;
        // Compares pointers, not text: only the last entry ends the header line.
        out += name == kNames[std::size(kNames) - 1] ? '\n' : ',';
    }
    for (const FrameMetrics& f : frames) {
        out += std::to_string(f.leftFrame) + ',' + std::to_string(f.rightFrame);
        for (const double psnr : {f.psnrY, f.psnrU, f.psnrV, f.psnrAvg}) {
            out += ',';
            append(out, psnr, kPsnrDecimals);
        }
        for (const double ssim : {f.ssimY, f.ssimAll}) {
            out += ',';
            append(out, ssim, kSsimDecimals);
        }
        out += '\n';
    }
    return out;
}

std::string json(const std::vector<FrameMetrics>& frames) {
    std::string out = "[";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameMetrics& f = frames[i];
        // The comma goes before every object but the first, since JSON allows none after the last;
        // no frames give an empty array.
        out += i == 0 ? "\n" : ",\n";
        out += "{\"left_frame\":" + std::to_string(f.leftFrame) +
               ",\"right_frame\":" + std::to_string(f.rightFrame);
        const double psnr[] = {f.psnrY, f.psnrU, f.psnrV, f.psnrAvg};
        for (int k = 0; k < 4; ++k) {
            // The two frame columns come first in kNames, so k = 0 names psnr_y and k = 3
            // psnr_avg.
            out += ",\"" + std::string(kNames[2 + k]) + "\":";
            appendJson(out, psnr[k], kPsnrDecimals);
        }
        out += ",\"ssim_y\":";
        appendJson(out, f.ssimY, kSsimDecimals);
        out += ",\"ssim_all\":";
        appendJson(out, f.ssimAll, kSsimDecimals);
        out += '}';
    }
    out += "\n]\n";
    return out;
}

} // namespace

MetricsFormat metricsFormatOf(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
    // parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "a.JSON" matches after the lowering; another extension, or none, means CSV.
    return extension == ".json" ? MetricsFormat::Json : MetricsFormat::Csv;
}

std::string metricsText(const std::vector<FrameMetrics>& frames, MetricsFormat format) {
    return format == MetricsFormat::Json ? json(frames) : csv(frames);
}

bool saveMetrics(const std::string& path, const std::vector<FrameMetrics>& frames,
                 std::string& error) {
    const std::string text = metricsText(frames, metricsFormatOf(path));
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffered bytes, so a full disk shows in the test below, as does a
        // failed open.
        out.close();
        if (!out) {
            std::error_code ignored;
            // A failure to remove the side file is dropped, so the caller hears of the write error
            // instead.
            std::filesystem::remove(part, ignored);
            error = "cannot write " + path;
            return false;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(part, path, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        error = "cannot write " + path + ": " + renamed.message();
        return false;
    }
    return true;
}

} // namespace velarion
