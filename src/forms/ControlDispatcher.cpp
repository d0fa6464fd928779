#include "ControlDispatcher.h"

#include "ButtonRules.h"
#include "ErrorBox.h"
#include "FramesUnit.h"
#include "MainUnit.h"
#include "TCSpinEdit.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <utility>

namespace velarion {

namespace {

// Longer than any open, seek or start takes on a loaded machine; a command
// that has not been carried out by then is answered with an error.
constexpr std::chrono::seconds kCarryOutLimit{15};
// A step moves one frame a handler call; further is what seek is for.
constexpr int kMaxStep = 10000;

using D = ControlDispatcher;
using K = FieldKind;

FieldRule WindowField() {
    return {.name = "window", .kind = K::Window};
}
FieldRule TargetField() {
    return {.name = "target", .kind = K::Target};
}

std::string WindowName(int w) {
    return "window " + std::to_string(w + 1);
}

ControlDispatcher::Outcome Done(QJsonObject result = {}) {
    return {{}, [result] { return ControlDispatcher::Answer{{}, result}; }};
}

ControlDispatcher::Outcome Refused(std::string message) {
    return {{}, [message] { return ControlDispatcher::Answer{message, {}}; }};
}

ControlDispatcher::Outcome DoneWhen(std::function<bool()> until) {
    return {std::move(until), [] { return ControlDispatcher::Answer{}; }};
}

// A command for another target than the tool bar's runs with that target and
// leaves the tool bar's as it was.
class TargetScope {
public:
    TargetScope(TfrmMain& form, int target) : form_(form), saved_(form.Target) {
        form.Target = target;
    }
    ~TargetScope() { form_.Target = saved_; }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

private:
    TfrmMain& form_;
    int saved_;
};

// Messages that a handler would show in a box go back to the client instead.
class ErrorsCaught {
public:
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

const char* StateName(const TfrmMain& form, int w) {
    if (!form.IsOpenWindow(w))
        return "closed";
    switch (form.Players[w]->PlayState()) {
    case kPlaying:
        return "playing";
    case kPaused:
        return "paused";
    default:
        return "stopped";
    }
}

} // namespace

// One row a command: its name, its fields and its handler.
const std::vector<ControlDispatcher::Command>& ControlDispatcher::Commands() {
    static const std::vector<Command> commands = {
        {{"open", {WindowField(), {.name = "path", .kind = K::Text}}}, &D::Open},
        {{"close", {WindowField()}}, &D::Close},
        {{"play", {TargetField()}}, &D::Play},
        {{"pause", {TargetField()}}, &D::Pause},
        {{"stop", {TargetField()}}, &D::Stop},
        {{"step",
          {TargetField(),
           {.name = "count", .kind = K::Integer, .min = -kMaxStep, .max = kMaxStep}}},
         &D::Step},
        {{"seek",
          {TargetField(),
           {.name = "frame", .kind = K::Integer, .max = std::numeric_limits<int>::max()}}},
         &D::Seek},
        {{"select", {TargetField()}}, &D::Select},
        {{"delay",
          {WindowField(),
           {.name = "frames", .kind = K::Integer, .min = kMinDelay, .max = kMaxDelay}}},
         &D::Delay},
        {{"mode", {{.name = "windows", .kind = K::IntegerOf, .values = {2, 4}}}}, &D::Mode},
        {{"view",
          {{.name = "pair", .kind = K::IntegerOf, .values = {1, 2}},
           {.name = "view",
            .kind = K::TextOf,
            .texts = {"normal", "split", "difference", "flicker"}},
           {.name = "gain", .kind = K::IntegerOf, .optional = true, .values = {1, 2, 4, 8}},
           {.name = "split", .kind = K::Integer, .optional = true, .min = 0, .max = 100}}},
         &D::View},
        {{"snapshot", {{.name = "folder", .kind = K::Text, .optional = true}}}, &D::Snapshot},
        {{"query", {}}, &D::Query},
        {{"quit", {}}, &D::Quit},
    };
    return commands;
}

const std::vector<CommandRule>& ControlDispatcher::Rules() {
    static const std::vector<CommandRule> rules = [] {
        std::vector<CommandRule> list;
        for (const Command& command : Commands())
            list.push_back(command.rule);
        return list;
    }();
    return rules;
}

ControlDispatcher::ControlDispatcher(TfrmMain& form, ControlServer& server)
    : form_(form), server_(server) {
    server_.OnRequest = [this](ControlServer::ClientId client, const QByteArray& line) {
        Dispatch(client, line);
    };
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Check(); });
}

