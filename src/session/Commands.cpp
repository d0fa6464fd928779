/*
 * Holds the table that ties each command to its keys, its caption, its socket fields and the
 * Session call that runs it. Key presses come in through CommandOfKey and socket names through
 * CommandNamed; both give a row of the one static table, and the caller then runs the row's
 * function with a target. That function returns an empty string when done and the reason
 * otherwise. SocketRule builds the list of fields a socket request may carry from the same row.
 * The table is indexed by CommandId and the view names by CompareView, so their order matters.
 */
#include "Commands.h"

#include "Session.h"

#include <iterator>
#include <limits>

namespace velarion {

namespace {

constexpr uint8_t kNone = 0;
// Windows has no VK_ name for the digit keys; their codes are those of the characters, 48 for 0 up
// to 57 for 9.
constexpr uint16_t kDigit0 = 48;
// A step moves one frame a handler call; further is what seek is for.
constexpr int kMaxStep = 10000;

using C = KeyCondition;
using A = ControlArguments;
using K = FieldKind;

// Ctrl with a digit of either row chooses the target.
std::vector<CommandKey> SelectKeys() {
    // Both arrays are indexed by the digit: 0 chooses all windows, and 1 to 4 choose windows 0 to
    // 3. The digits 3 and 4 carry a condition, because their windows are not there in every mode.
    const C conditions[] = {C::Always, C::Always, C::Always, C::Player2, C::Player3};
    const int targets[] = {kAllWindows, 0, 1, 2, 3};
    std::vector<CommandKey> keys;
    for (int digit = 0; digit <= 4; ++digit) {
        // The codes run on from 0 in both rows, so adding the digit is enough: 3 gives 51 in the
        // upper row and VK_NUMPAD0 + 3 on the number pad. Five digits in two rows make ten keys.
        for (uint16_t row : {kDigit0, uint16_t{VK_NUMPAD0}})
            keys.push_back(
                {static_cast<uint16_t>(row + digit), kCtrl, conditions[digit], targets[digit]});
    }
    return keys;
}

std::string Done() {
    return {};
}

// An empty QString becomes "", which is also what Done gives, so a session call that answers with
// a QString can be wrapped directly whether it succeeded or not.
std::string Refusal(const QString& error) {
    return error.toStdString();
}

// In the order of CompareView's values: ViewNamed casts an index to the enum and ViewName casts it
// back. The same list is the set of texts that the view command's field allows.
const char* const kViewNames[] = {"normal", "split", "difference", "flicker"};

// "difference" is found at index 2 and becomes the view with value 2. An unknown name falls back
// to Normal without an error; the field rule of the view command lists the valid names.
CompareView ViewNamed(const std::string& name) {
    for (int k = 0; k < 4; ++k)
        if (name == kViewNames[k])
            return static_cast<CompareView>(k);
    return CompareView::Normal;
}

// The menus' and the key's: the same choice again cancels it.
std::string MeasureOrCancel(Session& s, int pair, const A&) {
    if (!s.measuring(pair))
        return Refusal(s.measure(pair));
    // Cancelling gives no reason back, so this branch always answers done, while starting a
    // measurement can be refused.
    s.cancelMeasure(pair);
    return Done();
}

} // namespace

const std::vector<Command>& Commands() {
    // Built at the first call and kept until the program ends, so the pointers and references that
    // the lookups below hand out stay valid. A new row must stand at the place its enumerator has
    // in CommandId.
    static const std::vector<Command> commands = {
        {CommandId::Play,
         "play",
         "再生(&Play)",
         {},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) {
             s.play(t);
             return Done();
         }},
        {CommandId::Pause,
         "pause",
         "一時停止(P&ause)",
         {},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) {
             s.pause(t);
             return Done();
         }},
        {CommandId::PlayOrPause,
         nullptr,
         "再生/一時停止(&Play/Pause)",
         {{VK_SPACE, kNone, C::Always}},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) {
             s.playOrPause(t);
             return Done();
         }},
        {CommandId::Stop,
         "stop",
         "停止(&Stop)",
         {{VK_DECIMAL, kNone, C::Always}, {VK_OEM_PERIOD, kNone, C::Always}},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) {
             s.stop(t);
             return Done();
         }},
        {CommandId::FrameBack,
         nullptr,
         "手前のフレームへ(&Before)",
         {{VK_PRIOR, kNone, C::Always}},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) {
             // The key and menu form of step, with a fixed count of one frame back.
             s.step(t, -1);
             return Done();
         }},
        {CommandId::FrameForward,
         nullptr,
         "次のフレームへ(&Next)",
         {{VK_NEXT, kNone, C::Always}},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) {
             s.step(t, 1);
             return Done();
         }},
        {CommandId::Rewind,
         nullptr,
         "巻き戻し(Re&wind)",
         {{VK_LEFT, kCtrl, C::Always}},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) {
             s.rewind(t);
             return Done();
         }},
        {CommandId::FastForward,
         nullptr,
         "早送り(&FF)",
         {{VK_RIGHT, kCtrl, C::Always}},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) {
             s.fastForward(t);
             return Done();
         }},
        {CommandId::Step,
         "step",
         nullptr,
         {},
         TargetKind::Target,
         {{.name = "count", .kind = K::Integer, .min = -kMaxStep, .max = kMaxStep}},
         [](Session& s, int t, const A& a) {
             s.step(t, a.Int("count"));
             return Done();
         }},
        {CommandId::Seek,
         "seek",
         nullptr,
         {},
         TargetKind::Target,
         {{.name = "frame", .kind = K::Integer, .max = std::numeric_limits<int>::max()}},
         [](Session& s, int t, const A& a) {
             // A frame past the end is not refused here: Session::seek brings it down to the last
             // frame.
             s.seek(t, a.Int("frame"));
             return Done();
         }},
        {CommandId::Select,
         "select",
         nullptr,
         SelectKeys(),
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) { return s.select(t); }},
        {CommandId::RepeatNone,
         nullptr,
         "リピートなし(&None)",
         {},
         TargetKind::None,
         {},
         [](Session& s, int, const A&) { return s.setRepeat(kRepeatNone); }},
        {CommandId::RepeatSingle,
         nullptr,
         "1曲リピート(&Repeat)",
         {},
         TargetKind::None,
         {},
         [](Session& s, int, const A&) { return s.setRepeat(kRepeatSingle); }},
        {CommandId::RepeatAll,
         nullptr,
         "全曲リピート(&AllRepeat)",
         {},
         TargetKind::None,
         {},
         [](Session& s, int, const A&) { return s.setRepeat(kRepeatAll); }},
        {CommandId::RepeatRandom,
         nullptr,
         "ランダム再生(Ran&dom)",
         {},
         TargetKind::None,
         {},
         [](Session& s, int, const A&) { return s.setRepeat(kRepeatRandom); }},
        {CommandId::Mode,
         "mode",
         "4ウインドウモード(4&WindowMode)",
         {},
         TargetKind::None,
         {{.name = "windows", .kind = K::IntegerOf, .values = {2, 4}}},
         [](Session& s, int, const A& a) { return s.setMode(a.Int("windows")); }},
        {CommandId::View,
         "view",
         nullptr,
         {},
         TargetKind::Pair,
         {{.name = "view",
           .kind = K::TextOf,
           .texts = {std::begin(kViewNames), std::end(kViewNames)}},
          {.name = "gain", .kind = K::IntegerOf, .optional = true, .values = {1, 2, 4, 8}},
          {.name = "split", .kind = K::Integer, .optional = true, .min = 0, .max = 100}},
         [](Session& s, int pair, const A& a) {
             // 0 keeps the pair's gain, a negative split its line.
             const int gain = a.Has("gain") ? a.Int("gain") : 0;
             // The socket gives percent and the session takes a fraction: 25 becomes 0.25. A given
             // 0 stays 0.0 and puts the line at the edge, which is why "not given" has to be a
             // negative number.
             const double split = a.Has("split") ? a.Int("split") / 100.0 : -1.0;
             return Refusal(s.setView(pair, ViewNamed(a.Text("view")), gain, split));
         }},
        {CommandId::NextView,
         nullptr,
         nullptr,
         {{'V', kNone, C::Always, 1}, {'V', kShift, C::Player2, 2}},
         TargetKind::Pair,
         {},
         [](Session& s, int pair, const A&) { return Refusal(s.cycleView(pair)); }},
        {CommandId::NextGain,
         nullptr,
         nullptr,
         {{'G', kNone, C::Always, 1}, {'G', kShift, C::Player2, 2}},
         TargetKind::Pair,
         {},
         [](Session& s, int pair, const A&) { return Refusal(s.cycleGain(pair)); }},
        // The windows heard: the target's, or all of them.
        {CommandId::SoundSource,
         nullptr,
         nullptr,
         {},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) { return s.setSoundSource(t); }},
        {CommandId::Close,
         "close",
         nullptr,
         {},
         TargetKind::Window,
         {},
         [](Session& s, int w, const A&) {
             // Closing a window without a file is reported, not passed over. Windows count from 0
             // in the code and from 1 in messages, so w = 0 reads "window 1".
             if (!s.isOpen(w))
                 return "window " + std::to_string(w + 1) + " has no file open";
             s.close(w);
             return Done();
         }},
        {CommandId::Delay,
         "delay",
         nullptr,
         {},
         TargetKind::Window,
         {{.name = "frames", .kind = K::Integer, .min = kMinDelay, .max = kMaxDelay}},
         [](Session& s, int w, const A& a) { return s.setDelay(w, a.Int("frames")); }},
        // The window is the one a single mode shows.
        {CommandId::FullScreen,
         nullptr,
         nullptr,
         {},
         TargetKind::Window,
         {{.name = "mode", .kind = K::IntegerOf, .values = {1, 2, 3, 4, 5}}},
         [](Session& s, int w, const A& a) {
             // The field rule admits 1 to 5. The session checks the mode again, and for a single
             // mode also that the window is there.
             return s.setScreenMode(static_cast<uint32_t>(a.Int("mode")), w);
         }},
        {CommandId::FullScreenToggle,
         nullptr,
         nullptr,
         {{VK_RETURN, kAlt, C::Always}},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) { return s.toggleFullScreen(t); }},
        {CommandId::FrameRate,
         nullptr,
         "フレームレート表示(Fra&meRate)",
         {},
         TargetKind::None,
         {},
         [](Session& s, int, const A&) { return s.setFrameRateShown(!s.frameRateShown()); }},
        {CommandId::Zoom,
         nullptr,
         nullptr,
         {},
         TargetKind::Target,
         {{.name = "percent",
           .kind = K::Integer,
           .min = std::numeric_limits<int>::min(),
           .max = std::numeric_limits<int>::max()}},
         [](Session& s, int t, const A& a) { return s.setZoom(t, a.Int("percent")); }},
        {CommandId::ZoomIn,
         nullptr,
         nullptr,
         {{VK_ADD, kNone, C::Windowed}, {VK_OEM_PLUS, kShift, C::Windowed}},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) { return s.stepZoom(t, kZoomStep); }},
        {CommandId::ZoomOut,
         nullptr,
         nullptr,
         {{VK_SUBTRACT, kNone, C::Windowed}, {VK_OEM_MINUS, kNone, C::Windowed}},
         TargetKind::Target,
         {},
         [](Session& s, int t, const A&) { return s.stepZoom(t, -kZoomStep); }},
        {CommandId::Snapshot,
         "snapshot",
         "スナップショット保存(Snap&shot)",
         {{'S', kNone, C::Always}},
         TargetKind::None,
         {{.name = "folder", .kind = K::Text, .optional = true}},
         [](Session& s, int, const A& a) {
             // Without a folder the session gets a null QString and hands it on to the windows'
             // saveSnapshots as it is.
             return s.snapshot(a.Has("folder") ? QString::fromStdString(a.Text("folder"))
                                               : QString());
         }},
        // A pair's PSNR and SSIM, frame by frame, as its windows stand.
        {CommandId::Measure,
         "measure",
         nullptr,
         {},
         TargetKind::Pair,
         {},
         [](Session& s, int pair, const A&) { return Refusal(s.measure(pair)); }},
        // Without a path the socket answers with the frames themselves.
        {CommandId::Metrics,
         "metrics",
         nullptr,
         {},
         TargetKind::Pair,
         {{.name = "path", .kind = K::Text, .optional = true}},
         [](Session& s, int pair, const A& a) {
             return Refusal(s.saveMeasurement(pair, a.Has("path") ? a.Text("path") : ""));
         }},
        {CommandId::Worst,
         "worst",
         nullptr,
         {},
         TargetKind::Pair,
         {{.name = "rank",
           .kind = K::Integer,
           .optional = true,
           .min = 1,
           .max = std::numeric_limits<int>::max()}},
         [](Session& s, int pair, const A& a) {
             // Rank 1 is the default, so a request without a rank asks for the first in the order
             // of worst frames.
             return Refusal(s.worst(pair, a.Has("rank") ? a.Int("rank") : 1));
         }},
        {CommandId::MeasureOrCancel,
         nullptr,
         "画質を計測(&Measure)",
         {{'M', kNone, C::Always, 1}, {'M', kShift, C::Player2, 2}},
         TargetKind::Pair,
         {},
         MeasureOrCancel},
        {CommandId::NextWorst,
         nullptr,
         nullptr,
         {{'W', kNone, C::Always, 1}, {'W', kShift, C::Player2, 2}},
         TargetKind::Pair,
         {},
         [](Session& s, int pair, const A&) { return Refusal(s.nextWorst(pair)); }},
        // What it answers is read by the socket; nothing changes.
        {CommandId::Query,
         "query",
         nullptr,
         {},
         TargetKind::None,
         {},
         [](Session&, int, const A&) { return Done(); }},
        {CommandId::Quit,
         "quit",
         nullptr,
         {},
         TargetKind::None,
         {},
         [](Session& s, int, const A&) {
             // This only emits a signal, so the command returns normally and its answer can still
             // be given.
             s.quit();
             return Done();
         }},
    };
    return commands;
}

