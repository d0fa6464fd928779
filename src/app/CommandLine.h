#pragma once
// The two options a desktop program answers on its own: "--help" and
// "--version", each only as the one argument. Every other command line is a
// list of files, so "./--help" or "--help a.mp4" still open files.

#include <cstdio>

namespace velarion {

enum class CommandLineAnswer { RunProgram, Answered, OutputFailed };

// Prints the usage or the version to `out` when the command line asks for
// one; RunProgram otherwise.
CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv, std::FILE* out);

} // namespace velarion
