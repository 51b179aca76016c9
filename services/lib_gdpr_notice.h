#pragma once
// The consent notice. Only its first load in a run starts it; it then belongs to the scene current at
// that moment and is removed when that scene starts to hide. This version asks no service and shows no
// strip yet: starting and removing are all it does.

#include <memory>
#include <string>

#include "engine/core/scope.h"

namespace wendlow {

struct App;

class GdprNotice {
  public:
    // The first load: registers with the current scene's hide.
    explicit GdprNotice(App& app);
    ~GdprNotice();
    GdprNotice(const GdprNotice&) = delete;
    GdprNotice& operator=(const GdprNotice&) = delete;

    // Removes what the notice has open and closes its scope (it stops listening to its scene). Safe to call
    // again.
    void destroy();

    bool initialized() const { return initialized_; }
    // The scene the notice registered with; empty when there was none.
    const std::string& sceneName() const { return sceneName_; }

  private:
    void debug(const std::string& message) const;

    App& app_;
    bool initialized_ = false;
    std::string sceneName_;
    engine::OwnerScope scope_;
};

// Loads the module into app.gdpr_notice; a second load in the same run does nothing.
void load_gdpr_notice(App& app);

}  // namespace wendlow
