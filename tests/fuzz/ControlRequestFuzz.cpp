// A control request line of any bytes against a small table of commands.
// What is accepted reads the same once written out again by Qt, and is
// refused once a key of it comes a second time.
#include "ControlRequest.h"
#include "FuzzCheck.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <vector>

namespace {

using namespace velarion;

const std::vector<CommandRule>& Rules() {
    static const std::vector<CommandRule> rules = {
        {"seek",
         {{.name = "target", .kind = FieldKind::Target},
          {.name = "frame", .kind = FieldKind::Integer, .max = 1000}}},
        {"open",
         {{.name = "window", .kind = FieldKind::Window},
          {.name = "path", .kind = FieldKind::Text}}},
        {"view",
         {{.name = "view", .kind = FieldKind::TextOf, .texts = {"normal", "split"}},
          {.name = "gain", .kind = FieldKind::IntegerOf, .optional = true, .values = {1, 2}}}},
        {"query", {}},
    };
    return rules;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ControlRequest request = ParseRequest(line, Rules());
    FUZZ_CHECK((request.command >= 0) == request.error.empty());
    if (request.command < 0)
        return 0;

    const QByteArray compact =
        QJsonDocument::fromJson(line).toJson(QJsonDocument::Compact).trimmed();
    const ControlRequest again = ParseRequest(compact, Rules());
    FUZZ_CHECK(again.command == request.command);

    // compact is one object ending in '}': "command" once more before it.
    QByteArray twice = compact;
    twice.insert(twice.size() - 1, R"(,"command":"query")");
    const ControlRequest refused = ParseRequest(twice, Rules());
    FUZZ_CHECK(refused.command < 0);
    FUZZ_CHECK(refused.error == "\"command\" is given twice; each key comes once");
    return 0;
}
