/*
 * Runs the fruit step of feeding, from pulling a fruit off the strip to passing its number to
 * serve_. make_copy starts a drag, drop_fruit lands the fruit, and init_fruit_cut_line lays a line
 * and an unseen touch area over it. Swipes reach cut() through on_cut_touch; cut() swaps images
 * and sets up the next line until the last cut, when remove_fruit_cut_scene clears up after a
 * delay. These steps share fruit_id_, cut_count_ and the cut listener, and find display objects by
 * name in items, so a name must match wherever it is used.
 */
#include "activities/feed/feed_fruit.h"

#include <cmath>

#include "activities/feed/feed_room.h"
#include "activities/feed/feed_tables.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/object_clock.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/display/display.h"
#include "engine/widgets/scroll_view.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {

// The dragged fruit is kept under this key, and part() adds 1 to 6 to it for the cut pieces, so
// temp_fruit is the whole fruit and temp_fruit3 a piece.
constexpr const char* kCopyKey = "temp_fruit";
constexpr const char* kLine = "cut_line";
constexpr const char* kArea = "cut_line_touch_rect";
constexpr double kSlicedLineScale = 0.7;
constexpr double kSliceSize = 65;

std::vector<std::string> fruitIcons() {
    std::vector<std::string> icons;
    for (int i = 1; i <= feed::kFruitCount; ++i)
        icons.push_back(feed::feed_image("navigator_fruit" + std::to_string(i) + ".png"));
    return icons;
}

std::string part(int k) {
    return std::string(kCopyKey) + std::to_string(k);
}

}  // namespace

FruitMenu::FruitMenu(App& app, std::weak_ptr<Character> baby, ScreenArea area, std::function<void(int)> serve,
                     std::function<void()> served)
    : ActivityMenu(app, Options{FeedRoom::kTag, fruitIcons(), IconLayout::LeftAligned, 40, kCopyKey},
                   std::move(baby), area),
      serve_(std::move(serve)),
      served_(std::move(served)) {}

FruitMenu::~FruitMenu() = default;

// build() waits until a shared_ptr owns the menu: shared_from_this(), which solve() calls, has no
// owner inside a constructor, and virtual calls made in a base constructor would not reach
// FruitMenu's overrides.
std::shared_ptr<FruitMenu> new_fruit_menu(App& app, std::weak_ptr<Character> baby, ScreenArea area,
                                          std::function<void(int)> serve, std::function<void()> served) {
    auto menu = std::make_shared<FruitMenu>(app, std::move(baby), area, std::move(serve), std::move(served));
    menu->build();
    return menu;
}

// An index without a record gives null and starts no drag. fruit_id_ is set before the drag
// because drop_fruit and cut() look the record up through it.
engine::ObjectPtr FruitMenu::make_copy(int index, engine::Point at) {
    const feed::FruitRecord* record = feed::fruit_record(index);
    if (!record) return nullptr;
    auto fruit = app().rt.display().newImageRect(feed::fruit_image(index, "1"), record->out_width,
                                                 record->out_height, layers["front"].get());
    fruit->xScale = fruit->yScale = board_up() ? 1 : record->scale;
    fruit_id_ = index;
    return drag_copy(fruit, at, true,
                     [this](DraggedTool& tool, const engine::TouchEvent& e) { drop_fruit(tool, e); });
}

void FruitMenu::drop_fruit(DraggedTool& tool, const engine::TouchEvent& e) {
    const feed::FruitRecord* record = feed::fruit_record(fruit_id_);
    const bool board = board_up();
    if (!board && record && over_strip(e.y, record->out_height)) {
        discard_copy();
        return;
    }
    engine::TweenTargets to;
    to.x = area().cx;
    // On the board the fruit lands 10 units below the centre, the same spot init_fruit_cut_scene
    // uses; on the table it stops 180 below and is moved up when the board appears.
    to.y = area().cy + (board ? 10 : 180);
    ObjectClock(*this).tween(tool.slot(), tool.tool(), to, {.time = kLandMs, .easing = "outCubic"},
                             [this, board] {
                                 if (board)
                                     init_fruit_cut_line(copy(), fruit_id_ == feed::kSlicedFruit);
                                 else
                                     init_fruit_cut_scene();
                                 app().sounds->play_sound("food_on_table");
                             });
}

void FruitMenu::init_fruit_cut_scene() {
    auto bg = app().rt.display().newImageRect(feed::feed_image("bg_fruit.png"), 360, 570);
    bg->x = area().cx;
    bg->y = area().cy;
    bg->name = "cut_background";
    layers["back"]->insert(0, bg);
    // From this entry on board_up() is true, so a later fruit takes the board branch of
    // drop_fruit.
    items["cut_background"] = bg;
    if (auto fruit = copy()) {
        fruit->xScale = fruit->yScale = 1;
        fruit->x = area().cx;
        fruit->y = area().cy + 10;
        init_fruit_cut_line(fruit, fruit_id_ == feed::kSlicedFruit);
    }
}

