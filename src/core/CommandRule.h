#pragma once
// What a control request may hold: the fields of each command and their
// kinds, and the fields of a request that passed them.

#include <map>
#include <string>
#include <utility>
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

} // namespace velarion
