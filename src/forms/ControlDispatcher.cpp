/*
 * Carries out the command lines that clients send to the control server and replies once their
 * effect can be seen. Dispatch parses a line, lets the route's handler build an Outcome, runs the
 * table's command and then asks the Outcome's until condition. If that does not hold yet, the
 * command joins pending_; session signals and two timers lead back to Check, which answers what is
 * done or overdue. Handlers run before the table's command, so they can record the state it is
 * about to change. Open has no table command and does its work in the handler.
 */
#include "ControlDispatcher.h"

#include "ButtonRules.h"
#include "ErrorBox.h"
#include "MainUnit.h"
#include "MetricsExport.h"
#include "MetricsSummary.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace velarion {

namespace {

// Longer than any open, seek or start takes on a loaded machine; a command
// that has not been carried out by then is answered with an error.
constexpr std::chrono::seconds kCarryOutLimit{15};

using D = ControlDispatcher;
using K = FieldKind;

FieldRule WindowField() {
    return {.name = "window", .kind = K::Window};
}

std::string WindowName(int w) {
    return "window " + std::to_string(w + 1);
}

// An outcome with nothing to wait for: the empty until lets Dispatch answer as soon as the command
// has run. The result is copied because the answer is built after the handler has returned.
ControlDispatcher::Outcome Done(QJsonObject result = {}) {
    return {{}, [result] { return ControlDispatcher::Answer{{}, result}; }};
}

// Leaves until empty as well, which is what lets Dispatch see the error and reply before the
// table's command runs.
ControlDispatcher::Outcome Refused(std::string message) {
    return {{}, [message] { return ControlDispatcher::Answer{message, {}}; }};
}

// The condition may be asked many times, long after the handler has returned, so it has to capture
// by value what it needs from the arguments.
ControlDispatcher::Outcome DoneWhen(std::function<bool()> until) {
    return {std::move(until), [] { return ControlDispatcher::Answer{}; }};
}

// Messages that a handler would show in a box go back to the client instead.
class ErrorsCaught {
public:
    // The installed handler holds this object's address, hence no copies. Two messages "a" and "b"
    // are joined as "a; b".
    ErrorsCaught()
        : previous_(SetErrorBoxHandler([this](QWidget*, const QString& text) {
              messages_ += (messages_.empty() ? "" : "; ") + text.toStdString();
          })) {}
    ~ErrorsCaught() { SetErrorBoxHandler(std::move(previous_)); }
    ErrorsCaught(const ErrorsCaught&) = delete;
    ErrorsCaught& operator=(const ErrorsCaught&) = delete;
    const std::string& Messages() const { return messages_; }

private:
    ErrorBoxHandler previous_;
    std::string messages_;
};

// A closed window is sorted out before its player is used, as a window may have none. Waiting has
// no name of its own and reads as "stopped".
const char* StateName(const Session& session, int w) {
    if (!session.isOpen(w))
        return "closed";
    switch (session.player(w)->playState()) {
    case Playback::Playing:
        return "playing";
    case Playback::Paused:
        return "paused";
    default:
        return "stopped";
    }
}

ControlDispatcher::Route Row(CommandId id, ControlDispatcher::Handler handler) {
    const Command& command = CommandOf(id);
    return {SocketRule(command), handler, &command};
}

} // namespace

