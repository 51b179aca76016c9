/*
 * Builds display objects and puts each into the scene tree under the given parent or the stage,
 * while image names are swapped for high-resolution files where they apply. Image sheets are the
 * exception: they are plain shared data that sprites draw on and never enter the tree. Sprites are
 * also remembered through weak pointers, so update() can advance them without keeping them alive.
 * In each frame update() moves the sprites, and endFrame() comes last to let the stage drop what
 * was removed.
 */
#include "engine/display/display.h"

#include <algorithm>

#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"

namespace engine {

// The fonts read the member resourceDir_, since the parameter has been moved from by then. This
// relies on resourceDir_ being declared before fonts_.
Display::Display(std::filesystem::path resourceDir)
    : resourceDir_(std::move(resourceDir)),
      stage_(std::make_shared<Stage>()),
      fonts_(std::make_shared<FontLibrary>(resourceDir_.string())) {}

std::string Display::resolveImage(const std::string& file) const {
    if (!useHdImages()) return file;
    auto dot = file.rfind('.');
    auto slash = file.rfind('/');
    // A dot before the last slash belongs to a directory: "v1.2/logo" has no extension and stays
    // as it is, while "ui/logo.png" becomes "ui/logo-hd.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file;
    std::string hd = file.substr(0, dot) + "-hd" + file.substr(dot);
    // With an error code the check doesn't throw; a failed lookup counts as a missing file and the
    // plain name is used.
    std::error_code ec;
    return std::filesystem::is_regular_file(resourceDir_ / hd, ec) ? hd : file;
}

void Display::endFrame() {
    stage_->collectRemoved();
}

void Display::place(const ObjectPtr& object, Group* parent) {
    if (parent)
        parent->insert(object);
    else
        stage_->insert(object);
}

std::shared_ptr<Group> Display::newGroup(Group* parent) {
    auto g = std::make_shared<Group>();
    place(g, parent);
    return g;
}

std::shared_ptr<Container> Display::newContainer(double w, double h, Group* parent) {
    auto c = std::make_shared<Container>(w, h);
    place(c, parent);
    return c;
}

// The object gets both the name asked for and the file chosen at the current scale.
std::shared_ptr<ImageRect> Display::newImageRect(const std::string& file, double w, double h, Group* parent) {
    auto image = std::make_shared<ImageRect>(file, resolveImage(file), w, h);
    place(image, parent);
    return image;
}

std::shared_ptr<Rect> Display::newRect(double x, double y, double w, double h, Group* parent) {
    auto r = std::make_shared<Rect>(w, h);
    r->x = x;
    r->y = y;
    place(r, parent);
    return r;
}

std::shared_ptr<Circle> Display::newCircle(double x, double y, double radius, Group* parent) {
    auto c = std::make_shared<Circle>(radius);
    c->x = x;
    c->y = y;
    place(c, parent);
    return c;
}

std::shared_ptr<Line> Display::newLine(std::vector<Point> points, Group* parent) {
    // The line stands at its first point; its points are kept relative to it.
    Point origin = points.empty() ? Point{} : points.front();
    // Points (10,20) and (30,50) become (0,0) and (20,30), with the line at (10,20). The origin is
    // a copy, so rewriting the first point doesn't shift the rest.
    for (auto& p : points) p = {p.x - origin.x, p.y - origin.y};
    auto line = std::make_shared<Line>(std::move(points));
    line->x = origin.x;
    line->y = origin.y;
    place(line, parent);
    return line;
}

std::shared_ptr<Text> Display::newText(const std::string& text, double x, double y, FontSpec font,
                                       double size, Group* parent, double wrapWidth, TextAlign align) {
    auto t = std::make_shared<Text>(fonts_, text, std::move(font), size, wrapWidth, align);
    t->x = x;
    t->y = y;
    place(t, parent);
    return t;
}

std::shared_ptr<ImageSheet> Display::newImageSheet(const std::string& file, std::vector<SheetFrame> frames,
                                                   double sheetContentWidth, double sheetContentHeight) {
    auto sheet = std::make_shared<ImageSheet>();
    sheet->file = file;
    sheet->source = resolveImage(file);
    sheet->frames = std::move(frames);
    for (const auto& f : sheet->frames) {
        // The sheet's size is taken from the furthest right and bottom frame edges, not from the
        // image: frames 64 wide at x 0 and 64 need a width of 128.
        sheet->sheetWidth = std::max(sheet->sheetWidth, f.x + f.width);
        sheet->sheetHeight = std::max(sheet->sheetHeight, f.y + f.height);
    }
    sheet->sheetContentWidth = sheetContentWidth;
    sheet->sheetContentHeight = sheetContentHeight;
    return sheet;
}

std::shared_ptr<Sprite> Display::newSprite(std::shared_ptr<const ImageSheet> sheet,
                                           std::vector<SpriteSequence> sequences, Group* parent) {
    auto sprite = std::make_shared<Sprite>(std::move(sheet), std::move(sequences));
    place(sprite, parent);
    // Held weakly, so the list never prolongs a sprite's life.
    sprites_.push_back(sprite);
    return sprite;
}

void Display::update(double dtMs) {
    // Advance a snapshot; drop sprites that are gone or removed.
    std::vector<std::shared_ptr<Sprite>> live;
    live.reserve(sprites_.size());
    for (auto& w : sprites_)
        if (auto s = w.lock(); s && !s->isRemoved()) live.push_back(std::move(s));
    // The list is emptied before any sprite advances and refilled on the way. A sprite created
    // during advance() would join sprites_ without upsetting the loop over live, and first move in
    // the next update.
    sprites_.clear();
    for (auto& s : live) {
        s->advance(dtMs);
        sprites_.push_back(s);
    }
}

}  // namespace engine