void ControlDispatcher::Dispatch(ControlServer::ClientId client, const QByteArray& line) {
    const ControlRequest request = ParseRequest(line, Rules());
    if (request.command < 0) {
        server_.Reply(client, ErrorReply(request.error));
        return;
    }
    const Command& command = Commands()[static_cast<std::size_t>(request.command)];
    // While a dialog is up the main window takes no commands from its menus
    // or keys either.
    if (command.rule.name != "query" && QApplication::activeModalWidget() != nullptr) {
        server_.Reply(client, ErrorReply(command.rule.name +
                                         ": a dialog is open in the program; close it first"));
        return;
    }
    Outcome outcome = (this->*command.handler)(request.arguments);
    if (!outcome.until || outcome.until()) {
        Finish(client, outcome.answer());
        return;
    }
    pending_.push_back({client, command.rule.name, std::move(outcome),
                        QDeadlineTimer(std::chrono::milliseconds(kCarryOutLimit))});
    WatchPaints();
    poll_.start();
}

void ControlDispatcher::WatchPaints() {
    for (int w = 0; w < kWindowCount; ++w) {
        TMediaPlayer2* player = form_.Players[w];
        if (player == nullptr || watched_[w] == player)
            continue;
        watched_[w] = player;
        QObject::connect(player, &TMediaPlayer2::framePainted, &poll_,
                         [this] { CheckAfterPaint(); });
    }
}

void ControlDispatcher::CheckAfterPaint() {
    if (pending_.empty() || std::exchange(checkQueued_, true))
        return;
    QTimer::singleShot(0, &poll_, [this] {
        checkQueued_ = false;
        Check();
    });
}

void ControlDispatcher::Finish(ControlServer::ClientId client, const Answer& answer) {
    server_.Reply(client, answer.error.empty() ? OkReply(answer.result) : ErrorReply(answer.error));
}

void ControlDispatcher::Check() {
    // Taken out first: a reply may start the client's next command, which
    // may add to the list.
    std::vector<std::pair<ControlServer::ClientId, Answer>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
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
    if (pending_.empty())
        poll_.stop();
    for (const auto& [client, answer] : due)
        Finish(client, answer);
}

std::string ControlDispatcher::Missing(int target) const {
    if (target != kAllWindows && form_.Players[target] == nullptr)
        return WindowName(target) + " is there only in four-window mode";
    return {};
}

std::vector<int> ControlDispatcher::TargetWindows(int target) const {
    std::vector<int> windows;
    for (int i = 0; i < kWindowCount; ++i)
        if ((target == kAllWindows || target == i) && form_.IsOpenWindow(i))
            windows.push_back(i);
    return windows;
}

bool ControlDispatcher::FramesOnScreen(const std::vector<int>& windows) {
    for (int w : windows) {
        if (!form_.IsOpenWindow(w))
            continue;
        const TMediaPlayer2* player = form_.Players[w];
        // Without a picture there is nothing to wait for; while playing the
        // frame moves on anyway.
        if (player->PictureWidth() == 0 || player->PlayState() == kPlaying)
            continue;
        const std::int64_t due = WholeFrame(player->CurrentPosition());
        if (player->ShownFrame() != due || !PaintedOrAsked(w, due))
            return false;
    }
    return true;
}

bool ControlDispatcher::PaintedOrAsked(int w, std::int64_t frame) {
    TMediaPlayer2* player = form_.Players[w];
    if (!player->isVisible() || player->PaintedFrame() == frame)
        return true;
    // Landed after its picture was painted: painted again, it counts.
    player->update();
    return false;
}

ControlDispatcher::Outcome ControlDispatcher::Open(const ControlArguments& arguments) {
    const int w = arguments.Int("window");
    if (const std::string missing = Missing(w); !missing.empty())
        return Refused("open: " + missing);
    const Rect& area = form_.WndRect[w];
    TDropFiles drop;
    drop.Files = {arguments.Text("path")};
    drop.Point = QPoint(area.Left + area.Width / 2, area.Top + area.Height / 2);
    if (form_.GetWndPos(drop.Point) != w)
        return Refused("open: " + WindowName(w) + " is not on the screen");

    const int32_t before = form_.ListCount[w];
    std::string messages;
    {
        ErrorsCaught errors;
        form_.OnWMDropFiles(drop);
        messages = errors.Messages();
    }
    if (form_.ListCount[w] == before)
        return Refused("open: " +
                       (messages.empty() ? "nothing to open in " + drop.Files[0] : messages));
    const std::string entry = form_.Playlists[w][static_cast<std::size_t>(before)];
    // Looked up each time: another client may leave four-window mode meanwhile.
    return {[this, w, entry] {
                const TMediaPlayer2* player = form_.Players[w];
                return player == nullptr || player->FileName() != entry ||
                       player->OpenState() != kOpenStateOpening;
            },
            [this, w, entry, messages] {
                TMediaPlayer2* now = form_.Players[w];
                if (now == nullptr || now->FileName() != entry)
                    return Answer{"open: " + entry + " was replaced before it opened", {}};
                if (now->OpenState() != kOpenStateOpen)
                    return Answer{"open: cannot play " + entry, {}};
                QJsonObject result{{"file", QString::fromStdString(entry)}};
                if (!messages.empty())
                    result.insert("messages", QString::fromStdString(messages));
                return Answer{{}, result};
            }};
}

