#pragma once
// Asynchronous requests to one libmpv handle, with few of them unanswered at
// a time. libmpv keeps a slot of its event queue for every reply it owes; a
// full queue refuses requests and drops events (the start of a file among
// them), which would leave an open waiting forever. Beyond the limit a
// request waits here, and a newer one of the same kind (a load, a seek, a
// property) replaces it: a burst of opens loads only the last file.
// Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct mpv_handle;

namespace velarion {

class MpvRequests {
public:
    // refused runs for a request that libmpv turns down for good, with its
    // userdata and error, in place of the reply that will not come.
    MpvRequests(mpv_handle* mpv, std::function<void(std::uint64_t userdata, int error)> refused);

    // A waiting command of the same kind is dropped for this one.
    void command(std::vector<std::string> args, std::uint64_t userdata, std::string kind);
    void getProperty(const char* name, int format, std::uint64_t userdata);
    // A waiting value of the same property is dropped for this one.
    void setFlag(const char* name, bool value);
    void setDouble(const char* name, double value);

    // A reply has come in from the event queue.
    void replied();
    // Sends what waits, while the limit and libmpv let it; call it once the
    // event queue has been emptied.
    void flush();

private:
    struct Request {
        enum class Type { Command, Get, SetFlag, SetDouble } type;
        std::vector<std::string> args; // the command, or the property's name
        std::string kind;              // empty: never replaced
        std::uint64_t userdata = 0;
        int format = 0;
        double value = 0;
    };

    void send(Request request);
    int submit(const Request& request);

    mpv_handle* mpv_;
    std::function<void(std::uint64_t, int)> refused_;
    std::deque<Request> waiting_;
    int unanswered_ = 0;
};

} // namespace velarion