// The commands of the table, and open, which it does not hold yet.
const std::vector<ControlDispatcher::Route>& ControlDispatcher::Routes() {
    // Built on the first call and unchanged after it. ParseRequest reports a command as an index
    // into Rules, and Dispatch uses that index here, so both lists must keep the same order. A
    // null command marks a route whose handler does all the work.
    static const std::vector<Route> routes = {
        {{"open", {WindowField(), {.name = "path", .kind = K::Text}}}, &D::Open, nullptr},
        Row(CommandId::Close, &D::Close),
        Row(CommandId::Play, &D::Play),
        Row(CommandId::Pause, &D::Pause),
        Row(CommandId::Stop, &D::FrameShown),
        Row(CommandId::Step, &D::FrameShown),
        Row(CommandId::Seek, &D::FrameShown),
        Row(CommandId::Select, &D::Changed),
        Row(CommandId::Delay, &D::Changed),
        Row(CommandId::Mode, &D::Mode),
        Row(CommandId::View, &D::Changed),
        Row(CommandId::Snapshot, &D::Snapshot),
        Row(CommandId::Query, &D::Query),
        Row(CommandId::Quit, &D::Changed),
        Row(CommandId::Measure, &D::Measure),
        Row(CommandId::Metrics, &D::Metrics),
        Row(CommandId::Worst, &D::PairShown),
    };
    return routes;
}

// Rule i describes route i. Sorting or filtering here alone would send a command to another one's
// handler.
const std::vector<CommandRule>& ControlDispatcher::Rules() {
    static const std::vector<CommandRule> rules = [] {
        std::vector<CommandRule> list;
        for (const Route& route : Routes())
            list.push_back(route.rule);
        return list;
    }();
    return rules;
}

ControlDispatcher::ControlDispatcher(TfrmMain& form, ControlServer& server)
    : session_(form.session()), server_(server) {
    server_.OnRequest = [this](ControlServer::ClientId client, const QByteArray& line) {
        Dispatch(client, line);
    };
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, [this] { Check(); });
    retry_.setSingleShot(true);
    retry_.setInterval(10);
    QObject::connect(&retry_, &QTimer::timeout, [this] { Check(); });
    // These signals can make a waiting condition true. With deadline_ as the context object the
    // connections end when it is destroyed along with the dispatcher.
    for (auto signal :
         {&Session::playStateChanged, &Session::openStateChanged, &Session::framePainted})
        QObject::connect(&session_, signal, &deadline_, [this] { CheckSoon(); });
    QObject::connect(&session_, &Session::windowsChanged, &deadline_, [this] { CheckSoon(); });
    QObject::connect(&session_, &Session::measured, &deadline_, [this] { CheckSoon(); });
}

void ControlDispatcher::Dispatch(ControlServer::ClientId client, const QByteArray& line) {
    const ControlRequest request = ParseRequest(line, Rules());
    // A negative index means the line was not accepted; it must be caught before the cast to an
    // unsigned index.
    if (request.command < 0) {
        server_.Reply(client, ErrorReply(request.error));
        return;
    }
    const Route& route = Routes()[static_cast<std::size_t>(request.command)];
    const std::string& name = route.rule.name;
    // While a dialog is up the main window takes no commands from its menus
    // or keys either.
    if (name != "query" && QApplication::activeModalWidget() != nullptr) {
        server_.Reply(client,
                      ErrorReply(name + ": a dialog is open in the program; close it first"));
        return;
    }
    // What this number means depends on the command: a window index, all windows, or a pair
    // number. Open reads its window itself.
    const int target = [&] {
        if (route.command == nullptr)
            return kAllWindows;
        switch (route.command->target) {
        case TargetKind::Target:
            return request.arguments.Int("target");
        case TargetKind::Pair:
            return request.arguments.Int("pair");
        case TargetKind::Window:
            return request.arguments.Int("window");
        default:
            return kAllWindows;
        }
    }();
    // Pair numbers stay out of this check because they are not window indices: pair 1 stands for
    // windows 0 and 1.
    if (route.command != nullptr && (route.command->target == TargetKind::Target ||
                                     route.command->target == TargetKind::Window)) {
        if (const std::string missing = session_.missing(target); !missing.empty()) {
            server_.Reply(client, ErrorReply(name + ": " + missing));
            return;
        }
    }
    // Has to come before run: Play, for one, notes which windows can start, and after run they may
    // no longer look startable.
    Outcome outcome = (this->*route.handler)(request.arguments);
    // The socket's own refusal comes before the row is carried out.
    if (route.command != nullptr && !outcome.until) {
        // Only an outcome without a condition can be asked this early. One with a condition may
        // build its answer from what run produces, as Metrics and Snapshot do.
        if (const Answer answer = outcome.answer(); !answer.error.empty()) {
            Finish(client, answer);
            return;
        }
    }
    if (route.command != nullptr) {
        if (const std::string refused = route.command->run(session_, target, request.arguments);
            !refused.empty()) {
            server_.Reply(client, ErrorReply(name + ": " + refused));
            return;
        }
    }
    if (!outcome.until || outcome.until()) {
        Finish(client, outcome.answer());
        return;
    }
    // The 15 seconds count from here, after run has returned.
    const QDeadlineTimer deadline = outcome.unlimited
                                        ? QDeadlineTimer(QDeadlineTimer::Forever)
                                        : QDeadlineTimer(std::chrono::milliseconds(kCarryOutLimit));
    pending_.push_back({client, name, std::move(outcome), deadline});
    ArmTimers();
}

