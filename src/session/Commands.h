#pragma once
// The commands: a row each with what every input needs to reach it (the
// menu item's caption, the keys, the socket's name and fields) and the
// session call that carries it out, so that a menu item, its key and the
// socket cannot drift apart.

#include "CommandRule.h"
#include "CompareView.h"
#include "KeyTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velarion {

class Session;

enum class CommandId {
    Play,
    Pause,
    PlayOrPause,
    Stop,
    FrameBack,
    FrameForward,
    Rewind,
    FastForward,
    Step,
    Seek,
    Select,
    RepeatNone,
    RepeatSingle,
    RepeatAll,
    RepeatRandom,
    Mode,
    View,
    NextView,
    NextGain,
    SoundSource,
    Close,
    Delay,
    FullScreen,
    FullScreenToggle,
    FrameRate,
    Zoom,
    ZoomIn,
    ZoomOut,
    Snapshot,
    Measure,
    Metrics,
    Worst,
    MeasureOrCancel,
    NextWorst,
    Query,
    Quit,
};

// What a command acts on, before its own fields: nothing, a target (a
// window or kAllWindows), a pair of windows (1 or 2), or one window.
enum class TargetKind { None, Target, Pair, Window };

// A key of a command; its target (or pair) is the one the key names, or the
// one the tool bar has chosen.
constexpr int kChosenTarget = -1;
struct CommandKey {
    uint16_t key;
    uint8_t shift;
    KeyCondition condition;
    int target = kChosenTarget;
};

struct Command {
    CommandId id;
    const char* name;    // the socket's; nullptr where the socket has none
    const char* caption; // the menu items'; nullptr where no menu has it
    std::vector<CommandKey> keys;
    TargetKind target;
    std::vector<FieldRule> fields; // the socket's, after the target
    // "" when done, else why not. The arguments are the socket's fields.
    std::string (*run)(Session& session, int target, const ControlArguments& arguments);
};

// In the order of CommandId.
const std::vector<Command>& Commands();
const Command& CommandOf(CommandId id);
// nullptr where the socket has no such command.
const Command* CommandNamed(const std::string& name);

// The command a key gives in this context and its target; command nullptr
// for none.
struct KeyCommand {
    const Command* command = nullptr;
    int target = kChosenTarget;
};
KeyCommand CommandOfKey(uint16_t key, uint8_t shift, const KeyContext& ctx);

// The socket's name of a compare view.
const char* ViewName(CompareView view);

// The socket's rule of a command with a name: the target first, then its fields.
CommandRule SocketRule(const Command& command);

} // namespace velarion
