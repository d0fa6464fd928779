// The control socket's requests checked against the program's command table,
// and the field kinds that only its rules use.

#include "ControlRequest.h"
#include "ControlDispatcher.h"
#include "WindowState.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <string>

namespace velarion {
namespace {

// Requests go through ParseRequest together with a table of command rules, and the tests look at
// what comes back: either an index into that table with its arguments, or -1 and an error text.
// Refusals and accepted requests are checked against the program's own table, so changing a name,
// range or message there means changing the cases here too. Optional fields and lists of choices
// are checked against a small table built in the test. The replies that go the other way are
// parsed back, to show that they keep to one line.
struct Refusal {
    const char* line;
    const char* error;
};

TEST(ControlRequestTest, RefusesWhatTheTableDoesNotAllowAndSaysWhy) {
    const Refusal cases[] = {
        {"{bad", "not JSON: "},
        {"", "not JSON: "},
        {"[1, 2]", "a request is one JSON object"},
        {"{}", "\"command\" must be a string naming the command"},
        {R"({"command": 3})", "\"command\" must be a string naming the command"},
        {R"({"command": "rewind"})", "unknown command \"rewind\""},
        {R"({"command": "SEEK", "target": 1, "frame": 1})", "unknown command \"SEEK\""},
        {R"({"command": "seek", "target": 1})", "seek: \"frame\" is missing"},
        {R"({"command": "seek", "target": 1, "frame": 1, "speed": 2})",
         "seek: unknown field \"speed\""},
        {R"({"command": "seek", "target": 0, "frame": 1})",
         "seek: \"target\" must be a window from 1 to 4 or \"all\""},
        {R"({"command": "seek", "target": 5, "frame": 1})",
         "seek: \"target\" must be a window from 1 to 4 or \"all\""},
        {R"({"command": "seek", "target": "2", "frame": 1})",
         "seek: \"target\" must be a window from 1 to 4 or \"all\""},
        {R"({"command": "play", "target": "ALL"})",
         "play: \"target\" must be a window from 1 to 4 or \"all\""},
        {R"({"command": "seek", "target": 1, "frame": -1})",
         "seek: \"frame\" must be a whole number from 0 to 2147483647"},
        {R"({"command": "seek", "target": 1, "frame": 1.5})",
         "seek: \"frame\" must be a whole number from 0 to 2147483647"},
        {R"({"command": "seek", "target": 1, "frame": 1e10})",
         "seek: \"frame\" must be a whole number from 0 to 2147483647"},
        {R"({"command": "seek", "target": 1, "frame": "12"})",
         "seek: \"frame\" must be a whole number from 0 to 2147483647"},
        {R"({"command": "step", "target": "all", "count": 10001})",
         "step: \"count\" must be a whole number from -10000 to 10000"},
        {R"({"command": "close", "window": "all"})",
         "close: \"window\" must be a window from 1 to 4"},
        {R"({"command": "close", "window": 2.0000001})",
         "close: \"window\" must be a window from 1 to 4"},
        {R"({"command": "open", "window": 1, "path": ""})",
         "open: \"path\" must be a string that is not empty"},
        {R"({"command": "open", "window": 1, "path": ["a.mp4"]})",
         "open: \"path\" must be a string that is not empty"},
        {R"({"command": "delay", "window": 1, "frames": 1001})",
         "delay: \"frames\" must be a whole number from 0 to 1000"},
        {R"({"command": "mode", "windows": 3})", "mode: \"windows\" must be 2 or 4"},
        {R"({"command": "mode", "windows": true})", "mode: \"windows\" must be 2 or 4"},
        {R"({"command": "query", "window": 1})", "query: unknown field \"window\""},
        {R"({"command": "view", "pair": 3, "view": "split"})", "view: \"pair\" must be 1 or 2"},
        {R"({"command": "view", "pair": 1, "view": "wipe"})", "view: \"view\" must be "},
        {R"({"command": "view", "pair": 1, "view": "difference", "gain": 3})",
         "view: \"gain\" must be "},
        {R"({"command": "view", "pair": 1, "view": "split", "split": 101})",
         "view: \"split\" must be a whole number from 0 to 100"},
        {R"({"command": "snapshot", "folder": ""})",
         "snapshot: \"folder\" must be a string that is not empty"},
        // A key given twice is refused however it is written, never taken
        // as its last one; a key's name inside a value or deeper is no key.
        {R"({"command":"query","command":"quit"})",
         "\"command\" is given twice; each key comes once"},
        {R"({"command": "query", "\u0063ommand" : "quit"})", "\"command\" is given twice"},
        {R"({"command": "seek", "target": 1, "frame": 1, "frame": 2})", "\"frame\" is given twice"},
        {R"({"command": "quit", "": 1, "": 2})", "\"\" is given twice"},
        {R"({"command": "seek", "target": 1, "frame": 1, "x": {"frame": 2, "y": ["frame", {"target": 3}]}})",
         "seek: unknown field \"x\""},
    };
    for (const Refusal& refusal : cases) {
        const ControlRequest request = ParseRequest(refusal.line, ControlDispatcher::Rules());
        // The command is an index into the rules, so a refusal needs a value that no rule can
        // have.
        EXPECT_EQ(request.command, -1) << refusal.line;
        // rfind from position 0 can only match at the start, so this asks whether the error begins
        // with the expected text. Entries such as "not JSON: " leave out the details that follow.
        EXPECT_EQ(request.error.rfind(refusal.error, 0), 0u)
            << refusal.line << " gave: " << request.error;
    }
}

// Windows are numbered from 1 in a request and from 0 in the arguments, so 2 is read as 1 and 4 as
// 3. Frames and counts come through unchanged.
TEST(ControlRequestTest, ReadsWindowsFromOneAndTargetsWithAll) {
    // The lambda returns a value, so it has to use EXPECT: a failing ASSERT returns nothing and
    // would not compile here.
    const auto parse = [](const char* line) {
        const ControlRequest request = ParseRequest(line, ControlDispatcher::Rules());
        EXPECT_EQ(request.error, "") << line;
        return request;
    };
    // The command stands second here, because the order of the keys must not matter.
    const ControlRequest seek = parse(R"({"frame": 123, "command": "seek", "target": 2})");
    EXPECT_EQ(ControlDispatcher::Rules()[static_cast<size_t>(seek.command)].name, "seek");
    EXPECT_EQ(seek.arguments.Int("target"), 1);
    EXPECT_EQ(seek.arguments.Int("frame"), 123);

    // "all" becomes a constant of its own, so code that uses a target has to tell it from a
    // window's index.
    EXPECT_EQ(parse(R"({"command": "stop", "target": "all"})").arguments.Int("target"),
              kAllWindows);
    // A number counts as whole by its value and not by its spelling: 4.0 passes, while 2.0000001
    // is refused above.
    EXPECT_EQ(parse(R"({"command": "close", "window": 4.0})").arguments.Int("window"), 3);
    // The lowest count allowed; both ends of the range belong to it, and 10001 is refused above as
    // one too many.
    EXPECT_EQ(parse(R"({"command": "step", "target": 1, "count": -10000})").arguments.Int("count"),
              -10000);
    const ControlRequest open =
        parse(R"({"command": "open", "window": 1, "path": "/clips/東京 1.mp4"})");
    EXPECT_EQ(open.arguments.Text("path"), "/clips/東京 1.mp4");
    // The path is itself JSON text with keys named like the request's own. They must not count as
    // keys given twice, and one level of escaping must come off: four backslashes in the request
    // leave two.
    EXPECT_EQ(
        parse(R"({"command": "open", "window": 1, "path": "{\"window\": 2, \"path\": \"\\\\\"}"})")
            .arguments.Text("path"),
        R"({"window": 2, "path": "\\"})");
    // This field is a number of windows and not a window's number, so 4 stays 4.
    EXPECT_EQ(parse(R"({"command": "mode", "windows": 4})").arguments.Int("windows"), 4);
    // A command without fields is complete by itself. Only its being found is checked, so the
    // table's order is free to change.
    EXPECT_GE(parse(R"({"command": "query"})").command, 0);
}

TEST(ControlRequestTest, OptionalFieldsAndChoicesOfText) {
    // A table of its own lets the test compare whole messages, with nothing depending on the
    // choices that the program offers. Only "gain" is marked optional.
    const std::vector<CommandRule> rules = {
        {"look",
         {{.name = "view", .kind = FieldKind::TextOf, .texts = {"normal", "split"}},
          {.name = "gain", .kind = FieldKind::IntegerOf, .optional = true, .values = {1, 2, 4}}}},
    };
    const ControlRequest bare = ParseRequest(R"({"command": "look", "view": "split"})", rules);
    EXPECT_EQ(bare.error, "");
    EXPECT_EQ(bare.arguments.Text("view"), "split");
    // A field left out is no error and gets no entry, so Has must be asked before an optional
    // value is used.
    EXPECT_FALSE(bare.arguments.Has("gain"));
    EXPECT_EQ(ParseRequest(R"({"command": "look", "view": "split", "gain": 4})", rules)
                  .arguments.Int("gain"),
              4);
    // The message is built from the rule's choices, with "or" before the last: texts stand in
    // quotes here, numbers without them below.
    EXPECT_EQ(ParseRequest(R"({"command": "look", "view": "wipe"})", rules).error,
              "look: \"view\" must be \"normal\" or \"split\"");
    EXPECT_EQ(ParseRequest(R"({"command": "look", "view": "normal", "gain": 3})", rules).error,
              "look: \"gain\" must be 1, 2 or 4");
    EXPECT_EQ(ParseRequest(R"({"command": "look"})", rules).error, "look: \"view\" is missing");
}

// A line feed ends a reply, so one inside a message must be escaped, or the reader would take the
// rest for another reply.
TEST(ControlRequestTest, RepliesAreOneObjectALine) {
    const QByteArray ok = OkReply({{"frame", 7}});
    // The message holds a real line feed, the character that could break the framing.
    const QByteArray error = ErrorReply("seek: \"frame\" is missing\nreally");
    for (const QByteArray& reply : {ok, error}) {
        ASSERT_TRUE(reply.endsWith('\n'));
        EXPECT_EQ(reply.count('\n'), 1) << reply.constData();
    }
    // The closing line feed is white space to JSON, so the whole reply can be parsed as it is.
    EXPECT_EQ(QJsonDocument::fromJson(ok).object().value("ok"), true);
    EXPECT_EQ(QJsonDocument::fromJson(ok).object().value("frame"), 7);
    EXPECT_EQ(QJsonDocument::fromJson(error).object().value("ok"), false);
    // Parsing gives back the line feed, so escaping has changed only how the message travels.
    EXPECT_EQ(QJsonDocument::fromJson(error).object().value("error").toString(),
              "seek: \"frame\" is missing\nreally");
}

} // namespace
} // namespace velarion