// A burst of signals leads to one Check: the first sets checkQueued_, the rest return. The zero
// timer also lets the code that emitted the signal finish before conditions are asked and replies
// sent.
void ControlDispatcher::CheckSoon() {
    if (pending_.empty() || std::exchange(checkQueued_, true))
        return;
    QTimer::singleShot(0, &deadline_, [this] {
        checkQueued_ = false;
        Check();
    });
}

void ControlDispatcher::ArmTimers() {
    if (pending_.empty()) {
        deadline_.stop();
        retry_.stop();
        return;
    }
    // An endless deadline compares later than any finite one, so the earliest is endless only if
    // all are, and then no timer is needed.
    const auto earliest =
        std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            return a.deadline < b.deadline;
        });
    // The extra millisecond makes the timer fire after the deadline rather than just short of it,
    // where Check would find nothing expired.
    if (earliest->deadline.isForever())
        deadline_.stop();
    else
        deadline_.start(std::chrono::milliseconds(earliest->deadline.remainingTime()) +
                        std::chrono::milliseconds(1));
    // Conditions set unannounced_ when they wait for something no signal reports. Reading it
    // clears it, so the next round has to ask for a retry again. A retry already running is not
    // restarted, as frequent calls could then keep putting it off.
    if (std::exchange(unannounced_, false)) {
        if (!retry_.isActive())
            retry_.start();
    } else {
        retry_.stop();
    }
}

void ControlDispatcher::Finish(ControlServer::ClientId client, const Answer& answer) {
    server_.Reply(client, answer.error.empty() ? OkReply(answer.result) : ErrorReply(answer.error));
}

void ControlDispatcher::Check() {
    // Taken out first: a reply may start the client's next command, which
    // may add to the list.
    std::vector<std::pair<ControlServer::ClientId, Answer>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The condition goes before the deadline, so a command fulfilled just as its time runs out
        // still succeeds. Its answer is built before the entry and its closures are erased.
        if (it->outcome.until()) {
            due.emplace_back(it->client, it->outcome.answer());
        } else if (it->deadline.hasExpired()) {
            due.emplace_back(it->client, Answer{it->command + ": not carried out within " +
                                                    std::to_string(kCarryOutLimit.count()) + " s",
                                                {}});
        } else {
            ++it;
            continue;
        }
        it = pending_.erase(it);
    }
    // Armed for the commands still waiting before replies are sent; a command that arrives during
    // a reply arms the timers itself.
    ArmTimers();
    for (const auto& [client, answer] : due)
        Finish(client, answer);
}

