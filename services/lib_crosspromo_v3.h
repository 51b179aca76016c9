#pragma once
// Cross-promotion: the title scene's "more games" button and the full-screen, vertically scrolling grid of
// the maker's other apps that it opens; a tap on an icon opens that app's store page.
//
// The list ("crosspromo_v3.json") and its version ("crosspromo_v3_version_local.json") come from the
// maker's cross-promotion service and are kept in the documents directory with one icon image per entry.
// The list is asked for when there is none, when its icons are incomplete, and once a week (at most 20
// times a run). A download check every 500 ms waits for the icons; when it gives up after 20 checks the
// list shipped for the store target ("cross_v3/crosspromo_v3_<target>.json" with its icons in "cross_v3/")
// serves instead.
//
// Outside input is checked before it is used: an entry whose icon name is not a plain image file name
// ("a.png", never a path) is dropped when the list is saved and when it is read; an icon counts only once
// it has arrived whole, with a 2xx status and an image type, and is never downloaded twice at once. A
// check that finds the stored list complete lays it out at once, so one screen opening asks at most once.
//
// The button shows while the remote switch more_tamiro_games is on and follows every
// "remote_config_event"; the listener belongs to the button's scope, so a late event never reaches a button
// that is gone.
//
// Store links open directly, as the maker intends for this screen; when the settings key parental_gate is
// on they leave the app only through the parental gate.
//
// Lifetimes: the module's check timer, list request and icon downloads belong to its scope_ and end with
// it; the screen's and the button's touches, fades, bounces and key listener belong to their Objects' scopes.

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/core/value_json.h"
#include "engine/files/files.h"
#include "engine/net/http_response.h"
#include "ui/lib_object.h"

namespace engine {
class Files;
class ScrollView;
}  // namespace engine

namespace wendlow {

struct App;
class LibCrosspromo;

// One entry of the list as the screen uses it.
struct CrosspromoGame {
    std::string app_name;
    std::string icon;       // the icon's file name: the last segment of its URL path
    std::string iconUrl;    // without scheme, as the service gave it
    std::string url_store;  // without scheme; may be empty
};

// True for an icon file name that may be used under the documents directory: a letter or digit, then
// letters, digits, '.', '_' or '-', ending in ".png" or ".jpg".
bool isIconFileName(std::string_view name);
// Removes the icons that downloads cut short by the end of the last run left under their intermediate
// name ("<icon>.download" in the documents folder). At start-up, before any download.
void removePartialIcons(const engine::Files& files);

// The entry as the screen uses it, or nothing when it is not an object or its icon name is not a plain
// image file name. suffix "-hd" prefers url_icon_hd.
std::optional<CrosspromoGame> readGame(const engine::Value& entry, std::string_view suffix);

// The most games one list keeps (and so the most icons it can have downloaded); later entries are dropped.
inline constexpr size_t kMaxListGames = 100;

// The list service's answer: the version it names (null when none) and the entries kept for the stored
// list (the first kMaxListGames usable ones), with the games they are. Nothing when the answer is not a
// JSON object.
struct CrosspromoAnswer {
    engine::Value version;
    engine::Value kept = engine::Value::array();
    std::vector<CrosspromoGame> games;
};
std::optional<CrosspromoAnswer> readListAnswer(std::string_view body, std::string_view suffix);

// The games of a stored or shipped list file; nothing when it is not a JSON array.
std::optional<std::vector<CrosspromoGame>> readListFile(std::string_view text, std::string_view suffix);

// The grid's metrics from the visible size and the safe area's width.
struct CrosspromoGrid {
    int columns = 4;
    double margin = 0;  // the unsafe margin on each side
    double iconWidth = 0, iconHeight = 0, iconScale = 1;
    double columnStep = 0, rowStep = 0;
    double firstX = 0, firstY = 0;  // the first icon's centre in the scroll view's content

    static CrosspromoGrid compute(double visibleWidth, double visibleHeight, double safeWidth);
};

class CrosspromoButton : public Object {
  public:
    static constexpr double kWidth = 88, kHeight = 83;

    explicit CrosspromoButton(App& app);

    // False while a press runs (its bounce), so further touches are ignored.
    bool enabled = true;

    // The answer of the remote switches: the button follows the settings' more_tamiro_games.
    void remote_config_event();
    bool touch(const engine::TouchEvent& event);

  private:
    friend class LibCrosspromo;
    void create();

    bool isFocus_ = false;
};

// The full-screen list. Layers "back", "middle", "front"; items "bg", "top_bg", "top_img", "top_close",
// "console_icon", "download_more", "loading_image" (while loading), "icon_<i>" and "icon_download_<i>";
// groups "crosspromo_group" (the scroll view) and "icon_<i>".
class CrosspromoScreen : public Object {
  public:
    static constexpr double kFadeMs = 200;

