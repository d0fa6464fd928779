#pragma once
// What the test sound server plays (tools/sound-server.sh): a sink of the
// test's own, recorded through its monitor, and the clips' tones in it.

#include <string>
#include <vector>

namespace velarion::test {

inline constexpr double kRecordRate = 48000;

// A null sink of this process on the sound server, the default for every
// player made while it lives (PULSE_SINK), so that tests running at the same
// time do not hear each other.
class PrivateSink {
public:
    PrivateSink();
    ~PrivateSink();
    PrivateSink(const PrivateSink&) = delete;
    PrivateSink& operator=(const PrivateSink&) = delete;

    bool valid() const { return !module_.empty(); }
    // Mono samples (full scale 1.0) of the sink over the next milliseconds;
    // fewer when it cannot be recorded.
    std::vector<float> record(int milliseconds) const;

private:
    std::string name_;
    std::string module_;
};

// Amplitude (full scale 1.0) of a sine of that frequency in the samples.
double toneAmplitude(const std::vector<float>& samples, double frequency);

} // namespace velarion::test
