/*
 * Measures two files frame by frame and gives back one row of PSNR and SSIM values per pair. Both
 * decoders are first run forward to their starting frames; then a loop feeds one frame from each
 * side into a shared filter graph, empties its two sinks and decodes the next pair. The numbers
 * don't come from the filtered frames, which are thrown away, but from two text files the filters
 * write, so these are parsed only after the graph has been freed. One cancel flag is shared with
 * the decoders and looked at between steps; rows finished before a cancel in the loop are still
 * returned.
 */
#include "LavfiPairMeter.h"

#include "FrameDecoder.h"
#include "StatsFile.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace velarion {

namespace {

// av_frame_free wants the address of a pointer and nulls it, hence the by-value parameter whose
// address can be taken.
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFreer>;

struct GraphFreer {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
using Graph = std::unique_ptr<AVFilterGraph, GraphFreer>;

// Each "key:value" of a stats line, in order.
std::vector<std::pair<std::string_view, double>> fieldsOf(std::string_view line) {
    // The keys are views into line, so the text behind it must outlive the result.
    std::vector<std::pair<std::string_view, double>> fields;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        const std::string_view token = line.substr(0, space);
        line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        const std::size_t colon = token.find(':');
        // Tokens without a colon are skipped, such as the bracketed decibel value at the end of an
        // ssim line or the empty token between two spaces.
        if (colon == std::string_view::npos)
            continue;
        // from_chars leaves value alone when it can't parse the text, so an unreadable number
        // stays NaN. It does accept "inf", which psnr writes for identical pictures.
        double value = std::numeric_limits<double>::quiet_NaN();
        std::from_chars(token.data() + colon + 1, token.data() + token.size(), value);
        fields.emplace_back(token.substr(0, colon), value);
    }
    return fields;
}

// Text after the last newline is dropped, so a half-written line never becomes a row: "a\nb" gives
// only "a". The views point into the caller's text.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The rows of both stats files, line n of each for the n-th pair of frames:
// "n:1 mse_avg:.. mse_y:.. .. psnr_avg:.. psnr_y:.. psnr_u:.. psnr_v:.." and
// "n:1 Y:.. U:.. V:.. All:.. (..)" (r, g, b and R, G, B for RGB video).
std::vector<FrameMetrics> rowsOf(const std::string& psnrText, const std::string& ssimText,
                                 const PairRequest& request) {
    const std::vector<std::string_view> psnrLines = linesOf(psnrText);
    const std::vector<std::string_view> ssimLines = linesOf(ssimText);
    // One file may hold more lines than the other after a failure or a cancel; only pairs that
    // both filters have finished become rows.
    const std::size_t count = std::min(psnrLines.size(), ssimLines.size());
    std::vector<FrameMetrics> rows;
    rows.reserve(count);
    constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < count; ++i) {
        // Row i belongs to frame leftFirst + i on the left and rightFirst + i on the right: with
        // starts 10 and 0, the third row pairs frames 12 and 2. Values that aren't found below
        // stay NaN.
        FrameMetrics row{request.leftFirst + static_cast<std::int64_t>(i),
                         request.rightFirst + static_cast<std::int64_t>(i),
                         kMissing,
                         kMissing,
                         kMissing,
                         kMissing,
                         kMissing,
                         kMissing};
        // Planes are filled in the order they appear, not by name, so psnr_r, psnr_g and psnr_b of
        // RGB video land in psnrY, psnrU and psnrV. psnr_avg is tested first so that it takes no
        // plane, and a fourth plane is ignored.
        double* planes[] = {&row.psnrY, &row.psnrU, &row.psnrV};
        std::size_t plane = 0;
        for (const auto& [key, value] : fieldsOf(psnrLines[i])) {
            if (key == "psnr_avg")
                row.psnrAvg = value;
            else if (key.starts_with("psnr_") && plane < std::size(planes))
                *planes[plane++] = value;
        }
        const auto ssim = fieldsOf(ssimLines[i]);
        // Field 0 is the pair number n, so field 1 is the first plane, whatever its letter.
        if (ssim.size() > 1)
            row.ssimY = ssim[1].second;
        for (const auto& [key, value] : ssim)
            if (key == "All")
                row.ssimAll = value;
        rows.push_back(row);
    }
    return rows;
}

