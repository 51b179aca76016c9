#pragma once
// Requests for an app permission (Android's runtime permission dialog). The request is shown with its
// texts; the answer, the list of permissions granted, comes later from update(). Granted permissions
// join the device's list, so a later check finds them. Answered by the front end or by script.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Guard;
class SystemInfo;

struct PermissionTag;
using PermissionRequestHandle = Handle<PermissionTag>;

struct PermissionRequest {
    std::string appPermission;  // "android.permission.WRITE_EXTERNAL_STORAGE"
    std::string urgency;        // "Critical"
    std::string rationaleTitle;
    std::string rationaleText;
    std::string settingsRedirectTitle;
    std::string settingsRedirectText;
};

struct PermissionAnswer {
    PermissionRequestHandle request;
    std::vector<std::string> grantedAppPermissions;  // empty when refused
};

class PermissionRequests {
  public:
    using Listener = std::function<void(const PermissionAnswer&)>;

    PermissionRequests(Guard& guard, SystemInfo& system);

    PermissionRequestHandle request(PermissionRequest request, Listener listener);
    // Answers an open request with what was granted; false for a request already answered.
    bool answer(PermissionRequestHandle request, std::vector<std::string> granted);
    bool refuse(PermissionRequestHandle request) { return answer(request, {}); }

    struct Open {
        PermissionRequestHandle handle;
        PermissionRequest request;
    };
    // Open requests, oldest first.
    std::vector<Open> openRequests() const;

    void update();

  private:
    struct Entry {
        PermissionRequest request;
        Listener listener;
    };

    Guard& guard_;
    SystemInfo& system_;
    SlotPool<Entry, PermissionTag> open_;
    std::vector<PermissionRequestHandle> order_;
    std::vector<std::pair<Listener, PermissionAnswer>> answered_;
};

}  // namespace engine