ControlDispatcher::Outcome ControlDispatcher::Close(const ControlArguments& arguments) {
    const int w = arguments.Int("window");
    if (const std::string missing = Missing(w); !missing.empty())
        return Refused("close: " + missing);
    if (!form_.FileCloseItems[w]->isEnabled())
        return Refused("close: " + WindowName(w) + " has no file open");
    form_.mnuFileCloseClick(form_.FileCloseItems[w]);
    // The playlist's next entry may be opening in its place.
    return DoneWhen([this, w] {
        return form_.Players[w] == nullptr || form_.Players[w]->OpenState() != kOpenStateOpening;
    });
}

ControlDispatcher::Outcome ControlDispatcher::Play(const ControlArguments& arguments) {
    const int target = arguments.Int("target");
    if (const std::string missing = Missing(target); !missing.empty())
        return Refused("play: " + missing);
    std::vector<int> starting;
    for (int w : TargetWindows(target)) {
        const int state = form_.Players[w]->PlayState();
        if (state == kStopped || state == kPaused)
            starting.push_back(w);
    }
    {
        TargetScope scope(form_, target);
        form_.mnuControlPlayClick(&form_);
    }
    return DoneWhen([this, starting] {
        return std::all_of(starting.begin(), starting.end(), [this](int w) {
            const TMediaPlayer2* player = form_.Players[w];
            // A short clip may have played to its end already.
            return player == nullptr || player->PlayState() == kPlaying ||
                   (player->PlayState() == kStopped && player->AtEnd());
        });
    });
}

ControlDispatcher::Outcome ControlDispatcher::Pause(const ControlArguments& arguments) {
    const int target = arguments.Int("target");
    if (const std::string missing = Missing(target); !missing.empty())
        return Refused("pause: " + missing);
    {
        TargetScope scope(form_, target);
        form_.mnuControlPauseClick(&form_);
    }
    // Where the window halts is the engine's business: the picture it holds
    // once it has settled and been painted.
    return DoneWhen([this, windows = TargetWindows(target)] {
        return std::all_of(windows.begin(), windows.end(), [this](int w) {
            const TMediaPlayer2* player = form_.Players[w];
            if (!form_.IsOpenWindow(w) || player->PictureWidth() == 0)
                return true;
            if (player->PlayState() == kPlaying)
                return false;
            return player->ShownFrame() >= 0 && PaintedOrAsked(w, player->ShownFrame());
        });
    });
}

ControlDispatcher::Outcome ControlDispatcher::Stop(const ControlArguments& arguments) {
    const int target = arguments.Int("target");
    if (const std::string missing = Missing(target); !missing.empty())
        return Refused("stop: " + missing);
    {
        TargetScope scope(form_, target);
        form_.mnuControlStopClick(&form_);
    }
    return DoneWhen([this, windows = TargetWindows(target)] { return FramesOnScreen(windows); });
}

ControlDispatcher::Outcome ControlDispatcher::Step(const ControlArguments& arguments) {
    const int target = arguments.Int("target");
    if (const std::string missing = Missing(target); !missing.empty())
        return Refused("step: " + missing);
    const std::vector<int> windows = TargetWindows(target);
    for (int w : windows)
        form_.Players[w]->Step(arguments.Int("count"));
    return DoneWhen([this, windows] { return FramesOnScreen(windows); });
}

ControlDispatcher::Outcome ControlDispatcher::Seek(const ControlArguments& arguments) {
    const int target = arguments.Int("target");
    if (const std::string missing = Missing(target); !missing.empty())
        return Refused("seek: " + missing);
    {
        TargetScope scope(form_, target);
        {
            SeekBarChangeDetached detached(form_);
            form_.tbSeekBar->SetPosition(arguments.Int("frame"));
        }
        form_.tbSeekBarChange(form_.tbSeekBar);
    }
    return DoneWhen([this, windows = TargetWindows(target)] { return FramesOnScreen(windows); });
}

