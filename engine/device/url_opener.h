#pragma once
// Opening a link in the browser. Only well-formed https URLs leave the game; anything else is refused
// with false. The recent URLs let through are recorded, then handed to the opener the front end installed
// (the desktop's uses SDL, never a shell); without one the record is all that happens.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/history.h"

namespace engine {

class Guard;
class Log;

// An https URL with a host name (labels of letters, digits and '-'), an optional port, and a path,
// query and fragment of printable ASCII without blanks, quotes, angle brackets or backslashes.
bool isOpenableUrl(std::string_view url);

class UrlOpener {
  public:
    // Returns whether the URL was opened.
    using Opener = std::function<bool(const std::string& url)>;

    UrlOpener(Guard& guard, Log& log);

    void setOpener(Opener opener) { opener_ = std::move(opener); }
    bool openUrl(const std::string& url);

    const History<std::string>& opened() const { return opened_; }
    size_t refusedCount() const { return refused_; }

  private:
    Guard& guard_;
    Log& log_;
    Opener opener_;
    History<std::string> opened_;
    size_t refused_ = 0;
};

}  // namespace engine