    CrosspromoScreen(App& app, LibCrosspromo& module) : Object(app), module_(module) {}

    bool enabled = false;        // touches count: from the end of the fade-in until a close starts
    bool game_selected = false;  // an icon tap is being handled

    // The scroll view, or nothing once removed.
    std::shared_ptr<engine::ScrollView> scrollView() const;
    // Lays out the module's current list from dir (Documents: the downloaded icons; Resource: the shipped
    // ones).
    void create_cross_slider(engine::BaseDir dir = engine::BaseDir::Documents);
    // Fades out and destroys the screen, once.
    void close();

  private:
    friend class LibCrosspromo;
    void create();
    void generate();
    // index: the game's place in the current list, from 1.
    bool touch(const std::string& group, size_t index, const engine::TouchEvent& event);
    bool on_close_touch(const engine::TouchEvent& event);
    bool key(const std::string& keyName, const std::string& phase);
    void openStore(const std::string& app_name, const std::string& url_store);
    void releaseFocus();

    LibCrosspromo& module_;
    bool closing_ = false;
    int focusId_ = 0;  // the touch the close button holds, 0 when none
};

class LibCrosspromo {
  public:
    static constexpr int checkRetries = 20;
    static constexpr double kCheckEveryMs = 500;
    static constexpr long long kWeekSeconds = 604800;
    static constexpr int kMaxRefreshes = 20;
    static constexpr const char* kListFile = "crosspromo_v3.json";
    static constexpr const char* kVersionFile = "crosspromo_v3_version_local.json";
    static constexpr const char* kPath = "/cooking_games/list.php";
    // Icons downloading at once (each holds a socket and a file); the rest wait their turn.
    static constexpr size_t kMaxIconDownloads = 4;

    // Loading the module: init().
    explicit LibCrosspromo(App& app);
    ~LibCrosspromo();
    LibCrosspromo(const LibCrosspromo&) = delete;
    LibCrosspromo& operator=(const LibCrosspromo&) = delete;

    // Builds the button at its corner; the caller inserts it into its view and destroys it.
    std::shared_ptr<CrosspromoButton> new_crosspromo_button();
    // Builds and shows the screen; it stays the module's crosspromo_obj until it is destroyed. Nothing
    // while a parental gate is open.
    std::shared_ptr<CrosspromoScreen> new_crosspromo();
    // Destroys the open screen, if any, and stops the download check; never destroys a button.
    void destroy();

    const std::shared_ptr<CrosspromoScreen>& crosspromo_obj() const { return crosspromo_obj_; }
    const CrosspromoGrid& grid() const { return grid_; }
    const std::vector<CrosspromoGame>& current_games() const { return current_games_; }
    int refresh_count() const { return refresh_count_; }
    bool checkRunning() const;
    // The shipped list's name for the store target.
    std::string fallbackListName() const;

    void debug(const std::string& message) const;

  private:
    friend class CrosspromoScreen;
    void init();
    void refresh_games_list(const std::shared_ptr<CrosspromoScreen>& screen);
    void askForDownload(int mode, const std::shared_ptr<CrosspromoScreen>& screen);
    void request_games_list();
    engine::Value load_local_version();
    void writeVersion(const engine::Value& version);
    void on_list_response(const std::string& url, const engine::HttpResponse& response);
    void save_games_list(const CrosspromoAnswer& answer);
    void download_icon(const CrosspromoGame& game);
    void startQueuedIcons();
    void storeIcon(const std::string& url, const std::string& icon, const engine::HttpResponse& response);
    void on_icon_response(const std::string& url, const std::string& icon,
                          const engine::HttpResponse& response);
    // The stored list, or nothing when it cannot be read.
    std::optional<std::vector<CrosspromoGame>> stored_games() const;
    bool icons_downloaded() const;
    void check_download();
    void stopCheck();

    App& app_;
    std::string suffix_;
    CrosspromoGrid grid_;
    std::shared_ptr<CrosspromoScreen> crosspromo_obj_;
    engine::TimerHandle downloadCheckTimer_;
    std::weak_ptr<CrosspromoScreen> checkScreen_;  // the screen the running check refreshes
    std::vector<CrosspromoGame> current_games_;
    int currentCheck_ = 0;
    int refresh_count_ = 0;
    std::set<std::string> iconsInFlight_;   // downloading or waiting
    std::deque<CrosspromoGame> iconQueue_;  // waiting, in list order
    size_t iconsDownloading_ = 0;
    engine::OwnerScope scope_;
};

// The module, loaded into app.crosspromo on first use.
LibCrosspromo& load_crosspromo(App& app);

}  // namespace wendlow