ControlDispatcher::Outcome ControlDispatcher::Select(const ControlArguments& arguments) {
    const int target = arguments.Int("target");
    if (const std::string missing = Missing(target); !missing.empty())
        return Refused("select: " + missing);
    TSpeedButton* const buttons[] = {form_.btnSel1, form_.btnSel2, form_.btnSel3, form_.btnSel4,
                                     form_.btnSelAll};
    TSpeedButton* button = buttons[target];
    button->SetDown(true);
    form_.btnSelClick(button);
    return Done();
}

ControlDispatcher::Outcome ControlDispatcher::Delay(const ControlArguments& arguments) {
    // Through the dialog's own field, so that its rules apply.
    TfrmFrames frames(form_, &form_);
    frames.DelayEdits[arguments.Int("window")]->setValue(arguments.Int("frames"));
    return Done();
}

ControlDispatcher::Outcome ControlDispatcher::Mode(const ControlArguments& arguments) {
    const bool four = arguments.Int("windows") == 4;
    if (four == (form_.Players[2] != nullptr))
        return Done();
    if (!form_.mnuControl4WindowMode->isEnabled())
        return Refused("mode: the window mode cannot change in this screen mode");
    form_.mnuControl4WindowModeClick(form_.mnuControl4WindowMode);
    return Done();
}

ControlDispatcher::Outcome ControlDispatcher::View(const ControlArguments& arguments) {
    static const std::pair<const char*, CompareView> kViews[] = {
        {"normal", CompareView::Normal},
        {"split", CompareView::Split},
        {"difference", CompareView::Difference},
        {"flicker", CompareView::Flicker},
    };
    CompareView view = CompareView::Normal;
    for (const auto& [name, value] : kViews)
        if (arguments.Text("view") == name)
            view = value;
    // 0 keeps the pair's gain, a negative split its line.
    const int gain = arguments.Has("gain") ? arguments.Int("gain") : 0;
    const double split = arguments.Has("split") ? arguments.Int("split") / 100.0 : -1.0;
    const QString refused = form_.SetCompareView(arguments.Int("pair"), view, gain, split);
    if (!refused.isEmpty())
        return Refused("view: " + refused.toStdString());
    return Done();
}

ControlDispatcher::Outcome ControlDispatcher::Snapshot(const ControlArguments& arguments) {
    const QString folder =
        arguments.Has("folder") ? QString::fromStdString(arguments.Text("folder")) : QString();
    // Right after a step its frame is on the screen before libmpv has landed
    // there: tried again until it has.
    auto saved = std::make_shared<SnapshotResult>();
    return {[this, folder, saved] {
                *saved = form_.SaveSnapshots(folder);
                return !saved->unsettled;
            },
            [saved] {
                if (!saved->ok)
                    return Answer{"snapshot: " + saved->error.toStdString(), {}};
                return Answer{{}, {{"files", QJsonArray::fromStringList(saved->files)}}};
            }};
}

ControlDispatcher::Outcome ControlDispatcher::Query(const ControlArguments&) {
    QJsonArray windows;
    for (int w = 0; w < kWindowCount; ++w) {
        const TMediaPlayer2* player = form_.Players[w];
        if (player == nullptr)
            continue;
        const bool open = form_.IsOpenWindow(w);
        QJsonObject window{{"window", w + 1}, {"state", StateName(form_, w)}};
        window.insert("file",
                      open ? QJsonValue(QString::fromStdString(player->FileName())) : QJsonValue());
        window.insert("frame", open ? WholeFrame(player->CurrentPosition()) : 0);
        window.insert("length", open ? WholeFrame(player->MediaLength()) : 0);
        window.insert("rate", open ? player->FrameRate() : 0.0);
        window.insert("variable_rate", open && player->VariableRate());
        windows.append(window);
    }
    QJsonObject result{{"windows", windows}};
    result.insert("target",
                  form_.Target == kAllWindows ? QJsonValue("all") : QJsonValue(form_.Target + 1));
    result.insert("mode", form_.Players[2] != nullptr ? 4 : 2);
    result.insert("sync", form_.lblSync->text());
    return Done(result);
}

ControlDispatcher::Outcome ControlDispatcher::Quit(const ControlArguments&) {
    // After the reply has gone out.
    QTimer::singleShot(0, &form_, [form = &form_] { form->mnuFileExitClick(form); });
    return Done();
}

} // namespace velarion
