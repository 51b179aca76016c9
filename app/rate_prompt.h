#pragma once
// The rate prompt: a native alert that asks the player to rate the app in its store. It shows only when the
// remote switch has turned the setting rateDialog on, the Navigation has set showRateDialog, the store link
// is known, and a day has passed since the first launch (once) or since the last "Remind me later".

#include <memory>

#include "engine/core/scope.h"

namespace wendlow {

struct App;

class RatePrompt {
  public:
    // Makes app.database when start-up has not yet.
    explicit RatePrompt(App& app);

    // True when the prompt was shown. Makes "options.data" on every call, even with the prompt off.
    bool rateDialog();

    // Set by the Navigation from the second return to the hub of a run on.
    bool showRateDialog = false;

  private:
    void onAnswer(int pressed);

    App& app_;
    // The alert answers later; an answer that comes after this prompt is gone goes to no one.
    engine::OwnerScope scope_;
};

}  // namespace wendlow
