#pragma once
// The consent notice: once per install, a dark strip across the top of the title screen with the text the
// consent service sends to users in the EU and a close button. A tap on the strip leads through the
// parental gate and a confirming alert to the privacy page. The notice only informs; it records no consent.
//
// Only the first load in a run starts it: unless "gdpr_notice.json" exists it asks the service, and it
// belongs to the scene current at that moment, whose hide ("will") stops it for the rest of the run (the
// request cancelled, the strip destroyed). While a strip exists the ad manager's banner is hidden, and the
// strip stays in front of everything drawn after it.
//
// "gdpr_notice.json" is written once the strip has been shown (after the open report has been answered
// when the service asks for reports) or when the service says the user is not in the EU. A network error,
// an answer that is not a JSON object and an answer without a text change nothing: the next launch asks
// again.
//
// Lifetimes: the module's request, its scene's hide listener and the per-frame listener belong to scope_,
// closed by destroy(); the open and close reports belong to reportScope_, so a report sent as the module
// stops still goes out, and they end with the module. The strip's timer, fades and touches belong to the
// strip's scope.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_events.h"
#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/core/signal.h"
#include "engine/net/http_response.h"
#include "ui/lib_object.h"

namespace wendlow {

struct App;

// Splits text at every occurrence of separator and appends the pieces, in order and empty ones included,
// to list; a text without the separator is one piece.
std::vector<std::string> my_split(std::string_view text, std::string_view separator,
                                  std::vector<std::string> list = {});

// What the consent service said, read leniently: numbers may come as numeric texts, anything else is 0.
struct NoticeAnswer {
    std::string text;        // lines separated by the two characters backslash and "n"
    double ttc = 0;          // ms until the strip closes itself; 0: it stays
    double y = 0;            // the strip's top edge below the visible top
    std::string privacyUrl;  // the page a tap leads to
    bool reports = false;    // send the open and close reports
};

// What an answer's body asks for: nothing (a body that is no JSON object or has no text; the next launch
// asks again), the user is not in the EU, or a strip. A link that is no web page gives fallbackPrivacyUrl.
struct NoticeReading {
    enum class Kind { Nothing, NotInEu, Show };
    Kind kind = Kind::Nothing;
    NoticeAnswer answer;  // for Show
};
NoticeReading readNoticeAnswer(std::string_view body, const std::string& fallbackPrivacyUrl);

// The strip: items "bg", "close_button" and "text_1".."text_L".
class GdprStrip : public Object {
  public:
    static constexpr double kFontSize = 10;
    static constexpr double kLineStep = 13;  // the font size and a spacing of 3
    static constexpr double kMargin = 10;
    static constexpr double kCloseSize = 25;
    static constexpr double kFadeMs = 50;

    GdprStrip(App& app, NoticeAnswer answer) : Object(app), answer(std::move(answer)) {}

    const NoticeAnswer answer;
    bool clicked = false;  // the close button was pressed: no further tap counts
    size_t lineCount = 0;
    double stripHeight = 0;
};

class GdprNotice {
  public:
    static constexpr const char* kSeenFile = "gdpr_notice.json";
    static constexpr const char* kPath = "/get_gdpr_config.php";

    // The first load: init().
    explicit GdprNotice(App& app);
    ~GdprNotice();
    GdprNotice(const GdprNotice&) = delete;
    GdprNotice& operator=(const GdprNotice&) = delete;

    // Stops the module for the rest of the run: the request is cancelled and the strip destroyed (so the
    // banner returns and the close report goes out). Safe to call again.
    void destroy();
    // The per-frame listener while a strip exists: brings it in front of everything else.
    void enterFrame();

    bool initialized() const { return initialized_; }
    // The scene the notice registered with; empty when there was none.
    const std::string& sceneName() const { return sceneName_; }
    // The service's URL; the reports add "&action=open" and "&action=close".
    const std::string& requestUrl() const { return url_; }
    bool hasPendingRequest() const { return request_ != 0; }
    // The strip on screen, or nothing.
    const std::shared_ptr<GdprStrip>& notice() const { return notice_; }

  private:
    void init();
    void debug(const std::string& message) const;
    void get_remote_data();
    void onAnswer(const engine::HttpResponse& response);
    void buildStrip(NoticeAnswer answer);
    void layoutStrip(GdprStrip& strip);
    void onFadedIn(GdprStrip& strip);
    void closeStrip(GdprStrip& strip);
    void onStripDestroyed(GdprStrip& strip);
    void addFrameListener();
    void removeFrameListener();
    void saveSeen();
    void sendReport(const std::string& action, bool saveOnAnswer);

    App& app_;
    std::string url_;
    bool initialized_ = false;
    std::string sceneName_;
    engine::HttpRequestId request_ = 0;
    engine::FrameSignal::Id frameListener_;
    std::shared_ptr<GdprStrip> notice_;
    engine::OwnerScope scope_;
    engine::OwnerScope reportScope_;
};

// Loads the module into app.gdpr_notice; a second load in the same run does nothing.
void load_gdpr_notice(App& app);

}  // namespace wendlow