std::string sourceArguments(const AVFrame* frame) {
    std::ostringstream args;
    // A zero denominator would be no valid ratio; 0/1 is FFmpeg's way of saying the aspect is
    // unknown.
    const AVRational aspect =
        frame->sample_aspect_ratio.den ? frame->sample_aspect_ratio : AVRational{0, 1};
    // With a time base of 1/1, a timestamp is simply the pair's number, which measure() sets on
    // both frames.
    args << "video_size=" << frame->width << 'x' << frame->height << ":pix_fmt=" << frame->format
         << ":time_base=1/1:pixel_aspect=" << aspect.num << '/' << aspect.den;
    return args.str();
}

// Puts a new entry in front of next, linking a label of the graph description to a filter's first
// pad. The list owns the entry and its copied name until avfilter_inout_free. If allocation fails,
// the list comes back without the entry and the label stays unconnected.
AVFilterInOut* endpoint(const char* name, AVFilterContext* filter, AVFilterInOut* next) {
    AVFilterInOut* point = avfilter_inout_alloc();
    if (!point)
        return next;
    point->name = av_strdup(name);
    point->filter_ctx = filter;
    point->pad_idx = 0;
    point->next = next;
    return point;
}

// One graph for both filters, fed the pairs in order: [l] and [r] the
// sources, [p] and [s] the outputs.
struct MeterGraph {
    Graph graph;
    // The four contexts belong to the graph and dangle once it is reset.
    AVFilterContext* left = nullptr;
    AVFilterContext* right = nullptr;
    AVFilterContext* psnrOut = nullptr;
    AVFilterContext* ssimOut = nullptr;
    bool scaled = false;

    bool build(const AVFrame* leftFrame, const AVFrame* rightFrame, int threads,
               const StatsFile& psnrStats, const StatsFile& ssimStats) {
        graph.reset(avfilter_graph_alloc());
        if (!graph)
            return false;
        // The thread count has to be set before filters are added to the graph.
        graph->nb_threads = threads;
        const AVFilter* buffer = avfilter_get_by_name("buffer");
        const AVFilter* sink = avfilter_get_by_name("buffersink");
        if (avfilter_graph_create_filter(&left, buffer, "left", sourceArguments(leftFrame).c_str(),
                                         nullptr, graph.get()) < 0 ||
            avfilter_graph_create_filter(&right, buffer, "right",
                                         sourceArguments(rightFrame).c_str(), nullptr,
                                         graph.get()) < 0 ||
            avfilter_graph_create_filter(&psnrOut, sink, "psnr_out", nullptr, nullptr,
                                         graph.get()) < 0 ||
            avfilter_graph_create_filter(&ssimOut, sink, "ssim_out", nullptr, nullptr,
                                         graph.get()) < 0)
            return false;
        // The left picture is the reference: only the right one is resized.
        scaled = leftFrame->width != rightFrame->width || leftFrame->height != rightFrame->height;
        std::ostringstream description;
        // A filter output can feed just one input, so both sources are split, one copy for psnr
        // and one for ssim.
        description << "[l]split[l0][l1];[r]";
        if (scaled)
            description << "scale=w=" << leftFrame->width << ":h=" << leftFrame->height
                        << ":flags=bicubic,";
        description << "split[r0][r1];[l0][r0]psnr=stats_file=" << psnrStats.path()
                    << "[p];[l1][r1]ssim=stats_file=" << ssimStats.path() << "[s]";
        AVFilterInOut* sources = endpoint("l", left, endpoint("r", right, nullptr));
        AVFilterInOut* outputs = endpoint("p", psnrOut, endpoint("s", ssimOut, nullptr));
        // The parser names the lists from the description's side: its open inputs are our sources
        // and its open outputs our sinks, which is why outputs is passed first. It leaves in the
        // lists what it did not connect, so both are freed whether or not it succeeded.
        const int parsed = avfilter_graph_parse_ptr(graph.get(), description.str().c_str(),
                                                    &outputs, &sources, nullptr);
        avfilter_inout_free(&sources);
        avfilter_inout_free(&outputs);
        return parsed >= 0 && avfilter_graph_config(graph.get(), nullptr) >= 0;
    }