// Makes the line and its touch area if either is missing, and otherwise moves the existing pair.
// Making them restarts the count at 1; moving them keeps it, so cut() can call this between cuts.
void FruitMenu::init_fruit_cut_line(const engine::ObjectPtr& object, bool sliced) {
    if (!object) return;
    engine::Group* front = layers["front"].get();
    auto line = item(kLine);
    auto area = item(kArea);
    if (!line || !area) {
        line = app().rt.display().newImageRect(feed::feed_image("cut_line.png"), kCutLineWidth,
                                               kCutLineHeight, front);
        line->name = kLine;
        items[kLine] = line;
        auto rect = app().rt.display().newRect(0, 0, kCutAreaWidth, kCutAreaHeight, front);
        rect->isVisible = false;
        rect->isHitTestable = true;
        rect->name = kArea;
        items[kArea] = rect;
        area = rect;
        cut_count_ = 1;
        // A handle left from an earlier area would make the check at the end skip the listener for
        // this new one.
        cut_listener_ = 0;
    }
    line->x = object->x;
    line->y = object->y;
    line->rotation = 0;
    // The line stands a little taller than the object: a height of 150 gives 150 / 150 + 0.15 =
    // 1.15, so a line of 172.5 units.
    line->yScale = object->height() / kCutLineHeight + 0.15;
    line->toFront();
    if (sliced) {
        if (const feed::CutLine* cut = feed::slice_cut_line(cut_count_)) {
            line->x = object->x + cut->offset_x;
            line->y = object->y + cut->offset_y;
            line->rotation = cut->rotation;
            line->yScale = kSlicedLineScale;
        }
    }
    area->x = line->x;
    area->y = line->y;
    area->rotation = line->rotation;
    area->yScale = line->yScale;
    area->toFront();
    if (!cut_listener_) {
        cut_listener_ =
            area->addTouchListener([this](engine::TouchEvent& e) { return on_cut_touch(e); }, scope());
    }
}

bool FruitMenu::on_cut_touch(const engine::TouchEvent& e) {
    const bool same = cut_touch_ && cut_touch_->id == e.id && cut_touch_->start.x == e.xStart &&
                      cut_touch_->start.y == e.yStart;
    switch (e.phase) {
        case engine::TouchPhase::Began:
            cut_touch_ = CutTouch{e.id, {e.x, e.y}};
            break;
        case engine::TouchPhase::Moved:
            if (same) {
                auto area = item(kArea);
                // Half the area's height is enough, up or down. An upright area scaled by 1.15 and
                // nothing else is 230 units tall, so the cut comes once the finger is more than
                // 115 from its start.
                if (area && std::fabs(e.y - e.yStart) > area->contentBounds().height() / 2) cut();
            }
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            if (same) cut_touch_.reset();
            break;
    }
    return true;
}

engine::ObjectPtr FruitMenu::add_part(const std::string& name, const std::string& file, double w, double h,
                                      double x, double y) {
    auto img = app().rt.display().newImageRect(file, w, h, layers["front"].get());
    img->x = x;
    img->y = y;
    img->name = name;
    items[name] = img;
    return img;
}

