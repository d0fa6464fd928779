/*
 * Turns one line of JSON into a command with checked arguments, and results into one-line JSON
 * replies. ParseRequest goes from the whole to the detail: syntax, repeated keys, the command's
 * name, unknown fields, then each field of the command's rule through ReadField. ReadField both
 * checks a value and stores it, and its text on failure becomes the end of the error message. The
 * first failure ends the parse, so a request reports one error at a time.
 */
#include "ControlRequest.h"

#include "WindowState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace velarion {

namespace {

// A JSON number that is a whole number an int holds.
bool WholeNumber(const QJsonValue& value, int& out) {
    // Strings such as "3" are refused; 3.0 passes as 3, and 3.5 fails below.
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // The range is checked before the cast, because casting a double that an int cannot hold is
    // undefined.
    if (d != std::trunc(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(d);
    return true;
}

std::string Quoted(const std::string& text) {
    return '"' + text + '"';
}

// Joins the values for a message: 1, 2 and 4 become "1, 2 or 4".
std::string Listed(const std::vector<int>& values) {
    std::string list;
    for (std::size_t i = 0; i < values.size(); ++i)
        list += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + std::to_string(values[i]);
    return list;
}

std::string Listed(const std::vector<std::string>& texts) {
    std::string list;
    for (std::size_t i = 0; i < texts.size(); ++i)
        list += (i == 0 ? "" : i + 1 == texts.size() ? " or " : ", ") + Quoted(texts[i]);
    return list;
}

// Empty when the value fits the rule; else what it must be.
std::string ReadField(const FieldRule& rule, const QJsonValue& value, ControlArguments& out) {
    int number = 0;
    switch (rule.kind) {
    case FieldKind::Window:
        if (WholeNumber(value, number) && number >= 1 && number <= kWindowCount) {
            // Requests count windows from 1, the program from 0: window 3 is stored as 2.
            out.Set(rule.name, number - 1);
            return {};
        }
        // The bound is spelled out in the text, so it must follow kWindowCount; the same goes for
        // the text of Target.
        return "a window from 1 to 4";
    case FieldKind::Target:
        if (value.isString() && value.toString() == QLatin1String("all")) {
            // Stored under the same name as a single window, so the reader of the arguments must
            // test for kAllWindows before using the number as an index.
            out.Set(rule.name, kAllWindows);
            return {};
        }
        if (WholeNumber(value, number) && number >= 1 && number <= kWindowCount) {
            out.Set(rule.name, number - 1);
            return {};
        }
        return "a window from 1 to 4 or \"all\"";
    case FieldKind::Integer:
        if (WholeNumber(value, number) && number >= rule.min && number <= rule.max) {
            out.Set(rule.name, number);
            return {};
        }
        return "a whole number from " + std::to_string(rule.min) + " to " +
               std::to_string(rule.max);
    case FieldKind::IntegerOf:
        if (WholeNumber(value, number) &&
            std::find(rule.values.begin(), rule.values.end(), number) != rule.values.end()) {
            out.Set(rule.name, number);
            return {};
        }
        return Listed(rule.values);
    case FieldKind::Text:
        if (value.isString() && !value.toString().isEmpty()) {
            out.Set(rule.name, value.toString().toStdString());
            return {};
        }
        return "a string that is not empty";
    case FieldKind::TextOf:
        if (value.isString()) {
            const std::string text = value.toString().toStdString();
            if (std::find(rule.texts.begin(), rule.texts.end(), text) != rule.texts.end()) {
                out.Set(rule.name, text);
                return {};
            }
        }
        return Listed(rule.texts);
    }
    // Reached only when the kind matches no case; as the text is not empty, the value is refused.
    return "valid";
}

// QJsonDocument keeps the last of a key given twice: the first key of the
// top-level object that comes again, read from the text, which is known to be
// valid JSON; none when each comes once.
std::optional<QString> RepeatedKey(const QByteArray& text) {
    QSet<QString> keys;
    // 1 means directly inside the top-level object. In {"a":{"a":1},"a":2} the inner "a" is at
    // depth 2 and passed over, and the last one is reported.
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"') {
            const qsizetype start = i;
            // Skips the whole string, so brackets inside it do not change the depth. The character
            // after a backslash is stepped over, so an escaped quote does not end the string.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            qsizetype after = i + 1;
            while (after < text.size() && QByteArrayView(" \t\r\n").contains(text[after]))
                ++after;
            // Only a colon after the string makes it a key; otherwise it is a value.
            if (depth != 1 || after >= text.size() || text[after] != ':')
                continue;
            // Decoded, so that an escape does not hide a key.
            const QByteArray literal = '[' + text.mid(start, i + 1 - start) + ']';
            const QString key = QJsonDocument::fromJson(literal).array().at(0).toString();
            if (keys.contains(key))
                return key;
            keys.insert(key);
        }
    }
    return std::nullopt;
}

// Sets only the error; the command and arguments keep their defaults.
ControlRequest Failed(std::string message) {
    ControlRequest request;
    request.error = std::move(message);
    return request;
}

} // namespace

ControlRequest ParseRequest(const QByteArray& line, const std::vector<CommandRule>& rules) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Failed("not JSON: " + parseError.errorString().toStdString() + " at character " +
                      std::to_string(parseError.offset + 1));
    if (!document.isObject())
        return Failed("a request is one JSON object");
    // Has to come after the syntax check, since the scan relies on valid JSON, and before the
    // object is used, which no longer shows the repetition.
    if (const std::optional<QString> key = RepeatedKey(line))
        return Failed(Quoted(key->toStdString()) + " is given twice; each key comes once");
    const QJsonObject object = document.object();
    const QJsonValue name = object.value(QLatin1String("command"));
    if (!name.isString())
        return Failed("\"command\" must be a string naming the command");
    const std::string command = name.toString().toStdString();
    const auto rule = std::find_if(rules.begin(), rules.end(),
                                   [&](const CommandRule& r) { return r.name == command; });
    if (rule == rules.end())
        return Failed("unknown command " + Quoted(command));

    ControlRequest request;
    // Done before the fields are read, so a misspelt field is reported as unknown and not as
    // missing.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = it.key().toStdString();
        const bool known =
            key == "command" || std::any_of(rule->fields.begin(), rule->fields.end(),
                                            [&](const FieldRule& f) { return f.name == key; });
        if (!known)
            return Failed(command + ": unknown field " + Quoted(key));
    }
    for (const FieldRule& field : rule->fields) {
        const QJsonValue value = object.value(QString::fromStdString(field.name));
        // An absent optional field is simply not set in the arguments. A JSON null is not
        // undefined, so it goes to ReadField and is refused.
        if (value.isUndefined()) {
            if (field.optional)
                continue;
            return Failed(command + ": " + Quoted(field.name) + " is missing");
        }
        const std::string wanted = ReadField(field, value, request.arguments);
        if (!wanted.empty())
            return Failed(command + ": " + Quoted(field.name) + " must be " + wanted);
    }
    // The command is its position in rules, so whoever acts on it must use the same list in the
    // same order.
    request.command = static_cast<int>(rule - rules.begin());
    return request;
}

QByteArray OkReply(const QJsonObject& result) {
    QJsonObject reply = result;
    // Inserted last, so it replaces an "ok" that the result may already hold.
    reply.insert(QLatin1String("ok"), true);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray ErrorReply(const std::string& message) {
    const QJsonObject reply{{QLatin1String("ok"), false},
                            {QLatin1String("error"), QString::fromStdString(message)}};
    // Compact JSON has no line breaks and escapes those within strings, so the newline added here
    // is the only one and ends the reply.
    return QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace velarion