    // Takes what both filters have done; false on a filter's error.
    bool drain(AVFrame* scratch, std::int64_t& measured) {
        // Both sinks are emptied so that frames don't pile up in either, but only psnr's are
        // counted, as a pair comes out once at each.
        for (AVFilterContext* out : {psnrOut, ssimOut}) {
            int got;
            while ((got = av_buffersink_get_frame(out, scratch)) >= 0) {
                av_frame_unref(scratch);
                if (out == psnrOut)
                    ++measured;
            }
            // EAGAIN means the sink needs more input and EOF that it has been flushed; both are
            // normal ends of the inner loop.
            if (got != AVERROR(EAGAIN) && got != AVERROR_EOF)
                return false;
        }
        return true;
    }
};

// Leaves one processor free by default: 8 give 7 threads. hardware_concurrency may return 0 when
// unknown, and the lower bound then makes it 1.
int threadsOf(const PairRequest& request) {
    if (request.threads > 0)
        return request.threads;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
}

// Decodes up to the first frame to compare: the frames before it are left
// out, as the players count them. False when the file ends first, or on a
// cancel.
bool reachFirst(FrameDecoder& decoder, AVFrame* frame, std::int64_t first,
                const std::atomic<bool>& cancelled) {
    // Frame numbers start at 0, so frame first has been reached once decoded() exceeds first. With
    // first at 3, frames 0 to 2 are released and frame 3 stays in frame for the caller, which must
    // feed it before decoding on.
    while (decoder.decoded() <= first) {
        if (cancelled || decoder.next(frame) != FrameDecoder::Next::Frame)
            return false;
        if (decoder.decoded() <= first)
            av_frame_unref(frame);
    }
    return true;
}

std::string frames(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

} // namespace