// Makes one cut and prepares the next; if the area, line, fruit or record is missing, nothing
// changes. Taking the listener away makes cut_ready() false until init_fruit_cut_line adds a new
// one, which it is not asked to do after the last cut. The count starts at 1, so it reads 2 during
// the first cut.
void FruitMenu::cut() {
    auto area = item(kArea);
    auto line = item(kLine);
    auto fruit = copy();
    const feed::FruitRecord* r = feed::fruit_record(fruit_id_);
    if (!area || !line || !fruit || !r) return;
    area->removeTouchListener(std::exchange(cut_listener_, 0));
    ++cut_count_;
    app().sounds->play_sound("cut_food");
    const double right = this->area().right;
    auto done = [&] {
        app().debugLine(FeedRoom::kTag, "Cutting done");
        app().sounds->play_sound("food_succsess");
        remove_fruit_cut_scene();
    };

    if (fruit_id_ == feed::kSlicedFruit) {
        // Cut k frees slice k. The fifth cut brings the count to 6 and also leaves the last piece,
        // so slices 5 and 6 appear together.
        const int k = cut_count_ - 1;
        auto slice = [&](int n, double dx) {
            add_part(part(n), feed::feed_image("fruit4_" + std::to_string(n) + "3.png"), kSliceSize,
                     kSliceSize, line->x + dx, line->y + 80);
        };
        // The slice is placed from the line's present position, so this must come before
        // init_fruit_cut_line moves the line to the next cut.
        slice(k, 30);
        if (cut_count_ == 6) {
            slice(6, -30);
            fruit->isVisible = line->isVisible = area->isVisible = false;
            area->isHitTestable = false;
            done();
        } else {
            set_mask(fruit, feed::feed_image("mask-fruit4_" + std::to_string(cut_count_)));
            init_fruit_cut_line(fruit, true);
        }
        return;
    }

    const std::string half = feed::fruit_image(fruit_id_, "2");
    const std::string quarter1 = feed::fruit_image(fruit_id_, "31");
    const std::string quarter2 = feed::fruit_image(fruit_id_, "32");
    auto quarter = [&](const engine::ObjectPtr& from, int first) {
        from->isVisible = false;
        // Quarters sit right / 8 either side of their half, and halves right / 4 either side of
        // the fruit. With right at 320 and the fruit at x 160, halves go to 80 and 240, quarters
        // to 40, 120, 200 and 280.
        add_part(part(first), quarter1, r->out_width31, r->out_height31, from->x - right / 8, from->y);
        add_part(part(first + 1), quarter2, r->out_width32, r->out_height32, from->x + right / 8, from->y);
    };
    switch (cut_count_) {
        case 2: {
            fruit->isVisible = false;
            auto left =
                add_part(part(1), half, r->out_width2, r->out_height2, fruit->x - right / 4, fruit->y);
            add_part(part(2), half, r->out_width2, r->out_height2, fruit->x + right / 4, fruit->y);
            init_fruit_cut_line(left, false);
            break;
        }
        case 3:
            quarter(item(part(1)), 3);
            init_fruit_cut_line(item(part(2)), false);
            break;
        case 4:
            quarter(item(part(2)), 5);
            line->isVisible = false;
            area->isHitTestable = false;
            done();
            break;
        default:
            break;
    }
}

void FruitMenu::set_mask(const engine::ObjectPtr& object, const std::string& path) {
    if (!object) return;
    object->mask.reset();
    const bool hd = app().suffix == "-hd";
    engine::Mask mask;
    mask.file = path + (hd ? "-hd.png" : ".png");
    // The -hd file is applied at half scale, so it has to be drawn at twice the size of the plain
    // one to cover the same part.
    mask.xScale = mask.yScale = hd ? 0.5 : 1;
    object->mask = mask;
}

void FruitMenu::remove_fruit_cut_scene() {
    if (strip()) strip()->isVisible = false;
    if (auto bg = item("bg_navigator")) bg->isVisible = false;
    ObjectClock(*this).after("cut_end_timer", kServeDelayMs, [this] {
        remove_cut_objects();
        destroy_item("cut_background");
        const int id = fruit_id_;
        if (serve_) serve_(id);
        destroy_item(kCopyKey);
        // Last: the scene destroys this menu.
        if (served_) served_();
    });
}

// Runs after the last cut and also from before_copy_removed(), so some of the six parts may not
// have been made yet. With the line and area gone, the next init_fruit_cut_line starts again at
// count 1.
void FruitMenu::remove_cut_objects() {
    app().debugLine(FeedRoom::kTag, "Destroy cut objects");
    for (int k = 1; k <= 6; ++k) destroy_item(part(k));
    destroy_item(kLine);
    destroy_item(kArea);
    cut_listener_ = 0;
    cut_touch_.reset();
}

// --- the solve script

void FruitMenu::solve(ScenePlayer& player, int id) {
    // The menu ends during the script (after the last cut); the script keeps it until it returns.
    auto keep = shared_from_this();
    const std::optional<engine::Point> at = scroll_into_view(player, id);
    if (!at) return;
    const engine::Point start = *at;
    std::vector<engine::Point> pull{start};
    for (int i = 1; i <= 30; ++i) pull.push_back({start.x, start.y + 6.0 * i});
    for (int i = 1; i <= 10; ++i) pull.push_back({start.x + (area().cx - start.x) * i / 10, start.y + 180});
    player.drag(pull);

    for (int cuts = 0; cuts < 8 && fruit_id() == id; ++cuts) {
        // The 3000 ms limit outlasts the 1000 ms delay before serving, so after the last cut this
        // wait ends through isDestroyed().
        if (!player.waitUntil([this] { return cut_ready() || isDestroyed(); }, 3000)) return;
        if (isDestroyed()) return;
        solve_cut(player);
        player.advance(100);
    }
}

void FruitMenu::solve_cut(ScenePlayer& player) {
    auto area = item(kArea);
    if (!area) return;
    // Along the area's own axis, from near one end to near the other.
    const engine::Point a = area->localToContent({0, -0.45 * kCutAreaHeight});
    const engine::Point b = area->localToContent({0, 0.45 * kCutAreaHeight});
    player.drag(line(a, b, 20));
}

}  // namespace wendlow
