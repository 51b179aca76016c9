#pragma once
// The display service: the stage, screen metrics, fonts, image-file choice, and the factories of every
// display kind. A new object goes into the given parent, or onto the stage when none is given.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_fwd.h"
#include "engine/display/font.h"
#include "engine/display/geometry.h"
#include "engine/display/image_sheet.h"
#include "engine/display/screen.h"

namespace engine {

class Display {
  public:
    explicit Display(std::filesystem::path resourceDir);

    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    ScreenMetrics& screen() { return screen_; }
    const ScreenMetrics& screen() const { return screen_; }
    const std::shared_ptr<FontLibrary>& fonts() const { return fonts_; }
    const std::filesystem::path& resourceDir() const { return resourceDir_; }

    // The file drawn for an image name: "name-hd.ext" when the content scale is at least 1.75 pixels per
    // unit and that file exists in the resource directory, else the name itself.
    std::string resolveImage(const std::string& file) const;
    bool useHdImages() const { return screen_.pixelsPerUnit() >= 1.75; }

    std::shared_ptr<Group> newGroup(Group* parent = nullptr);
    std::shared_ptr<Container> newContainer(double w, double h, Group* parent = nullptr);
    std::shared_ptr<ImageRect> newImageRect(const std::string& file, double w, double h,
                                            Group* parent = nullptr);
    std::shared_ptr<Rect> newRect(double x, double y, double w, double h, Group* parent = nullptr);
    std::shared_ptr<Circle> newCircle(double x, double y, double radius, Group* parent = nullptr);
    std::shared_ptr<Line> newLine(std::vector<Point> points, Group* parent = nullptr);
    std::shared_ptr<Text> newText(const std::string& text, double x, double y, FontSpec font, double size,
                                  Group* parent = nullptr, double wrapWidth = 0,
                                  TextAlign align = TextAlign::Left);
    std::shared_ptr<ImageSheet> newImageSheet(const std::string& file, std::vector<SheetFrame> frames,
                                              double sheetContentWidth = 0, double sheetContentHeight = 0);
    std::shared_ptr<Sprite> newSprite(std::shared_ptr<const ImageSheet> sheet,
                                      std::vector<SpriteSequence> sequences, Group* parent = nullptr);

    // Inserts into parent, or onto the stage.
    void place(const ObjectPtr& object, Group* parent);

    // Advances playing sprites; called once per frame by the runtime.
    void update(double dtMs);
    // Frees objects removed during the frame; called last in every frame.
    void endFrame();
    size_t liveSprites() const { return sprites_.size(); }

  private:
    std::filesystem::path resourceDir_;
    std::shared_ptr<Stage> stage_;
    ScreenMetrics screen_;
    std::shared_ptr<FontLibrary> fonts_;
    std::vector<std::weak_ptr<Sprite>> sprites_;
};

}  // namespace engine