PairMeasurement LavfiPairMeter::measure(const PairRequest& request,
                                        const std::atomic<bool>& cancelled,
                                        const MeasureProgress& progress) {
    PairMeasurement result;
    // Negative starts are refused before a file is opened.
    if (request.leftFirst < 0 || request.rightFirst < 0) {
        result.problem = "the windows do not overlap";
        return result;
    }
    // Rounding up keeps a decoder from getting 0 threads: 7 threads give 4 to each, 1 gives 1.
    const int threads = threadsOf(request);
    // The two decoders share the threads; the filters run between them.
    const int decoderThreads = (threads + 1) / 2;
    FrameDecoder left(request.left, decoderThreads, cancelled);
    FrameDecoder right(request.right, decoderThreads, cancelled);
    for (const FrameDecoder* side : {&left, &right})
        if (!side->problem().empty()) {
            result.problem = side->problem();
            return result;
        }

    const std::int64_t leftDeclared = left.declaredFrames();
    const std::int64_t rightDeclared = right.declaredFrames();
    // The total for the progress display, 0 when either count is unknown. With 100 frames from
    // frame 10 and 95 from frame 0 it is min(90, 95) = 90. It is only a forecast; the loop runs on
    // what the decoders deliver.
    const std::int64_t expected =
        leftDeclared > 0 && rightDeclared > 0
            ? std::max<std::int64_t>(
                  0, std::min(leftDeclared - request.leftFirst, rightDeclared - request.rightFirst))
            : 0;

    Frame leftFrame(av_frame_alloc());
    Frame rightFrame(av_frame_alloc());
    Frame scratch(av_frame_alloc());
    if (!leftFrame || !rightFrame || !scratch) {
        result.problem = "out of memory";
        return result;
    }
    using Next = FrameDecoder::Next;
    struct Side {
        FrameDecoder& decoder;
        const std::string& path;
        AVFrame* frame;
        std::int64_t first;
    };
    Side sides[] = {{left, request.left, leftFrame.get(), request.leftFirst},
                    {right, request.right, rightFrame.get(), request.rightFirst}};
    // Decodes a side's next frame and notes a damaged file in result.problem. A cancel can also
    // stop a decoder early, so it must not be reported as damage.
    auto advance = [&](Side& side) {
        const Next next = side.decoder.next(side.frame);
        if (next == Next::CutShort && !cancelled)
            result.problem = side.path + " is damaged or cut off: it stops after " +
                             frames(side.decoder.decoded());
        return next;
    };
    for (Side& side : sides) {
        // reachFirst returns false for a cancel and for a file that is too short alike, so the
        // flag tells them apart.
        if (!reachFirst(side.decoder, side.frame, side.first, cancelled)) {
            if (cancelled)
                result.end = MeasureEnd::Cancelled;
            else
                result.problem = "the windows do not overlap: " + side.path + " has " +
                                 frames(side.decoder.decoded()) +
                                 ", the measurement starts at frame " + std::to_string(side.first);
            return result;
        }
    }

    // Declared before the graph so that, on an early return, the graph is destroyed first and its
    // filters let go of the files before the StatsFile objects go.
    StatsFile psnrStats;
    StatsFile ssimStats;
    MeterGraph graph;
    if (psnrStats.path().empty() || ssimStats.path().empty() ||
        !graph.build(leftFrame.get(), rightFrame.get(), threads, psnrStats, ssimStats)) {
        result.problem = "the psnr and ssim filters could not be set up for these files";
        return result;
    }
    result.scaled = graph.scaled;

    std::int64_t pairs = 0;
    std::int64_t measured = 0;
    bool failed = false;
    result.end = MeasureEnd::Complete;
    for (;;) {
        // The first pass uses the frames reachFirst left behind. Equal timestamps make the filters
        // match the two frames as a pair.
        leftFrame->pts = rightFrame->pts = pairs;
        // A successful add moves the frame's reference into the graph and leaves the AVFrame
        // blank, ready for the next decode.
        if (av_buffersrc_add_frame(graph.left, leftFrame.get()) < 0 ||
            av_buffersrc_add_frame(graph.right, rightFrame.get()) < 0 ||
            !graph.drain(scratch.get(), measured)) {
            failed = true;
            break;
        }
        ++pairs;
        // measured counts pairs that have come out of psnr, which may lag behind the pairs fed in.
        if (progress)
            progress(measured, expected);
        if (cancelled) {
            result.end = MeasureEnd::Cancelled;
            break;
        }
        const Next leftNext = advance(sides[0]);
        // Once the left has no frame, the right isn't decoded further, so damage beyond the
        // compared range on that side goes unreported. If the right ends first, the left's last
        // frame has no partner and is dropped.
        const Next rightNext = leftNext == Next::Frame ? advance(sides[1]) : Next::End;
        // Looked at before the decoders' answers, since a cancel can make them stop as if the file
        // had ended.
        if (cancelled) {
            result.end = MeasureEnd::Cancelled;
            break;
        }
        if (leftNext != Next::Frame || rightNext != Next::Frame) {
            if (leftNext == Next::CutShort || rightNext == Next::CutShort)
                result.end = MeasureEnd::CutShort;
            break;
        }
    }
    if (result.end != MeasureEnd::Cancelled && !failed) {
        // A null frame marks the end of a source; the filters then release what they still held,
        // and the last drain collects it. After a cancel this is skipped.
        failed = av_buffersrc_add_frame(graph.left, nullptr) < 0 ||
                 av_buffersrc_add_frame(graph.right, nullptr) < 0 ||
                 !graph.drain(scratch.get(), measured);
    }
    // Freeing the graph closes the stats files: the last lines are flushed.
    graph.graph.reset();
    result.frames = rowsOf(psnrStats.text(), ssimStats.text(), request);
    if (failed) {
        // A failure with rows in hand counts as cut short, so the values measured so far stay
        // usable. Its message replaces one that advance may have left.
        result.end = result.frames.empty() ? MeasureEnd::Failed : MeasureEnd::CutShort;
        result.problem = "the measurement failed after " +
                         frames(static_cast<std::int64_t>(result.frames.size()));
    }
    // Declared counts can be off, so the last report uses the real one for both numbers: 88 rows
    // where 90 were expected end as 88 of 88.
    if (progress && result.end == MeasureEnd::Complete)
        progress(static_cast<std::int64_t>(result.frames.size()),
                 static_cast<std::int64_t>(result.frames.size()));
    return result;
}

} // namespace velarion
