/*
 * Answers a command line that holds nothing but a request for the usage or version text, and tells
 * the caller whether to start the program, finish, or report that the text could not be written.
 */
#include "CommandLine.h"

#include <cstring>

namespace velarion {

namespace {

constexpr const char* kUsage =
    "Usage: velarion [FILE]...\n"
    "       velarion --help | --version\n"
    "\n"
    "Plays two videos side by side (four in four-window mode) and drives them\n"
    "together, frame by frame. Each FILE, a video, a sound file or a list file\n"
    "(.m3u, .m3u8, .lst), goes to the first window that has nothing open.\n"
    "Every argument is a file name, whatever it looks like; only --help and\n"
    "--version alone are options.\n"
    "\n"
    "Environment:\n"
    "  VELARION_HWDEC=no    decode in software only\n"
    "  VELARION_AO=NAME     audio output of libmpv (e.g. pulse, alsa, null)\n"
    "  VELARION_PICTURE_CACHE_MIB=N\n"
    "                       MiB of pictures each window keeps for frame steps\n"
    "                       (default 256, 0: none)\n"
    "  VELARION_IPC=PATH    listen on a control socket there (see velarionctl(1))\n"
    "  VELARION_STATE_DUMP=FILE\n"
    "                       for tests: the window's state, written as it closes\n"
    "  QT_LOGGING_RULES     e.g. \"velarion.*.debug=true\" for all of libmpv's messages\n"
    "\n"
    "See velarion(1).\n";

} // namespace

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv, std::FILE* out) {
    // argc counts the program name, so 2 means one argument; the test also keeps argv[1] from
    // being read when there is none.
    if (argc != 2) {
        return CommandLineAnswer::RunProgram;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, out);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        // VELARION_VERSION has to be a string literal macro, as it is joined to its neighbours at
        // compile time.
        std::fputs("velarion " VELARION_VERSION "\n", out);
    } else {
        return CommandLineAnswer::RunProgram;
    }
    // fputs may only fill the buffer, so a full disk can first show at the flush; ferror also
    // catches an error an earlier write left behind.
    return std::fflush(out) == 0 && !std::ferror(out) ? CommandLineAnswer::Answered
                                                      : CommandLineAnswer::OutputFailed;
}

} // namespace velarion