// The id is the index: Play is 0, Pause is 1. There is no search and no range check, so a row out
// of place would make this return another command for every id that it shifts.
const Command& CommandOf(CommandId id) {
    return Commands()[static_cast<std::size_t>(id)];
}

const Command* CommandNamed(const std::string& name) {
    // Commands that only keys or menus reach have a null name. They are skipped before the
    // comparison, since a std::string must not be compared with a null pointer.
    for (const Command& command : Commands())
        if (command.name != nullptr && name == command.name)
            return &command;
    return nullptr;
}

// The shift state must match exactly: V alone gives NextView for pair 1, V with kShift gives it
// for pair 2, and V with kCtrl gives nothing. A target of kChosenTarget is handed back unresolved,
// for the caller to replace with the tool bar's choice.
KeyCommand CommandOfKey(uint16_t key, uint8_t shift, const KeyContext& ctx) {
    for (const Command& command : Commands()) {
        for (const CommandKey& k : command.keys) {
            // The first row with this key and shift decides. If its condition does not hold the
            // answer is no command, and later rows are not tried, so one key and shift cannot be
            // shared by two rows with different conditions.
            if (k.key == key && k.shift == shift)
                return Holds(k.condition, ctx) ? KeyCommand{&command, k.target} : KeyCommand{};
        }
    }
    return {};
}

// The reverse of ViewNamed. The value is used as an index unchecked, so it has to be one of the
// four views.
const char* ViewName(CompareView view) {
    return kViewNames[static_cast<int>(view)];
}

// The name must not be null, so a command that only has keys does not belong here. A command of
// TargetKind::None gets no field in front: mode has just "windows", while seek has "target" and
// then "frame".
CommandRule SocketRule(const Command& command) {
    CommandRule rule{command.name, {}};
    if (command.target == TargetKind::Target)
        rule.fields.push_back({.name = "target", .kind = K::Target});
    if (command.target == TargetKind::Window)
        rule.fields.push_back({.name = "window", .kind = K::Window});
    // Pairs are numbered from 1, as in the session's own calls: 1 is windows 0 and 1, 2 is windows
    // 2 and 3.
    if (command.target == TargetKind::Pair)
        rule.fields.push_back({.name = "pair", .kind = K::IntegerOf, .values = {1, 2}});
    // Copied after the target field, so the table's own row is left as it was; view ends up with
    // pair, view, gain and split.
    rule.fields.insert(rule.fields.end(), command.fields.begin(), command.fields.end());
    return rule;
}

} // namespace velarion
