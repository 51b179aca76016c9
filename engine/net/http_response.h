#pragma once
// What a finished request hands its listener.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using HttpRequestId = uint64_t;  // 0 is never a request

// Response headers in arrival order. Names compare without regard to ASCII case: servers (HTTP/2 ones
// always) may send "content-type" for "Content-Type".
class HttpHeaders {
  public:
    void add(std::string name, std::string value);
    void clear() { entries_.clear(); }

    // The value of the first header of that name.
    std::optional<std::string> find(std::string_view name) const;
    bool has(std::string_view name) const { return find(name).has_value(); }

    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

    // Takes one raw header line as libcurl delivers it ("Name: value\r\n"); a status line starts a new
    // response (after a redirect) and drops the headers gathered so far.
    void addRawLine(std::string_view line);

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The media type of a Content-Type header in lower case, without parameters or blanks ("image/png" for
// "Image/PNG; charset=binary"); empty when there is none.
std::string mediaTypeOf(const HttpHeaders& headers);

struct HttpResponse {
    HttpRequestId id = 0;
    // True when no complete answer arrived: no connection, TLS failure, timeout, connection dropped, too
    // many redirects, a refused URL or file name, or (downloads) the file could not be saved. Status, body
    // and headers are then empty; errorText says what happened.
    bool isError = false;
    std::string errorText;
    int status = 0;       // the final answer's HTTP status; an answer like 404 is not an error
    std::string body;     // empty for downloads: the body went to the file
    HttpHeaders headers;  // of the final answer, after redirects
    uint64_t bytes = 0;   // body bytes received
};

}  // namespace engine
