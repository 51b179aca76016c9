/*
 * Serves the cut fruit on a plate and feeds it to the baby piece by piece. init_feed_fruit()
 * builds the plate and gives each piece its own drag tool, whose callbacks lead to move_piece()
 * and let_go_piece(). A piece that reaches the mouth is destroyed and darkens the stain, and the
 * last one starts the room's wiping step. The map key j also forms the piece's item name, so tool
 * and item are found by the same number.
 */
#include "activities/feed/feed_plate.h"

#include "activities/feed/feed_tables.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "app/app.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {

constexpr double kPlateX = 159, kPlateY = 413.25, kPlateWidth = 174, kPlateHeight = 58;

std::string pieceName(int j) {
    return "fruit_feed" + std::to_string(j);
}

}  // namespace

FruitPlate::FruitPlate(FeedRoom& room) : room_(room) {}

FruitPlate::~FruitPlate() = default;

// Returns without serving when the layout has no positions or a layer is gone; eat_total_count_
// then stays as it was. Drawing order matters here: the first plate image goes in the middle
// layer, the pieces in front of it, and the second image is added after them so that it covers
// their lower part.
void FruitPlate::init_feed_fruit(int id) {
    const feed::PieceLayout& layout = feed::fruit_piece_layout(id);
    engine::Group* middle = room_.layer("middle").get();
    engine::Group* front = room_.layer("front").get();
    if (layout.positions.empty() || !middle || !front) return;
    room_.add_item("fruit_plate1", feed::feed_image("fruit_plate1.png"), kPlateWidth, kPlateHeight, middle,
                   kPlateX, kPlateY);
    int j = 0;
    for (const feed::PiecePlacement& p : layout.positions) {
        ++j;
        auto piece = room_.add_item(pieceName(j), feed::fruit_image(id, "feed"), layout.w, layout.h, front,
                                    p.x * 0.25, p.y * 0.25);
        piece->rotation = p.rot;
        if (p.ref) piece->xScale = -1;
        auto tool = std::make_unique<DraggedTool>(room_, piece, room_.baby());
        tool->listen({.began =
                          [this](const engine::TouchEvent&) {
                              room_.face_smile();
                              room_.sound("fruit_pickup");
                          },
                      .moved = [this, j](const engine::TouchEvent& e) { move_piece(e, j); },
                      .ended = [this, j](const engine::TouchEvent&) { let_go_piece(j); }});
        pieces_[j] = std::move(tool);
    }
    if (auto baby = room_.baby()) {
        baby->character_smile(false);
        baby->pause_head_animation(true);
    }
    room_.add_item("fruit_plate2", feed::feed_image("fruit_plate2.png"), kPlateWidth, kPlateHeight, front,
                   kPlateX, kPlateY);
    // served() turns true through eat_total_count_, and solve() waits for that, so the counts are
    // set after the pieces exist.
    eat_count_ = 0;
    eat_total_count_ = static_cast<int>(layout.positions.size());
    room_.init_character_stain(feed::fruit_stain_colour(id));
}

void FruitPlate::move_piece(const engine::TouchEvent& e, int j) {
    DraggedTool& tool = *pieces_.at(j);
    auto baby = room_.baby();
    const engine::ObjectPtr& piece = tool.tool();
    if (!baby ||
        !reaches_mouth(*baby, piece->parent()->localToContent({piece->x, piece->y}), kPieceMouthDistance))
        return;
    // The drag is ended before the item it holds is destroyed. The tool itself stays in pieces_,
    // because this code runs from its callback and solve() still asks it whether it is listening.
    tool.release(e);
    tool.stop_listening();
    room_.destroy_item(pieceName(j));
    baby->eat_food_animation(room_.item("stain_opened"), room_.item("stain_closed"));
    ++eat_count_;
    // The stain's opacity is the share eaten: with four pieces the first bite gives 0.25 and the
    // last gives 1. The cast prevents an integer division, which would give 0 until the last bite.
    room_.increase_stain(static_cast<double>(eat_count_) / eat_total_count_, 100);
    if (eat_count_ == eat_total_count_) room_.init_wipe_step();
}

void FruitPlate::let_go_piece(int j) {
    // The glide ends later, so the layer and the piece are looked up again by name and may be gone
    // by then.
    pieces_.at(j)->glide_back(kGlideBackMs, {}, [this, j] {
        auto front = room_.layer("front");
        auto piece = room_.item(pieceName(j));
        if (!front || !piece) return;
        // Back behind the plate's front rim: the script's 1-based index (count - 2), or (count - 1) for
        // two children or fewer.
        const size_t count = front->numChildren();
        // With six children the 1-based index is 4, which is 3 for the 0-based insert below.
        const size_t index = count > 2 ? count - 2 : count - 1;
        front->insert(index > 0 ? index - 1 : 0, piece);
        room_.sound("fruit_drop");
    });
    room_.face_normal();
}

void FruitPlate::solve(ScenePlayer& player) {
    if (!player.waitUntil([this] { return served(); }, 10000)) return;
    // Twice as many tries as pieces leaves room for drags that miss, while the bound still ends
    // the loop if a piece can never be eaten.
    for (int attempt = 0; attempt < 2 * eat_total_count_ && eat_count_ < eat_total_count_; ++attempt) {
        // The piece drawn last lies over its neighbours, so a touch at its centre takes it.
        engine::ObjectPtr piece;
        for (auto it = pieces_.rbegin(); it != pieces_.rend() && !piece; ++it)
            if (it->second->listening()) piece = it->second->tool();
        auto baby = room_.baby();
        if (!piece || !baby) return;
        const engine::Point from = piece->parent()->localToContent({piece->x, piece->y});
        const engine::Point mouth = mouth_position(*baby);
        std::vector<engine::Point> path;
        for (int i = 0; i <= 15; ++i) {
            const double t = i / 15.0;
            path.push_back({from.x + (mouth.x - from.x) * t, from.y + (mouth.y - from.y) * t});
        }
        // The finger rests on the mouth for six more points, so the piece gets further moves there
        // before the let-go.
        for (int i = 0; i < 6; ++i) path.push_back(mouth);
        player.drag(path);
        player.advance(300);
    }
}

}  // namespace wendlow
