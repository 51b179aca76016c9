#pragma once
// The store of the rate prompt's answer: "options.data" in the documents directory, in the key/value text
// format, with the player's choice (1: ask again later, 2: rated) and the time the next prompt counts from.

#include <optional>

namespace wendlow {

struct App;

inline constexpr const char* kOptionsFile = "options.data";

struct RateDialogRecord {
    // Absent when the file cannot be read or lacks the key (or holds something other than a number).
    std::optional<double> choice;
    std::optional<double> date;  // whole seconds since the epoch
};

class RateDatabase {
  public:
    explicit RateDatabase(App& app) : app_(app) {}

    // Makes the file with choice 1 and the current time when it does not exist yet. True when the file
    // exists afterwards.
    bool new_();
    // Sets both keys (keeping any other entries of the file) and writes it back; the write's result.
    bool setRateDialog(int choice, long long date);
    RateDialogRecord getRateDialog() const;

  private:
    App& app_;
};

}  // namespace wendlow
