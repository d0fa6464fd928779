#pragma once
// The control socket's commands: each checked against its rules, then run on
// the main thread as the session's intents, and answered once the session
// says it has been carried out.

#include "Commands.h"
#include "ControlRequest.h"
#include "ControlServer.h"
#include "Session.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QTimer>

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
    // then answer gives the reply. until is asked again at each change the
    // session announces. For a command of the table the handler only says
    // when and what to answer, before the command's row is run.
    struct Outcome {
        std::function<bool()> until;
        std::function<Answer()> answer;
        // Waits as long as it takes: what it waits for always ends (a
        // measurement ends whole, cut short or cancelled).
        bool unlimited = false;
    };
    using Handler = Outcome (ControlDispatcher::*)(const ControlArguments&);
    struct Route {
        CommandRule rule;
        Handler handler;
        const Command* command; // its row in the table, if it has one
    };

private:
    static const std::vector<Route>& Routes();

    void Dispatch(ControlServer::ClientId client, const QByteArray& line);
    void Finish(ControlServer::ClientId client, const Answer& answer);
    // Answers what is due and what has run out of time.
    void Check();
    // What the session announces checks the replies that wait, once the
    // event that announced it is over: never inside a paint or a player's
    // report, which the next command of the client might change (a mode
    // switch frees players).
    void CheckSoon();
    // The time limit of the earliest reply that waits, and a retry soon
    // where a reply waits on what nothing announces.
    void ArmTimers();

    Outcome Open(const ControlArguments& arguments);
    Outcome Close(const ControlArguments& arguments);
    Outcome Play(const ControlArguments& arguments);
    Outcome Pause(const ControlArguments& arguments);
    // Answered once the target's frames are on the screen.
    Outcome FrameShown(const ControlArguments& arguments);
    // Answered at once: what the row changes is in place when it returns.
    Outcome Changed(const ControlArguments& arguments);
    // Refused outside the window, as the menus are.
    Outcome Mode(const ControlArguments& arguments);
    Outcome Snapshot(const ControlArguments& arguments);
    Outcome Query(const ControlArguments& arguments);
    // Answered once the pair's measurement has ended, with what it found.
    Outcome Measure(const ControlArguments& arguments);
    Outcome Metrics(const ControlArguments& arguments);
    // Answered once the pair's frames are on the screen.
    Outcome PairShown(const ControlArguments& arguments);

    // Whether each window's picture on the screen is the frame at its
    // position; asks for a paint where only that is missing.
    bool FramesOnScreen(const std::vector<int>& windows);

    struct Pending {
        ControlServer::ClientId client;
        std::string command;
        Outcome outcome;
        QDeadlineTimer deadline;
    };

    Session& session_;
    ControlServer& server_;
    std::vector<Pending> pending_;
    bool checkQueued_ = false;
    QTimer deadline_;
    // A seek lands where its picture went up already (a frame from the step
    // cache) without a new picture, and a snapshot waits for libmpv to land
    // there: nothing announces either, so the reply waiting on it is
    // checked again after a few milliseconds.
    QTimer retry_;
    bool unannounced_ = false;
};

} // namespace velarion
