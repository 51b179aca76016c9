#pragma once
// The way to the privacy page, shared by the title's privacy button and the consent strip: the parental
// gate first, then a native alert that asks once more; only its "Yes" opens the page in the browser.

#include <string>

namespace wendlow {

struct App;

inline constexpr const char* kPrivacyAlertTitle = "Confirm";
inline constexpr const char* kPrivacyAlertMessage = "Would you like to visit our Privacy Policy webpage?";

// Asks the gate (made on first use) and, once it is passed, the alert. A gate dialog that is open already
// swallows the call.
void open_privacy_page(App& app, std::string url);

// The alert alone, for a caller that has passed the gate.
void show_privacy_alert(App& app, std::string url);

}  // namespace wendlow