// Tells whether the frame each window's position stands for has been painted. Closed windows count
// as done, so one closed while a command waits does not hold it up until the deadline.
bool ControlDispatcher::FramesOnScreen(const std::vector<int>& windows) {
    for (int w : windows) {
        if (!session_.isOpen(w))
            continue;
        WindowPlayer& player = *session_.player(w);
        // Without a picture there is nothing to wait for; while playing the
        // frame moves on anyway.
        if (player.pictureSize().isEmpty() || player.playState() == Playback::Playing)
            continue;
        const std::int64_t due = WholeFrame(player.position());
        // The engine has not landed on the frame yet, and no signal tells when it will, so a retry
        // is asked for.
        if (player.shownFrame() != due) {
            unannounced_ = true;
            return false;
        }
        // Landed but not painted yet: framePainted brings the next check, so no retry is needed.
        if (!player.frameOnScreen(due))
            return false;
    }
    return true;
}

// Makes the window check that Dispatch skips for a route without a table command, and starts the
// opening itself. The reply then waits until the medium has opened or failed.
ControlDispatcher::Outcome ControlDispatcher::Open(const ControlArguments& arguments) {
    const int w = arguments.Int("window");
    if (const std::string missing = session_.missing(w); !missing.empty())
        return Refused("open: " + missing);
    // As a drop on the window, which only a window on the screen can take.
    if (!session_.onScreen(w))
        return Refused("open: " + WindowName(w) + " is not on the screen");
    const std::string path = arguments.Text("path");
    int first = -1;
    std::string messages;
    {
        ErrorsCaught errors;
        // Negative when nothing was added, else the index of the first new entry. The messages are
        // copied while the guard that holds them still exists.
        first = session_.drop(w, {path});
        messages = errors.Messages();
    }
    if (first < 0)
        return Refused("open: " + (messages.empty() ? "nothing to open in " + path : messages));
    // Copied, since the playlist can change during the wait. Comparing it with the player's file
    // name tells whether the window still holds this entry.
    const std::string entry = session_.state().Playlists[w][static_cast<std::size_t>(first)];
    // Looked up each time: another client may leave four-window mode meanwhile.
    return {[this, w, entry] {
                const WindowPlayer* player = session_.player(w);
                return player == nullptr || player->fileName() != entry || !player->opening();
            },
            [this, w, entry, messages] {
                const WindowPlayer* now = session_.player(w);
                if (now == nullptr || now->fileName() != entry)
                    return Answer{"open: " + entry + " was replaced before it opened", {}};
                if (!now->open())
                    return Answer{"open: cannot play " + entry, {}};
                QJsonObject result{{"file", QString::fromStdString(entry)}};
                // A drop can raise messages and still add an entry; they go along with the
                // success.
                if (!messages.empty())
                    result.insert("messages", QString::fromStdString(messages));
                return Answer{{}, result};
            }};
}

ControlDispatcher::Outcome ControlDispatcher::Close(const ControlArguments& arguments) {
    // The playlist's next entry may be opening in its place.
    return DoneWhen([this, w = arguments.Int("window")] {
        const WindowPlayer* player = session_.player(w);
        return player == nullptr || !player->opening();
    });
}

// Notes the windows that can start now, before the table's command starts them. One that is
// already playing or waiting is left out and not waited for.
ControlDispatcher::Outcome ControlDispatcher::Play(const ControlArguments& arguments) {
    std::vector<int> starting;
    for (int w : session_.openWindows(arguments.Int("target")))
        if (CanStart(session_.player(w)->playState()))
            starting.push_back(w);
    return DoneWhen([this, starting] {
        return std::all_of(starting.begin(), starting.end(), [this](int w) {
            const WindowPlayer* player = session_.player(w);
            // A short clip may have played to its end already.
            return player == nullptr || player->playState() == Playback::Playing ||
                   (player->playState() == Playback::Stopped && player->atEnd());
        });
    });
}

