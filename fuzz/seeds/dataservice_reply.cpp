// Seeds of the Data Service replies: good JSON and text replies, the server's error bodies
// for 400, 401 and 500, and other statuses.

#include "SeedFolder.h"

#include <nlohmann/json.hpp>

namespace {

std::string reply(int status, const std::string& reason, const std::string& contentType, const std::string& body)
{
    // The first three newlines separate the fields, so status, reason and type must hold none; the
    // body comes last and may contain them, as in ok-text.
    return std::to_string(status) + "\n" + reason + "\n" + contentType + "\n" + body;
}

std::string errorBody(const std::string& code, const std::string& description)
{
    // A list of pairs with string keys becomes a JSON object, and dump() without an indent keeps
    // it on one line.
    return nlohmann::json{{"code", code}, {"description", description}, {"details", "token expired"},
                          {"correlationId", "5f0c-11aa"}}
        .dump();
}

} // namespace

VEXOR_FUZZ_SEEDS(dataservice_reply)
{
    // The roles stay an array because their elements are strings, not pairs; 1.5e12 is stored as a
    // floating-point number, unlike the integer uid.
    const nlohmann::json user = {{"username", "lab"}, {"uid", 42}, {"roles", {"Operator", "Reviewer"}},
                                 {"expires", 1.5e12}, {"active", true}, {"comment", nullptr}};
    seeds.add("ok-json", reply(200, "OK", "application/json", user.dump()));
    seeds.add("ok-text", reply(200, "OK", "text/plain; charset=utf-8", " 2.1.0 \n"));
    // The empty type still takes its line, so the input reads "200", "OK", a blank line, then
    // "plain".
    seeds.add("ok-no-type", reply(200, "OK", "", "plain"));
    seeds.add("bad-request", reply(400, "Bad Request", "application/json", errorBody("E7", "Bad request")));
    seeds.add("unauthorized", reply(401, "Unauthorized", "application/json", errorBody("E2", "Not logged in")));
    seeds.add("server-error", reply(500, "Internal Server Error", "application/json", errorBody("E9", "Failure")));
    // The description is absent and the details are a number instead of a string.
    seeds.add("error-missing-field", reply(400, "Bad Request", "application/json", R"({"code":"E1","details":7})"));
    seeds.add("error-html", reply(401, "Unauthorized", "text/html", "<html>denied</html>"));
    seeds.add("not-found", reply(404, "Not Found", "text/plain", ""));
    seeds.add("unavailable", reply(503, "Resting", "text/plain", "later"));
}
