#pragma once
// The control socket's requests: one JSON object a line, checked against the
// rules of the command it names, and the replies, one JSON object a line.

#include <QByteArray>
#include <QJsonObject>

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace velarion {

enum class FieldKind {
    Window,    // 1 to 4 as the tool bar numbers them; read as 0 to 3
    Target,    // a window, or "all" (read as kAllWindows)
    Integer,   // a whole number from min to max
    IntegerOf, // one of the numbers in values
    Text,      // a string that is not empty
    TextOf,    // one of the strings in texts
};

struct FieldRule {
    std::string name;
    FieldKind kind;
    bool optional = false;
    int min = 0;
    int max = 0;
    std::vector<int> values{};
    std::vector<std::string> texts{};
};

struct CommandRule {
    std::string name;
    std::vector<FieldRule> fields;
};

// The fields of a request that passed its rules, as their kinds read them.
class ControlArguments {
public:
    using Value = std::variant<int, std::string>;

    void Set(const std::string& name, Value value) { values_[name] = std::move(value); }
    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    int Int(const std::string& name) const { return std::get<int>(values_.at(name)); }
    const std::string& Text(const std::string& name) const {
        return std::get<std::string>(values_.at(name));
    }

private:
    std::map<std::string, Value> values_;
};

struct ControlRequest {
    int command = -1; // index into the rules; -1 when error says why not
    ControlArguments arguments;
    std::string error;
};

// One line without its newline.
ControlRequest ParseRequest(const QByteArray& line, const std::vector<CommandRule>& rules);

// Reply lines, each ending in a newline.
QByteArray OkReply(const QJsonObject& result = {});
QByteArray ErrorReply(const std::string& message);

} // namespace velarion