ControlDispatcher::Outcome ControlDispatcher::Pause(const ControlArguments& arguments) {
    // Where the window halts is the engine's business: the picture it holds
    // once it has settled and been painted.
    return DoneWhen([this, windows = session_.openWindows(arguments.Int("target"))] {
        // Asks for the picture the player itself reports, not for one worked out from the position
        // as FramesOnScreen does.
        return std::all_of(windows.begin(), windows.end(), [this](int w) {
            if (!session_.isOpen(w))
                return true;
            WindowPlayer& player = *session_.player(w);
            if (player.pictureSize().isEmpty())
                return true;
            if (player.playState() == Playback::Playing)
                return false;
            // A negative frame means none is shown yet, and only the retry will notice when one
            // is.
            if (player.shownFrame() < 0) {
                unannounced_ = true;
                return false;
            }
            return player.frameOnScreen(player.shownFrame());
        });
    });
}

// The windows are fixed before the command runs: one opened later is not waited for.
ControlDispatcher::Outcome ControlDispatcher::FrameShown(const ControlArguments& arguments) {
    return DoneWhen([this, windows = session_.openWindows(arguments.Int("target"))] {
        return FramesOnScreen(windows);
    });
}

// For commands whose effect needs no waiting once run has returned.
ControlDispatcher::Outcome ControlDispatcher::Changed(const ControlArguments&) {
    return Done();
}

// The refusal has no condition, so it goes out before the table's command can change the mode.
// Asking for the mode already in force passes in any screen mode.
ControlDispatcher::Outcome ControlDispatcher::Mode(const ControlArguments& arguments) {
    // As the menus offer it: in the window only.
    if (arguments.Int("windows") != session_.windowCount() &&
        session_.state().ScreenMode != kScreenWindowed)
        return Refused("mode: the window mode cannot change in this screen mode");
    return Done();
}

// saved is shared because the condition writes the result and the answer, a separate closure,
// reads it.
ControlDispatcher::Outcome ControlDispatcher::Snapshot(const ControlArguments& arguments) {
    // Right after a step its frame is on the screen before libmpv has landed
    // there: the row is tried again until it has. The first try is the
    // row's own, run before this is first asked.
    auto saved = std::make_shared<std::optional<SnapshotResult>>();
    return {[this, arguments, saved] {
                // Empty on the first ask, so the snapshot that run has just taken is only read;
                // later an unsettled one is taken again first.
                if (saved->has_value() && (*saved)->unsettled)
                    CommandOf(CommandId::Snapshot).run(session_, kAllWindows, arguments);
                *saved = session_.lastSnapshot();
                // Keeps a flag that another pending command set earlier in the same round; plain
                // assignment could cancel its retry.
                unannounced_ = unannounced_ || (*saved)->unsettled;
                return !(*saved)->unsettled;
            },
            [saved] {
                // saved holds a value here, since Dispatch and Check ask the condition before they
                // ask for the answer.
                if (!(*saved)->ok)
                    return Answer{"snapshot: " + (*saved)->error.toStdString(), {}};
                return Answer{{}, {{"files", QJsonArray::fromStringList((*saved)->files)}}};
            }};
}

ControlDispatcher::Outcome ControlDispatcher::Query(const ControlArguments&) {
    QJsonArray windows;
    for (int w = 0; w < kWindowCount; ++w) {
        const WindowPlayer* player = session_.player(w);
        if (player == nullptr)
            continue;
        // A closed window may still have a player; it is listed with a null file and zeros instead
        // of what that player reports.
        const bool open = session_.isOpen(w);
        QJsonObject window{{"window", w + 1}, {"state", StateName(session_, w)}};
        window.insert("file",
                      open ? QJsonValue(QString::fromStdString(player->fileName())) : QJsonValue());
        window.insert("frame", open ? WholeFrame(player->position()) : 0);
        window.insert("length", open ? WholeFrame(player->length()) : 0);
        window.insert("rate", open ? player->frameRate() : 0.0);
        window.insert("variable_rate", open && player->variableRate());
        windows.append(window);
    }
    const int target = session_.target();
    QJsonObject result{{"windows", windows}};
    result.insert("target", target == kAllWindows ? QJsonValue("all") : QJsonValue(target + 1));
    // A player for the third window exists in four-window mode only, so its presence tells the
    // mode.
    result.insert("mode", session_.player(2) != nullptr ? 4 : 2);
    result.insert("sync", session_.inSync() ? "OK" : "NG");
    return Done(result);
}

