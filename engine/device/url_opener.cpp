/*
 * Lets a link through to the browser only when it is a well-formed https URL. isOpenableUrl() cuts
 * the text into scheme, host, port and tail and checks each part by its own rule. openUrl() counts
 * and logs a refusal; otherwise it records the URL and calls the installed opener through the
 * guard.
 */
#include "engine/device/url_opener.h"

#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr size_t kMaxUrlLength = 4096;

// Compares ASCII ranges directly, so the result does not depend on the locale as std::isalnum
// does.
bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    // The bound is inclusive so that a trailing dot is noticed: for "a.b." start reaches 4, the
    // size, and the empty last label is refused.
    while (start <= host.size()) {
        size_t dot = host.find('.', start);
        std::string_view label = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!isAlnum(c) && c != '-') return false;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return true;
}

bool isPort(std::string_view port) {
    // Five digits at most keep value within 99999, so it cannot overflow before the range test.
    if (port.empty() || port.size() > 5) return false;
    unsigned value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool isSafeRest(std::string_view rest) {
    for (char c : rest) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false;  // blanks, controls, non-ASCII (must be percent-encoded)
        if (c == '"' || c == '<' || c == '>' || c == '\\' || c == '`' || c == '{' || c == '}' || c == '|' ||
            c == '^')
            return false;
    }
    return true;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    // The lower bound also guarantees that the loop below can index every character of the scheme.
    if (url.size() > kMaxUrlLength || url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    std::string_view rest = url.substr(scheme.size());
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view tail = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    // No user part: "https://trusted.example@elsewhere" must not reach the browser.
    if (authority.find('@') != std::string_view::npos) return false;
    size_t colon = authority.find(':');
    std::string_view host = authority.substr(0, colon);
    if (!isHostName(host)) return false;
    // A colon with nothing after it is refused, since isPort() rejects empty text.
    if (colon != std::string_view::npos && !isPort(authority.substr(colon + 1))) return false;
    return isSafeRest(tail);
}

UrlOpener::UrlOpener(Guard& guard, Log& log) : guard_(guard), log_(log) {}

bool UrlOpener::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        ++refused_;
        log_.print("openURL refused: not a well-formed https URL");
        return false;
    }
    // Recorded before the opener runs, so the history also holds URLs that the opener then fails
    // to open.
    opened_.add(url);
    if (!opener_) return true;
    return guard_.call(
        "openURL", [&] { return opener_(url); }, false);
}

}  // namespace engine
