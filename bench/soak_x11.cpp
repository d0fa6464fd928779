// What the soak (bench/soak.sh) needs of the X server beyond xdotool:
//   velarion_bench_soak_x11 ping WINDOW
//     pings WINDOW every 100 ms with _NET_WM_PING, which its GUI thread answers
//     from its event loop, until SIGTERM; then prints one line
//     "pings N, hangs H, longest MS ms" (a hang: a ping unanswered for over 1 s)
//   velarion_bench_soak_x11 close WINDOW
//     asks WINDOW to close, as its close box does (WM_DELETE_WINDOW)
//   velarion_bench_soak_x11 drop WINDOW X Y PATH...
//     drops the files on WINDOW at the root position X Y through XDND, as a
//     file manager does; exits 0 once the window has finished the drop
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

// A signal handler may set this type without a race, and volatile makes the loops read it afresh
// on each pass.
volatile std::sig_atomic_t gStop = 0;

void OnTerm(int) {
    gStop = 1;
}

// The steady clock keeps intervals right when the wall clock is set. The result is cut to whole
// milliseconds, so a test for more than 1000 first holds at 1001.
long long MillisSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Waits up to `ms` for the next event; false when none came.
bool NextEvent(Display* display, XEvent& event, int ms) {
    const Clock::time_point start = Clock::now();
    // XPending also flushes queued requests and reads what the socket already holds. Polling
    // before it could sleep on events Xlib has buffered.
    while (!XPending(display)) {
        // The time left is worked out anew on each pass, since poll may return early or for data
        // that makes no whole event. With `ms` at 0 the queue is still checked once.
        const long long left = ms - MillisSince(start);
        if (left <= 0 || gStop) {
            return false;
        }
        // Sleeps are capped at 50 ms, so a stop signal that lands just before poll is still
        // noticed soon.
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 50)));
    }
    XNextEvent(display, &event);
    return true;
}

// Format 32 data is passed to Xlib as longs, even where a long has 64 bits, hence the array of
// exactly five.
void SendClientMessage(Display* display, Window to, Atom type, const long (&data)[5]) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) {
        event.xclient.data.l[i] = data[i];
    }
    // With an empty event mask the server delivers the event to the client that created the
    // window. XSendEvent only queues the request, so the flush is what gets it out before the
    // caller starts timing or waiting.
    XSendEvent(display, to, False, NoEventMask, &event);
    XFlush(display);
}

// A window that goes away mid-run is the script's business, not a reason to end.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Keeps a single ping in flight: send, wait for its own reply, pause, repeat. A signal only sets
// gStop, so the loops unwind and the summary is still printed.
int Ping(Display* display, Window window) {
    // Xlib's default handler ends the process on a protocol error such as BadWindow, which would
    // lose the counts.
    XSetErrorHandler(IgnoreErrors);
    std::signal(SIGTERM, OnTerm);
    std::signal(SIGINT, OnTerm);
    const Window root = DefaultRootWindow(display);
    // Qt answers to the root with StructureNotify and SubstructureRedirect.
    XSelectInput(display, root, StructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    long pings = 0;
    long hangs = 0;
    long long longest = 0;
    long serial = 0;
    while (!gStop) {
        ++serial;
        // The serial takes the time stamp's place in the message. The reply carries the same data
        // back, which ties it to this ping.
        SendClientMessage(display, window, protocols,
                          {static_cast<long>(ping), serial, static_cast<long>(window), 0, 0});
        const Clock::time_point sent = Clock::now();
        bool hung = false;
        for (;;) {
            XEvent event;
            // Waking at least every 100 ms lets a hang be counted while the reply is still
            // outstanding.
            const bool got = NextEvent(display, event, 100);
            if (gStop) {
                break;
            }
            // Tested before the reply is matched, so an answer arriving after 1200 ms still counts
            // as a hang. The flag limits each ping to one: a 3500 ms wait adds 1 to hangs, and
            // 3500 becomes a candidate for longest.
            if (!hung && MillisSince(sent) > 1000) {
                hung = true;
                ++hangs;
            }
            if (got && event.type == ClientMessage && event.xclient.message_type == protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                event.xclient.data.l[1] == serial) {
                break;
            }
        }
        if (gStop) {
            break;
        }
        ++pings;
        longest = std::max(longest, MillisSince(sent));
        // The pause starts at the reply, so a slow answer is not followed by a burst of pings.
        // Events arriving meanwhile are read and discarded, which keeps the queue from growing.
        const Clock::time_point pause = Clock::now();
        while (!gStop && MillisSince(pause) < 100) {
            XEvent event;
            NextEvent(display, event, static_cast<int>(100 - MillisSince(pause)));
        }
    }
    std::printf("pings %ld, hangs %ld, longest %lld ms\n", pings, hangs, longest);
    return 0;
}

std::string UriList(int count, char** paths) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        list += "file://";
        for (const char* p = paths[i]; *p; ++p) {
            // isalnum is undefined for negative values, which bytes of UTF-8 names would be where
            // char is signed.
            const unsigned char c = static_cast<unsigned char>(*p);
            if (std::isalnum(c) || std::strchr("/-._~", c)) {
                list += static_cast<char>(c);
            } else {
                // Room for the percent sign, two hex digits and the terminating null.
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", c);
                list += escaped;
            }
        }
        list += "\r\n";
    }
    return list;
}

