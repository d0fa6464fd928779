#pragma once
// A stats file that a filter of FFmpeg writes with its own printf, kept in
// memory: the numbers as FFmpeg prints them, to the last digit (the frames'
// metadata carry them rounded to floats).

#include <string>

namespace velarion {

class StatsFile {
public:
    StatsFile();
    ~StatsFile();
    StatsFile(const StatsFile&) = delete;
    StatsFile& operator=(const StatsFile&) = delete;

    // The path to give the filter's stats_file option; empty when no file
    // could be made.
    const std::string& path() const { return path_; }
    // Everything written so far (what the filter flushed: all of it once
    // its graph is freed).
    std::string text() const;

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace velarion
