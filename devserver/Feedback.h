#pragma once

#include <string>
#include <string_view>

namespace kvdev {

// One feedback message: the server id, the open id and the decoded content.
struct FeedbackEntry {
    int sid = 0;
    std::string openid;
    std::string content;
};

// Reads the query "sid=<n>&openid=<text>&content="<base64>"", escaped or not: the quotes around
// the content are optional and a '+' of the base64 text that arrived as a space counts as '+'.
bool parseFeedbackQuery(std::string_view query, FeedbackEntry& out, std::string* error = nullptr);

}  // namespace kvdev
