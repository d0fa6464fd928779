/*
 * The public calls each build a Request, send() queues it, and flush() submits from the front in
 * order. A request counts as unanswered once libmpv has accepted it, until replied() takes it off
 * again. replied() sends nothing itself, so what waits moves on only at the next flush() or the
 * next new request.
 */
#include "MpvRequests.h"

#include <mpv/client.h>

#include <algorithm>

namespace velarion {

namespace {

// Far below libmpv's 1000 events: the rest stays free for the events that
// are not replies. A busy open owes about ten.
constexpr int kMostUnanswered = 32;

} // namespace

MpvRequests::MpvRequests(mpv_handle* mpv, std::function<void(std::uint64_t, int)> refused)
    : mpv_(mpv), refused_(std::move(refused)) {}

void MpvRequests::command(std::vector<std::string> args, std::uint64_t userdata, std::string kind) {
    send({Request::Type::Command, std::move(args), std::move(kind), userdata});
}

void MpvRequests::getProperty(const char* name, int format, std::uint64_t userdata) {
    send({Request::Type::Get, {name}, {}, userdata, format});
}

void MpvRequests::setFlag(const char* name, bool value) {
    send({Request::Type::SetFlag, {name}, name, 0, 0, value ? 1.0 : 0.0});
}

void MpvRequests::setDouble(const char* name, double value) {
    send({Request::Type::SetDouble, {name}, name, 0, 0, value});
}

void MpvRequests::send(Request request) {
    // The newer request joins the back rather than taking the older one's place, so it goes out
    // after everything already waiting.
    if (!request.kind.empty())
        std::erase_if(waiting_, [&](const Request& r) { return r.kind == request.kind; });
    waiting_.push_back(std::move(request));
    flush();
}

void MpvRequests::replied() {
    // Kept from going below zero: at -1, one request more than the limit could be out.
    unanswered_ = std::max(0, unanswered_ - 1);
}

void MpvRequests::flush() {
    while (!waiting_.empty() && unanswered_ < kMostUnanswered) {
        const int error = submit(waiting_.front());
        if (error == MPV_ERROR_EVENT_QUEUE_FULL)
            return; // again once the queue has been emptied
        // Off the queue before refused_ runs, so that a callback that makes a new request cannot
        // submit this one again.
        const Request request = std::move(waiting_.front());
        waiting_.pop_front();
        if (error < 0)
            refused_(request.userdata, error);
        else
            ++unanswered_;
    }
}

int MpvRequests::submit(const Request& request) {
    const char* name = request.args.front().c_str();
    switch (request.type) {
    case Request::Type::Command: {
        std::vector<const char*> argv;
        for (const std::string& arg : request.args)
            argv.push_back(arg.c_str());
        // libmpv finds the end of the arguments by this null.
        argv.push_back(nullptr);
        return mpv_command_async(mpv_, request.userdata, argv.data());
    }
    case Request::Type::Get:
        return mpv_get_property_async(mpv_, request.userdata, name,
                                      static_cast<mpv_format>(request.format));
    case Request::Type::SetFlag: {
        // MPV_FORMAT_FLAG is read through an int pointer, so a bool would not do.
        int flag = request.value != 0 ? 1 : 0;
        return mpv_set_property_async(mpv_, request.userdata, name, MPV_FORMAT_FLAG, &flag);
    }
    case Request::Type::SetDouble: {
        double value = request.value;
        return mpv_set_property_async(mpv_, request.userdata, name, MPV_FORMAT_DOUBLE, &value);
    }
    }
    return MPV_ERROR_INVALID_PARAMETER;
}

} // namespace velarion
