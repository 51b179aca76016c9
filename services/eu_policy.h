#pragma once
// The simpler EU notice: a native alert telling how the app uses device identifiers, shown by show()
// until the user picks "Close message". Its state is "eu_policy.data" (key/value text) in the documents
// folder. No scene shows it.

#include <string>

namespace wendlow {

struct App;

class EuPolicy {
  public:
    static constexpr const char* kDataFile = "eu_policy.data";
    static constexpr const char* kTitle = "Notice";
    static constexpr const char* kCloseButton = "Close message";
    static constexpr const char* kDetailsButton = "See details";
    static constexpr const char* kDefaultPage = "https://www.wendlow.example/eu-policy";
    static constexpr const char* kMessageCoppa =
        "We use device identifiers to deliver ads. We also share such identifiers and other information from "
        "your device with our advertising partners.";
    static constexpr const char* kMessage =
        "We use device identifiers to personalise content and ads, to provide social media features and to "
        "analyse our traffic. We also share such identifiers and other information from your device with our "
        "social media, advertising and analytics partners.";

    explicit EuPolicy(App& app, std::string page = kDefaultPage) : app_(app), page_(std::move(page)) {}

    // 1 until the notice was dismissed, then what the file holds (0).
    double load_eu_privacy() const;
    // Shows the alert when load_eu_privacy() gives 1.
    void show();

  private:
    void debug(const std::string& message) const;

    App& app_;
    std::string page_;
};

}  // namespace wendlow
