#pragma once
// The control socket's commands: each checked against its rules, then run on
// the main thread through the handlers that the menus and keys call, and
// answered once it has been carried out.

#include "ControlRequest.h"
#include "ControlServer.h"
#include "TMediaPlayer2.h"
#include "WindowState.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velarion {

class TfrmMain;

class ControlDispatcher {
public:
    ControlDispatcher(TfrmMain& form, ControlServer& server);

    // The rules of every command, in the table's order.
    static const std::vector<CommandRule>& Rules();

    // What a command answers: an error, or the reply's fields.
    struct Answer {
        std::string error;
        QJsonObject result;
    };
    // A command is carried out once until holds (at once when it is empty);
    // then answer gives the reply.
    struct Outcome {
        std::function<bool()> until;
        std::function<Answer()> answer;
    };
    using Handler = Outcome (ControlDispatcher::*)(const ControlArguments&);
    struct Command {
        CommandRule rule;
        Handler handler;
    };

private:
    static const std::vector<Command>& Commands();

    void Dispatch(ControlServer::ClientId client, const QByteArray& line);
    void Finish(ControlServer::ClientId client, const Answer& answer);
    // Answers what is due and what has run out of time.
    void Check();
    // A paint of any player checks the replies that wait, once the window's
    // paint pass is over: never inside a paint, which the next command of
    // the client might change (a mode switch frees players).
    void WatchPaints();
    void CheckAfterPaint();

    Outcome Open(const ControlArguments& arguments);
    Outcome Close(const ControlArguments& arguments);
    Outcome Play(const ControlArguments& arguments);
    Outcome Pause(const ControlArguments& arguments);
    Outcome Stop(const ControlArguments& arguments);
    Outcome Step(const ControlArguments& arguments);
    Outcome Seek(const ControlArguments& arguments);
    Outcome Select(const ControlArguments& arguments);
    Outcome Delay(const ControlArguments& arguments);
    Outcome Mode(const ControlArguments& arguments);
    Outcome View(const ControlArguments& arguments);
    Outcome Snapshot(const ControlArguments& arguments);
    Outcome Query(const ControlArguments& arguments);
    Outcome Quit(const ControlArguments& arguments);

    // Empty when every window the target names is there; else why not.
    std::string Missing(int target) const;
    // The open windows a target names.
    std::vector<int> TargetWindows(int target) const;
    // Whether each window's picture on the screen is the frame at its
    // position; asks for a paint where only that is missing.
    bool FramesOnScreen(const std::vector<int>& windows);
    // Whether the window's last paint showed the frame; if not, asks for one.
    bool PaintedOrAsked(int w, std::int64_t frame);

    struct Pending {
        ControlServer::ClientId client;
        std::string command;
        Outcome outcome;
        QDeadlineTimer deadline;
    };

    TfrmMain& form_;
    ControlServer& server_;
    std::vector<Pending> pending_;
    QPointer<TMediaPlayer2> watched_[kWindowCount];
    bool checkQueued_ = false;
    // What no paint announces (a play state, an open, a window that went)
    // and the time limit are checked every 10 ms.
    QTimer poll_;
};

} // namespace velarion