// A server time stamp, from a property change on our own window.
Time ServerTime(Display* display, Window window) {
    XSelectInput(display, window, PropertyChangeMask);
    const Atom stamp = XInternAtom(display, "VELARION_SOAK_STAMP", False);
    // Writing no data still raises a PropertyNotify, and that event carries the server's time.
    XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    while (NextEvent(display, event, 2000)) {
        if (event.type == PropertyNotify && event.xproperty.atom == stamp) {
            return event.xproperty.time;
        }
    }
    // Reached when 2 s pass without an event.
    return CurrentTime;
}

// Plays the source side of XDND: own the selection, announce the type and position, drop once the
// target accepts, and serve the data when asked. The 5 s limit restarts with each event. The
// caller's XCloseDisplay destroys the source window on every path.
int Drop(Display* display, Window target, int x, int y, int count, char** paths) {
    const Window root = DefaultRootWindow(display);
    const Window source = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    const Time time = ServerTime(display, source);
    auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    const Atom selection = atom("XdndSelection");
    const Atom uriList = atom("text/uri-list");
    const Atom targets = atom("TARGETS");
    // Ownership comes before XdndEnter, because the target may ask for the data as soon as it
    // knows of the drag.
    XSetSelectionOwner(display, selection, source, time);
    const std::string data = UriList(count, paths);
    const long from = static_cast<long>(source);
    // The top byte holds the protocol version, 5. The low bit stays clear, which says that the
    // types offered are all in the last three slots.
    SendClientMessage(display, target, atom("XdndEnter"),
                      {from, 5L << 24, static_cast<long>(uriList), 0, 0});
    // The root position is packed into one long, x in the high 16 bits: 300, 200 gives 19661000.
    SendClientMessage(display, target, atom("XdndPosition"),
                      {from, 0, (static_cast<long>(x) << 16) | y, static_cast<long>(time),
                       static_cast<long>(atom("XdndActionCopy"))});
    bool dropped = false;
    for (;;) {
        XEvent event;
        if (!NextEvent(display, event, 5000)) {
            std::fprintf(stderr, "drop: the window did not answer\n");
            return 1;
        }
        if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
            // A target may send more than one status; answering a later one would drop twice.
            if (dropped) {
                continue;
            }
            // Bit 0 tells whether the target would accept the drop here. On refusal XdndLeave ends
            // the drag, so the target isn't left waiting.
            if ((event.xclient.data.l[1] & 1) == 0) {
                SendClientMessage(display, target, atom("XdndLeave"), {from, 0, 0, 0, 0});
                std::fprintf(stderr, "drop: refused\n");
                return 1;
            }
            SendClientMessage(display, target, atom("XdndDrop"),
                              {from, 0, static_cast<long>(time), 0, 0});
            dropped = true;
        } else if (event.type == ClientMessage &&
                   event.xclient.message_type == atom("XdndFinished")) {
            // Returning only now keeps the source window and its selection alive while the target
            // may still fetch data.
            return 0;
        } else if (event.type == SelectionRequest) {
            // Requests are served before the drop as well as after it, since a target may inspect
            // the data while deciding.
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = request.property;
            if (request.target == uriList) {
                // The property is written before the notify goes out, because the requestor reads
                // it on receiving that event.
                XChangeProperty(display, request.requestor, request.property, uriList, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
            } else if (request.target == targets) {
                // TARGETS asks which formats can be had. The length passed below counts atoms, not
                // bytes.
                const Atom offered[] = {targets, uriList};
                XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(offered),
                                2);
            } else {
                // A property of None tells the requestor that the conversion was refused.
                reply.xselection.property = None;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // With fewer than two arguments the mode stays empty and fails the check below, so argv[2] is
    // never read when absent.
    const std::string mode = argc > 2 ? argv[1] : "";
    if (((mode != "ping" && mode != "close") || argc != 3) && (mode != "drop" || argc < 6)) {
        std::fprintf(stderr, "usage: velarion_bench_soak_x11 ping|close WINDOW\n"
                             "       velarion_bench_soak_x11 drop WINDOW X Y PATH...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "velarion_bench_soak_x11: no X display\n");
        return 1;
    }
    // Base 0 takes decimal as well as 0x-prefixed hex: 0x1400007 and 20971527 name the same
    // window.
    const Window window = std::strtoul(argv[2], nullptr, 0);
    int rc = 0;
    if (mode == "ping") {
        rc = Ping(display, window);
    } else if (mode == "close") {
        const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        const Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
        SendClientMessage(display, window, protocols,
                          {static_cast<long>(close), CurrentTime, 0, 0, 0});
    } else {
        // Paths start at argv[5]: with two of them argc is 7 and the count 2.
        rc = Drop(display, window, std::atoi(argv[3]), std::atoi(argv[4]), argc - 5, argv + 5);
    }
    XCloseDisplay(display);
    return rc;
}
