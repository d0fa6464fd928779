/*
 * Loads a null sink with pactl, records its monitor with parec and measures single tones in the
 * samples. The constructor points PULSE_SINK at the new sink, so players must be made after it to
 * be heard there. When loading fails the object stays invalid, and record then returns no samples,
 * for which toneAmplitude gives 0.
 */
#include "ToneLevels.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace velarion::test {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

PrivateSink::PrivateSink()
    : name_("velarion_" + std::to_string(QCoreApplication::applicationPid())) {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                 QStringLiteral("sink_name=") + text(name_), QStringLiteral("rate=48000")});
    // Leaving here keeps module_ empty, which is what valid() tests, and PULSE_SINK untouched.
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return;
    // pactl prints the index of the loaded module, which the destructor needs to unload it.
    module_ = pactl.readAllStandardOutput().trimmed().toStdString();
    setenv("PULSE_SINK", name_.c_str(), 1);
}

PrivateSink::~PrivateSink() {
    if (!valid())
        return;
    unsetenv("PULSE_SINK");
    QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), text(module_)});
}

std::vector<float> PrivateSink::record(int milliseconds) const {
    if (!valid())
        return {};
    QProcess parec;
    parec.start(QStringLiteral("parec"),
                {QStringLiteral("--device=") + text(name_) + QStringLiteral(".monitor"),
                 QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                 QStringLiteral("--rate=%1").arg(static_cast<int>(kRecordRate)),
                 QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    if (!parec.waitForStarted(5000))
        return {};
    // As many samples as the span holds, however late the recorder starts.
    const qsizetype wanted = static_cast<qsizetype>(kRecordRate * milliseconds / 1000) * 2;
    // For 500 ms, wanted is 48000 bytes: 24000 samples of two bytes each.
    QByteArray raw;
    // The extra 20 seconds allow for a slow recorder; the loop ends early once enough bytes are in
    // or parec stops delivering.
    QDeadlineTimer deadline(milliseconds + 20000);
    while (raw.size() < wanted && !deadline.hasExpired() &&
           parec.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        raw += parec.readAllStandardOutput();
    parec.terminate();
    parec.waitForFinished(5000);
    // The last read may overshoot the span; a shorter recording stays as it is.
    raw.truncate(wanted);
    std::vector<float> samples(static_cast<std::size_t>(raw.size()) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t value;
        std::memcpy(&value, raw.constData() + 2 * i, 2);
        samples[i] = static_cast<float>(value) / 32768.0f;
    }
    return samples;
}

// The correlation with a sine and a cosine of the frequency: twice the
// magnitude over the count is the amplitude of a tone at that frequency.
double toneAmplitude(const std::vector<float>& samples, double frequency) {
    if (samples.empty())
        return 0;
    // Phase advance per sample: at 1000 Hz one cycle takes 48 samples.
    const double step = 2 * std::numbers::pi * frequency / kRecordRate;
    double re = 0;
    double im = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        re += samples[i] * std::cos(step * static_cast<double>(i));
        im += samples[i] * std::sin(step * static_cast<double>(i));
    }
    // Joining both sums makes the result independent of the tone's phase. A tone of amplitude 0.5
    // over 48000 samples gives a magnitude near 12000, and 2 * 12000 / 48000 = 0.5.
    return 2 * std::hypot(re, im) / static_cast<double>(samples.size());
}

} // namespace velarion::test
