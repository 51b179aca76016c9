#include "engine/core/guard.h"

#include "engine/core/log.h"

namespace engine {

void Guard::report(const char* where, const std::string& message) {
    ++errorCount_;
    UnhandledError error{message, where};
    bool handled = false;
    // A listener that throws while reporting must not recurse into itself.
    if (listener_ && !reporting_) {
        reporting_ = true;
        try {
            handled = listener_(error);
        } catch (...) {
            handled = false;
        }
        reporting_ = false;
    }
    if (!handled) log_.print("Runtime error in " + error.where + ": " + error.message);
}

}  // namespace engine
