// Replies of the control socket: the main window on the offscreen platform
// with real players, a clip in each of the two windows, and a client on a
// thread of its own that steps both windows one frame at a time, each step
// sent as soon as the previous one was answered. Measured is the time from
// the paint that shows a step's frame (the later of the two windows' first
// paints with that frame's number in its pixels) to the reply's arrival at
// the client. The reference is a query's round trip on the same connection.
//
// velarion_bench_control CLIP STEPS

#include "ControlDispatcher.h"
#include "ControlServer.h"
#include "FrameNumber.h"
#include "Latency.h"
#include "MainUnit.h"

#include <QApplication>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using velarion::ControlDispatcher;
using velarion::ControlServer;
using velarion::TfrmMain;
using velarion::TMediaPlayer2;
using velarion::bench::nowMs;
using velarion::bench::percentile;

constexpr int kQueries = 300;
// A reply is the promise that the frame is up; a paint that comes later
// than this after it is a reply that came too early.
constexpr double kPaintWaitMs = 1000;

// When each window first painted each frame number, on the main thread.
class Paints {
public:
    void Watch(TMediaPlayer2* player, int window) {
        QObject::connect(player, &TMediaPlayer2::framePainted, [this, player, window] {
            const int frame = velarion::test::frameNumber(player->lastFrame());
            std::lock_guard lock(mutex_);
            first_[window].try_emplace(frame, nowMs());
        });
    }
    // The later of the two windows' first paints of frame; -1 while one is missing.
    double Both(int frame) {
        std::lock_guard lock(mutex_);
        double at = -1;
        for (auto& painted : first_) {
            const auto it = painted.find(frame);
            if (it == painted.end())
                return -1;
            at = std::max(at, it->second);
        }
        return at;
    }

private:
    std::mutex mutex_;
    std::map<int, double> first_[2];
};

// A client as a script is one: a plain socket, a request, its reply.
class Client {
public:
    bool Connect(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The reply line, and when it had arrived in full.
    std::string Ask(const std::string& request, double& arrived) {
        const std::string line = request + '\n';
        if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return {};
        std::string reply;
        char c;
        while (::read(fd_, &c, 1) == 1 && c != '\n')
            reply += c;
        arrived = nowMs();
        return reply;
    }

private:
    int fd_ = -1;
};

bool Ok(const std::string& reply) {
    return reply.find("\"ok\":true") != std::string::npos;
}

struct Early {
    int frame;
    double ms; // how long before the paint; -1 when none came within kPaintWaitMs
};

struct Result {
    std::vector<double> steps;
    std::vector<Early> early;
    std::vector<double> queries;
    std::string error;
};

void RunClient(const std::string& path, const std::string& clip, int steps, Paints& paints,
               Result& result) {
    Client client;
    if (!client.Connect(path)) {
        result.error = "cannot connect to the control socket";
        return;
    }
    double at = 0;
    for (int window : {1, 2}) {
        const std::string reply =
            client.Ask(R"({"command": "open", "window": )" + std::to_string(window) +
                           R"(, "path": ")" + clip + "\"}",
                       at);
        if (!Ok(reply)) {
            result.error = "open: " + reply;
            return;
        }
    }
    // A script looks at the first frame before it steps; unmeasured.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (int frame = 1; frame <= steps; ++frame) {
        const std::string reply =
            client.Ask(R"({"command": "step", "target": "all", "count": 1})", at);
        if (!Ok(reply)) {
            result.error = "step to " + std::to_string(frame) + ": " + reply;
            return;
        }
        double painted = paints.Both(frame);
        for (const double until = at + kPaintWaitMs; painted < 0 && nowMs() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            painted = paints.Both(frame);
        }
        // A reply is the promise that the frame is up: one that came before
        // the paint has no time to the reply, and is counted on its own.
        if (painted < 0 || painted > at) {
            result.early.push_back({frame, painted < 0 ? -1 : painted - at});
            continue;
        }
        result.steps.push_back(at - painted);
    }
    for (int i = 0; i < kQueries; ++i) {
        const double sent = nowMs();
        if (!Ok(client.Ask(R"({"command": "query"})", at))) {
            result.error = "query failed";
            return;
        }
        result.queries.push_back(at - sent);
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("VELARION_HWDEC", "no", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 3) {
        std::fprintf(stderr, "usage: velarion_bench_control CLIP STEPS\n");
        return 2;
    }
    const std::string clip = argv[1];
    const int steps = std::atoi(argv[2]);

    TfrmMain form;
    form.show();
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("ctl")).toStdString();
    ControlServer server;
    if (!server.Listen(path)) {
        std::fprintf(stderr, "control socket: %s\n", server.Error().c_str());
        return 1;
    }
    ControlDispatcher dispatcher(form, server);
    Paints paints;
    paints.Watch(form.Players[0], 0);
    paints.Watch(form.Players[1], 1);

    Result result;
    std::thread client([&] {
        RunClient(path, clip, steps, paints, result);
        QMetaObject::invokeMethod(&app, &QApplication::quit, Qt::QueuedConnection);
    });
    QApplication::exec();
    client.join();
    if (!result.error.empty()) {
        std::fprintf(stderr, "control: %s\n", result.error.c_str());
        return 1;
    }

    if (result.steps.empty() || result.queries.empty()) {
        std::fprintf(stderr, "control: no step was answered after its paint\n");
        return 1;
    }
    const double p95 = percentile(result.steps, 0.95);
    const double reference = percentile(result.queries, 0.95);
    std::printf("%-32s %8s %8s %8s\n", "ms", "p50", "p95", "max");
    std::printf("%-32s %8.2f %8.2f %8.2f   (%zu steps)\n", "step: paint to reply",
                percentile(result.steps, 0.5), p95, percentile(result.steps, 1.0),
                result.steps.size());
    std::printf("%-32s %8.2f %8.2f %8.2f   (%zu queries)\n", "query: round trip",
                percentile(result.queries, 0.5), reference, percentile(result.queries, 1.0),
                result.queries.size());
    for (const Early& e : result.early)
        std::printf("step to %d answered %s\n", e.frame,
                    e.ms < 0 ? "and not painted within 1 s"
                             : (std::to_string(e.ms) + " ms before its paint").c_str());
    std::printf("control: %.1f ms, reference %.1f ms, ratio %.3f\n", p95, reference,
                p95 / reference);
    if (!result.early.empty()) {
        std::fprintf(stderr, "control: %zu of %d steps answered before their frame was up\n",
                     result.early.size(), steps);
        return 1;
    }
    return 0;
}