namespace {

// A value as FFmpeg's stats files give it ("inf" where infinite).
QJsonValue Printed(double value, int decimals) {
    if (std::isinf(value))
        return QStringLiteral("inf");
    // With 2 decimals 41.2368 becomes 4123.68, then 4124, then 41.24.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

// The condition is first asked after run; asked earlier, measuring could still be false and the
// wait would end at once.
ControlDispatcher::Outcome ControlDispatcher::Measure(const ControlArguments& arguments) {
    const int pair = arguments.Int("pair");
    Outcome outcome{
        [this, pair] { return !session_.measuring(pair); },
        [this, pair] {
            const PairMeasurement* done = session_.measurement(pair);
            if (done == nullptr)
                return Answer{"measure: nothing was measured", {}};
            // Frames measured before a cancel are not reported, though the measurement keeps them.
            if (done->end == MeasureEnd::Cancelled)
                return Answer{"measure: cancelled", {}};
            // The test for empty also guards summarize and front below, which need at least one
            // frame.
            if (done->end == MeasureEnd::Failed || done->frames.empty())
                return Answer{"measure: " + done->problem, {}};
            // As the status bar gives them.
            const MetricsSummary s = summarize(done->frames);
            QJsonObject result{
                {"frames", static_cast<qint64>(done->frames.size())},
                {"first", QJsonArray{static_cast<qint64>(done->frames.front().leftFrame),
                                     static_cast<qint64>(done->frames.front().rightFrame)}},
                {"scaled", done->scaled},
                {"psnr_avg", QJsonObject{{"mean", Printed(s.meanPsnr, kPsnrDecimals)},
                                         {"min", Printed(s.minPsnr, kPsnrDecimals)}}},
                {"ssim_all", QJsonObject{{"mean", Printed(s.meanSsim, kSsimDecimals)},
                                         {"min", Printed(s.minSsim, kSsimDecimals)}}}};
            // A measurement cut short is still a success: its figures cover the frames up to the
            // damage, and the reason goes along.
            if (done->end == MeasureEnd::CutShort)
                result.insert("stopped", QString::fromStdString(done->problem));
            return Answer{{}, result};
        }};
    // A measurement's time grows with the overlap, so the 15 second limit is lifted; cancelling or
    // failing still ends the wait.
    outcome.unlimited = true;
    return outcome;
}

ControlDispatcher::Outcome ControlDispatcher::Metrics(const ControlArguments& arguments) {
    if (arguments.Has("path"))
        return Done({{"path", QString::fromStdString(arguments.Text("path"))}});
    // After the row has found that there is a measurement.
    return {[] { return true; },
            [this, pair = arguments.Int("pair")] {
                // The condition that is true at once is what makes this dereference valid: without
                // it Dispatch would ask for the answer before run could refuse a pair with no
                // measurement.
                const PairMeasurement& done = *session_.measurement(pair);
                // Parsing the export's own JSON text gives the client the same rounding and the
                // same "inf" as a saved file.
                const std::string text = metricsText(done.frames, MetricsFormat::Json);
                return Answer{
                    {},
                    {{"frames", QJsonDocument::fromJson(QByteArray::fromStdString(text)).array()}}};
            }};
}

ControlDispatcher::Outcome ControlDispatcher::PairShown(const ControlArguments& arguments) {
    // Pair 1 gives windows 0 and 1, pair 2 gives 2 and 3.
    const int left = 2 * (arguments.Int("pair") - 1);
    return DoneWhen([this, left] { return FramesOnScreen({left, left + 1}); });
}

} // namespace velarion
