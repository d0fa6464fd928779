#pragma once
// The control socket's requests: one JSON object a line, checked against the
// rules of the command it names, and the replies, one JSON object a line.

#include "CommandRule.h"

#include <QByteArray>
#include <QJsonObject>

#include <string>
#include <vector>

namespace velarion {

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
