/*
 * Runs a Character on the virtual clock and checks what it shows, which timers and tweens it
 * holds, what it writes into the App's records and what remains after destroy(). Most tests build
 * a baby, call one behaviour, let frames pass and read the result back through small helpers that
 * look up parts by name, timers by key and tweens by slot. Waits are seen only at frame ends, so
 * the timing limits carry slack in multiples of kFrameMs. The cloud tests go one step further and
 * put the baby in a scene, so that a touch can change the scene and free the baby while the touch
 * is still being handled.
 */
#include "game/lib_characters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/part_data.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "driver/game_driver.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/core/signal.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "game/eyes.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/sound_files.h"

namespace wendlow {
namespace {

using engine::ObjectPtr;
using engine::TouchPhase;

// One frame at 60 per second, about 16.7 ms. It is the unit of slack for timings: something due
// between two frames is noticed at the later one.
constexpr double kFrameMs = 1000.0 / 60;

// A scene that runs the test's hooks: the hub or an activity as far as the baby cares.
class HookScene : public engine::Scene {
  public:
    // Either hook may be left empty; an empty one is skipped, so a scene without onHide needs no
    // placeholder.
    std::function<void(HookScene&)> onCreate, onHide;
    void create(const engine::SceneEvent&) override {
        if (onCreate) onCreate(*this);
    }
    // The engine reports hiding in phases. Only the Will phase runs the hook, so a hook that
    // destroys its objects does so once per hide, as the hiding starts.
    void hide(const engine::SceneEvent& event) override {
        if (event.phase == engine::ScenePhase::Will && onHide) onHide(*this);
    }
};

// Member order matters: app is built on the runtime and driver on app, and they are destroyed in
// reverse, so the driver goes before the app it refers to.
struct CharacterTest : testing::RuntimeFixture {
    App app{*rt, ServiceConfig{}};
    GameDriver driver{app};

    // The babies' records are reset here because the tests read and write app.character_data by id
    // - 1; baby 1 is entry 0. No Sounds object is made here: tests that count played sounds call
    // loadSounds() first.
    CharacterTest() {
        app.tamiro_settings = buildSettings({"play", true}, ServiceConfig{});
        app.session = {{"sound", true}, {"music", true}};
        app.utils->reset_character_data();
    }

    // Every sound of the table as a short silent file, so the simulated mixer records what was asked.
    void loadSounds() {
        // The suffix is asked of the app, so the two files written by hand carry the same ending
        // the game looks for.
        const std::string ext = app.utils->get_sfx_suffix();
        const auto root = rt->files().root(engine::BaseDir::Resource);
        testing::writeSoundFile(root / ("sounds/snd_generic" + ext), testing::wavOfMs(100));
        testing::writeSoundFile(root / ("sounds/bg_music" + ext), testing::wavOfMs(100));
        // The generic sound and the music are on disk before Sounds is constructed. The other
        // files can only follow afterwards, since their names come from the table of this very
        // object.
        app.sounds = std::make_shared<Sounds>(app);
        for (const auto& [name, def] : app.sounds->sounds_def())
            testing::writeSoundFile(root / def.filename, testing::wavOfMs(100));
    }

    // A baby standing in the middle of the screen, so its particles are not killed outside it.
    std::shared_ptr<Character> baby(CharacterParams params = {}) {
        // Position is set after construction, so the baby is built at the origin and then moved.
        // Parts read through x and y are unaffected, being relative to their own groups.
        auto c = new_character(app, params);
        c->view()->x = 160;
        c->view()->y = 240;
        return c;
    }

    // Runs frames until pred holds; the virtual time it took, or -1 after maxMs.
    double msUntil(const std::function<bool()>& pred, double maxMs) {
        const double start = rt->nowMs();
        // A frame runs before the predicate is asked, so even a condition that already holds costs
        // one frame. The limit is tested before the frame, so the last one may end past it: with
        // maxMs 20 and 16.7 ms frames, the second frame still runs and ends at 33.3.
        while (rt->nowMs() - start <= maxMs) {
            rt->frame();
            if (pred()) return rt->nowMs() - start;
        }
        // A timeout lies below any real wait, so a lower bound on the result, such as
        // EXPECT_GE(shaken, 1000), catches it.
        return -1;
    }

    // The hooks often capture locals or members of the test by reference, so whatever they name
    // has to outlive the scene's last create or hide.
    void registerScene(const std::string& name, std::function<void(HookScene&)> onCreate,
                       std::function<void(HookScene&)> onHide = {}) {
        rt->scenes().registerScene(
            name,
            [onCreate, onHide] {
                // The factory holds its own copies of both hooks, because it runs after
                // registerScene has returned and its parameters are gone. Each call makes a fresh
                // scene.
                auto scene = std::make_shared<HookScene>();
                scene->onCreate = onCreate;
                scene->onHide = onHide;
                return scene;
            },
            engine::kNoOwner);
    }
};

// A part that does not exist gives false just like a hidden one, so a negative check does not show
// that the name is right. Only the part's own flag is read, not the visibility of the groups
// around it.
bool shown(const Character& c, const std::string& name) {
    ObjectPtr part = c.item(name);
    return part && part->isVisible;
}

// Names come back in child order, so comparing the whole vector checks order, presence and the
// absence of extras at once.
std::vector<std::string> childNames(const engine::Group& group) {
    std::vector<std::string> names;
    for (const auto& child : group.children()) names.push_back(child->name);
    return names;
}

// Gives an empty string both for a missing part and for one that is not an image, so comparing
// with a path fails cleanly instead of dereferencing null.
std::string fileOf(const Character& c, const std::string& name) {
    auto img = std::dynamic_pointer_cast<engine::ImageRect>(c.item(name));
    return img ? img->file : "";
}

// An entry in the baby's timer map is not enough: the timer behind it must still be waiting, as an
// entry can outlast its timer. find() is used because indexing would add an entry. The cast only
// opens the accessor; isPending is a question and changes nothing here.
bool pending(const engine::Runtime& rt, const Character& c, const std::string& timer) {
    auto it = c.timers.find(timer);
    return it != c.timers.end() && const_cast<engine::Runtime&>(rt).timers().isPending(it->second);
}

// Tweens are recorded per display object under a slot name. As with timers, a recorded slot counts
// only while the tween service calls it active, so a finished animation reads as not running.
bool slotRunning(const engine::Runtime& rt, const ObjectPtr& obj, const std::string& slot) {
    auto it = partData(*obj).tweenSlots.find(slot);
    return it != partData(*obj).tweenSlots.end() &&
           const_cast<engine::Runtime&>(rt).tweens().isActive(it->second);
}

// --- construction

TEST_F(CharacterTest, BuildsTheDisplayStructureInOrder) {
    // Without parameters the baby is number 1, undressed and with the normal face; the expected
    // places below are those of that baby.
    auto c = new_character(app);
    EXPECT_EQ(c->id, 1);
    EXPECT_FALSE(c->clothes);
    EXPECT_EQ(c->face_expression, "normal");
    EXPECT_TRUE(driver.logged("CHARACTER"));
    EXPECT_TRUE(driver.logged("Creating character 1"));

    // These four groups are where everything later is hung: body and head in back, garments in
    // middle, the request cloud in front and the crumbs in overlay.
    engine::Group& view = c->group();
    ASSERT_EQ(view.numChildren(), 4u);
    EXPECT_EQ(view.child(0), c->layer("back"));
    EXPECT_EQ(view.child(1), c->layer("middle"));
    EXPECT_EQ(view.child(2), c->layer("front"));
    EXPECT_EQ(view.child(3), c->layer("overlay"));

    EXPECT_EQ(childNames(*c->layer("back")),
              (std::vector<std::string>{"body", "head_group", "BABY_E_SMELL_1", "BABY_E_SNORT_1"}));
    // The name list above would also accept another object called head_group; comparing pointers
    // ties the name to the group that the accessor returns.
    EXPECT_EQ(c->layer("back")->child(1), c->head_group());
    ASSERT_EQ(c->layer("middle")->numChildren(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const char* name = std::array{"pants", "coverall", "socks", "shoes"}[i];
        EXPECT_EQ(c->layer("middle")->child(i), c->garment_layer(name)) << name;
    }
    EXPECT_EQ(childNames(*c->head_group()),
              (std::vector<std::string>{"head", "eyes_base", "eye_left", "eye_right", "eyelash_stroke",
                                        "eyes_normal", "eyes_blink", "eyes_sad", "eyebrow_normal",
                                        "eyebrow_sad", "mouth", "mouth_smile", "mouth_eat", "mouth_sad"}));

    // Baby 1's places: head pivot at the neck, parts in head-group coordinates.
    auto head = c->head_group();
    // Face parts are placed relative to this group, so moving or turning it carries the whole
    // face. The mouth at y -20 lies at -60 - 20 = -80 in the baby's own coordinates.
    EXPECT_EQ(head->x, 0);
    EXPECT_EQ(head->y, -60);
    // original_y keeps the resting heights apart from the live ones, which animations change; a
    // shaken brow is later compared with its entry here.
    EXPECT_EQ(c->original_y.head_group, -60);
    EXPECT_EQ(head->localToContent({0, 0}).y, -60);  // the neck is the group's origin
    struct Place {
        const char* name;
        double x, y;
        bool visible;
    };
    // For each of eyes, brows and mouth the normal variant is visible and the others are built but
    // hidden. Changing the face is then a matter of flags, and no image has to be made in the
    // middle of an animation.
    for (const Place& p : std::vector<Place>{{"head", 0, 0, true},
                                             {"eyes_base", 0, -44, true},
                                             {"eye_left", -28, -50.5, true},
                                             {"eye_right", 27, -50.5, true},
                                             {"eyelash_stroke", 0, -44, true},
                                             {"eyes_normal", 0, -45, true},
                                             {"eyes_blink", 0, -22.5, false},
                                             {"eyes_sad", 0, -45, false},
                                             {"eyebrow_normal", 0, -71, true},
                                             {"eyebrow_sad", 0, -71, false},
                                             {"mouth", 0, -20, true},
                                             {"mouth_smile", 0, -16, false},
                                             {"mouth_eat", 0, -16, false},
                                             {"mouth_sad", 0, -20, false}}) {
        SCOPED_TRACE(p.name);
        ObjectPtr part = c->item(p.name);
        ASSERT_TRUE(part);
        EXPECT_DOUBLE_EQ(part->x, p.x);
        EXPECT_DOUBLE_EQ(part->y, p.y);
        EXPECT_EQ(part->isVisible, p.visible);
    }
    // Anchored at its lower edge, the head stands on the neck and turns about it. The closed lids
    // are anchored the same way, so a change of their yScale leaves the lower edge in place.
    EXPECT_EQ(c->item("head")->anchorY, 1);
    EXPECT_EQ(c->item("eyes_blink")->anchorY, 1);
    EXPECT_EQ(c->original_y.eyebrow_normal, -71);
    EXPECT_EQ(c->original_y.mouth_sad, -20);

    // The eyes' touch source lies on the stage, over the scenes.
    ObjectPtr touch = c->item("eyes_touch");
    ASSERT_TRUE(touch);
    // The parent is the stage and not the baby's view, so removing the view would not take this
    // object along; the destruction test checks it separately.
    EXPECT_EQ(touch->parent(), &rt->display().stage());
    EXPECT_EQ(touch->x, 160);
    EXPECT_EQ(touch->y, 240);
    // Centred on (160, 240), the area spans x from -20 to 340 and y from -45 to 525.
    EXPECT_EQ(touch->width(), 360);
    EXPECT_EQ(touch->height(), 570);
    // Invisible and hit-testable together: the object is not drawn but still receives touches.
    EXPECT_FALSE(touch->isVisible);
    EXPECT_TRUE(touch->isHitTestable);

    // Pupils: the eye-ball image, white 28, follow distance 4, masked by the eye openings.
    ASSERT_TRUE(c->eye_left() && c->eye_right());
    EXPECT_EQ(c->eye_left()->follow_distance, 4);
    EXPECT_EQ(c->eye_left()->touch_target(), touch);
    ASSERT_TRUE(c->eye_left()->mask && c->eye_right()->mask);
    EXPECT_EQ(c->eye_left()->mask->file, "images/character/baby_1/mask-c1-eyes-left.png");
    EXPECT_EQ(c->eye_right()->mask->file, "images/character/baby_1/mask-c1-eyes-right.png");
    EXPECT_EQ(c->eye_left()->mask->x, -1);
    EXPECT_EQ(c->eye_right()->mask->x, 1);
    EXPECT_EQ(c->eye_left()->mask->y, -1);
    EXPECT_EQ(c->eye_left()->mask->xScale, 1);

    // Particles of baby 1; no crumbs unless asked for.
    auto& particles = rt->particles();
    // Particle types and emitters are found by name in the runtime's shared store, with the baby's
    // id as the ending. Two babies of the same id therefore compete for the same names, which the
    // last test covers.
    EXPECT_TRUE(particles.type("BABY_P_SNORT_1"));
    EXPECT_TRUE(particles.type("BABY_P_SMELL_1"));
    ASSERT_TRUE(particles.emitter("BABY_E_SNORT_1"));
    EXPECT_EQ(particles.emitter("BABY_E_SNORT_1")->rotation, 180);
    EXPECT_TRUE(particles.emitter("BABY_E_SNORT_1")->looping());
    EXPECT_FALSE(particles.emitter("BABY_E_SNORT_1")->drawsItself());
    EXPECT_FALSE(particles.isActive("BABY_E_SNORT_1"));
    EXPECT_FALSE(particles.emitter("EatEmmiter"));
    EXPECT_FALSE(particles.type("EatParticles"));

    // Breathing and the first tilt are on their way; blinking waits for the first expression.
    EXPECT_TRUE(pending(*rt, *c, "breathe_delay"));
    EXPECT_TRUE(pending(*rt, *c, "head_anim"));
    EXPECT_FALSE(c->timers.count("blink_timer"));
    // These are optionals, so the test asks whether a value is set, not whether it is zero. A
    // counter that held 0 would already fail here: unset means the need was not created on this
    // baby.
    EXPECT_FALSE(c->snort_cnt || c->rash_cnt || c->poppy_cnt || c->tooth_dirt_cnt);
    c->destroy();
}

TEST_F(CharacterTest, EachBabyDrawsItsOwnImages) {
    struct Case {
        int id;
        const char* head;
        const char* ball;
        const char* lids;  // every derived image: folder and number
        double eyeLeftX, eyeRightX, eyeY, browY, mouthX;
    };
    // Row 5 mixes two folders: the head and the eye ball are baby 5's own, while the derived
    // images and the positions repeat row 4. The ball's file name there has an underscore where
    // the other rows have a hyphen.
    const Case cases[] = {
        {1, "baby_1/c1-head.png", "baby_1/c1-eyes-ball.png", "baby_1/c1", -28, 27, -50.5, -71, 0},
        {2, "baby_2/c2-head.png", "baby_2/c2-eyes-ball.png", "baby_2/c2", -27, 28.5, -51, -71, 2.5},
        {3, "baby_3/c3-head.png", "baby_3/c3-eyes-ball.png", "baby_3/c3", -28, 27, -51, -73, 0.5},
        {4, "baby_4/c4-head.png", "baby_4/c4-eyes-ball.png", "baby_4/c4", -27, 27.5, -49.2, -72, 1.8},
        {5, "baby_5/c5-head.png", "baby_5/c5-eyes_ball.png", "baby_4/c4", -27, 27.5, -49.2, -72, 1.8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        auto c = new_character(app, {.id = k.id});
        const std::string root = "images/character/";
        const std::string lids = root + k.lids;
        const std::string folder = lids.substr(0, lids.rfind('/') + 1);
        // Skips the slash and the letter c to leave the number. For "images/character/baby_4/c4"
        // the folder is "images/character/baby_4/" and n is "4", giving ".../baby_4/c4-body.png".
        const std::string n = lids.substr(lids.rfind('/') + 2);
        EXPECT_EQ(fileOf(*c, "head"), root + k.head);
        EXPECT_EQ(std::dynamic_pointer_cast<engine::ImageRect>(c->eye_left()->black)->file, root + k.ball);
        EXPECT_EQ(fileOf(*c, "body"), folder + "c" + n + "-body.png");
        EXPECT_EQ(fileOf(*c, "eyes_normal"), lids + "-eyes-normal.png");
        EXPECT_EQ(fileOf(*c, "eyes_blink"), lids + "-eyes-blink.png");
        EXPECT_EQ(fileOf(*c, "eyes_sad"), lids + "-eyes-sad.png");
        EXPECT_EQ(fileOf(*c, "eyebrow_sad"), lids + "-eyebrow-sad.png");
        EXPECT_EQ(fileOf(*c, "mouth_eat"), lids + "-mouth-open2.png");
        EXPECT_EQ(c->eye_right()->mask->file, folder + "mask-c" + n + "-eyes-right.png");
        EXPECT_DOUBLE_EQ(c->item("eye_left")->x, k.eyeLeftX);
        EXPECT_DOUBLE_EQ(c->item("eye_right")->x, k.eyeRightX);
        EXPECT_DOUBLE_EQ(c->item("eye_left")->y, k.eyeY);
        EXPECT_DOUBLE_EQ(c->item("eyebrow_normal")->y, k.browY);
        EXPECT_DOUBLE_EQ(c->item("mouth")->x, k.mouthX);
        // The emitter carries the baby's own id even where its images are borrowed: baby 5 has
        // BABY_E_SMELL_5 although its body comes from the folder of baby 4.
        EXPECT_TRUE(rt->particles().emitter("BABY_E_SMELL_" + std::to_string(k.id)));
        c->destroy();
    }
}

TEST_F(CharacterTest, HdSuffixDrawsTheHdMasksAtHalfScale) {
    app.suffix = "-hd";
    auto c = new_character(app, {.id = 2});
    ASSERT_TRUE(c->eye_left()->mask);
    EXPECT_EQ(c->eye_left()->mask->file, "images/character/baby_2/mask-c2-eyes-left-hd.png");
    // The mask's width is its unscaled size, so the file is 80 wide and drawn at 80 * 0.5 = 40.
    // Scale and file have to change together, or the eye opening would double or halve.
    EXPECT_EQ(c->eye_left()->mask->xScale, 0.5);
    EXPECT_EQ(c->eye_left()->mask->yScale, 0.5);
    // The same drawn size as the plain mask.
    EXPECT_EQ(c->eye_left()->mask->width * 0.5, 40);
    EXPECT_EQ(c->eye_left()->mask->x, -0.5);
}

TEST_F(CharacterTest, ArgumentsOutsideTheDefinitionsFallBackWithADebugLine) {
    // The defined babies are 1 to 5, so these are the nearest ids on either side. Both give baby 1
    // instead of failing.
    for (int id : {0, 6}) {
        SCOPED_TRACE(id);
        // Clearing the captured log lets each pass find only lines written by its own baby.
        rt->log().clearCaptured();
        auto c = new_character(app, {.id = id});
        EXPECT_EQ(c->id, 1);
        EXPECT_EQ(fileOf(*c, "head"), "images/character/baby_1/c1-head.png");
        EXPECT_TRUE(driver.logged("new_character: no baby " + std::to_string(id)));
        c->destroy();
    }
}

TEST_F(CharacterTest, KeptGarmentsGoToTheirLayers) {
    app.character_data[0]["dress"] = {
        {"pants",
         {{"out_image", "images/dressup/pants3.png"},
          {"out_width", 80},
          {"out_height", 40},
          {"snap_x_offset", 1},
          {"snap_y_offset", 30},
          {"group", "pants"},
          {"icon_image", "ignored.png"}}},
        {"hat", {{"out_image", "images/dressup/hat.png"}, {"group", "hats"}}},
    };
    // The record's "group" names the garment layer. "pants" is one of the four layers and gets its
    // image at the snap offsets; "hats" is not, so the hat is logged and left out while the rest
    // of the outfit is still drawn.
    auto dressed = new_character(app, {.id = 1, .clothes = true});
    ObjectPtr pants = dressed->item("pants");
    ASSERT_TRUE(pants);
    EXPECT_EQ(pants->parent(), dressed->garment_layer("pants").get());
    EXPECT_EQ(pants->x, 1);
    EXPECT_EQ(pants->y, 30);
    EXPECT_EQ(pants->width(), 80);
    EXPECT_FALSE(dressed->item("hat"));
    EXPECT_TRUE(driver.logged("unknown garment layer 'hats' of hat"));
    dressed->destroy();

    // Without clothes nothing kept is drawn; without the baby's record nothing is either.
    auto plain = new_character(app, {.id = 1});
    EXPECT_FALSE(plain->item("pants"));
    plain->destroy();
    app.character_data = engine::Value::array();
    // Baby 3 would need entry 2 of an array that is now empty. The baby is still built, only with
    // empty garment layers.
    auto missing = new_character(app, {.id = 3, .clothes = true});
    EXPECT_EQ(missing->garment_layer("pants")->numChildren(), 0u);
    EXPECT_TRUE(driver.logged("no character_data for baby 3"));
    missing->destroy();
}

// --- loops and faces

TEST_F(CharacterTest, BreathesFromTheStart) {
    auto c = baby();
    double headMin = 0, bodyMin = 0;
    // 300 frames are five seconds, long enough for the breath to reach its far end. The head rises
    // by 0.5, from -60 to -60.5, and the body by 0.4 from 0; y grows downwards, so the highest
    // point is the minimum.
    for (int i = 0; i < 300; ++i) {
        rt->frame();
        headMin = std::min(headMin, double(c->head_group()->y));
        bodyMin = std::min(bodyMin, double(c->item("body")->y));
    }
    EXPECT_DOUBLE_EQ(headMin, -60.5);
    EXPECT_DOUBLE_EQ(bodyMin, -0.4);
    EXPECT_GE(c->head_group()->y, -60.5);
    EXPECT_LE(c->head_group()->y, -60);
}

TEST_F(CharacterTest, NormalFaceBlinksLiftsItsBrowsAndSmiles) {
    loadSounds();
    auto c = baby();
    c->expression("normal");
    EXPECT_TRUE(shown(*c, "eyes_normal"));
    EXPECT_TRUE(shown(*c, "mouth"));
    // The baby publishes the delay it drew for its first blink. The test can thus compare the
    // observed blink with that exact value and not just with the range.
    ASSERT_TRUE(c->first_blink_time);
    EXPECT_GE(*c->first_blink_time, 2500);
    EXPECT_LE(*c->first_blink_time, 5000);

    // The first time each thing happens, in ms after the face was set.
    double blinkStart = -1, blinkEnd = -1, browLift = -1, smileStart = -1, smileEnd = -1;
    int smiles = 0;
    bool smiling = false;
    const double start = rt->nowMs();
    // The window covers the slowest case: a first smile at 15000 ms lasting 2500 ms ends at 17500,
    // and 100 ms are left over for frame rounding.
    while (rt->nowMs() - start < 17600) {
        rt->frame();
        const double t = rt->nowMs() - start;
        if (blinkStart < 0 && shown(*c, "eyes_blink")) {
            blinkStart = t;
            EXPECT_FALSE(shown(*c, "eyes_normal"));
        }
        if (blinkStart >= 0 && blinkEnd < 0 && !shown(*c, "eyes_blink")) blinkEnd = t;
        if (browLift < 0 && c->item("eyebrow_normal")->y < -71) browLift = t;
        // smiling holds the state of the previous frame, so a smile is counted on the frame it
        // appears and not on each frame it lasts. The count is later matched with the number of
        // happy sounds played.
        if (!smiling && shown(*c, "mouth_smile")) {
            ++smiles;
            if (smileStart < 0) smileStart = t;
            EXPECT_FALSE(shown(*c, "mouth"));
        }
        if (smiling && !shown(*c, "mouth_smile") && smileEnd < 0) smileEnd = t;
        smiling = shown(*c, "mouth_smile");
    }
    EXPECT_NEAR(blinkStart, *c->first_blink_time, kFrameMs);
    // A duration is the difference of two times rounded to frames, so it may be off by a frame
    // either way. The starting times further down are only ever seen late, so only their upper
    // limits get slack.
    EXPECT_GE(blinkEnd - blinkStart, 150 - kFrameMs);
    EXPECT_LE(blinkEnd - blinkStart, 300 + kFrameMs);
    EXPECT_GE(browLift, 1000);
    EXPECT_LE(browLift, 10000 + kFrameMs);
    EXPECT_GE(smileStart, 5000);
    EXPECT_LE(smileStart, 15000 + kFrameMs);
    EXPECT_GE(smileEnd - smileStart, 1000 - kFrameMs);
    EXPECT_LE(smileEnd - smileStart, 2500 + kFrameMs);
    EXPECT_EQ(driver.playedCount("sounds/playroom/dress_happy"), smiles);
    c->destroy();
}

TEST_F(CharacterTest, SadFaceTremblesSobsAndKeepsItsSlowBlinks) {
    auto c = baby();
    c->expression("sad");
    EXPECT_TRUE(shown(*c, "eyes_sad"));
    EXPECT_TRUE(shown(*c, "eyebrow_sad"));
    EXPECT_TRUE(shown(*c, "mouth_sad"));
    EXPECT_FALSE(shown(*c, "eyes_normal") || shown(*c, "eyebrow_normal") || shown(*c, "mouth"));
    EXPECT_EQ(c->min_blink_time, 5000);
    EXPECT_EQ(c->max_blink_time, 7000);
    // The first blink still comes from the old range.
    ASSERT_TRUE(c->first_blink_time);
    EXPECT_LE(*c->first_blink_time, 5000);
    // at() throws when the key is missing, so a sad face that recorded no sobbing tween fails here
    // as well.
    EXPECT_TRUE(rt->tweens().isActive(c->transitions.at("mouth_transition")));  // sobbing

    ObjectPtr lids = c->item("eyes_blink");
    ObjectPtr brow = c->item("eyebrow_sad");
    double blink = msUntil([&] { return lids->isVisible; }, 5100);
    EXPECT_NEAR(blink, *c->first_blink_time, kFrameMs);
    // Trembling lids and the shaking brow start in that same frame.
    EXPECT_TRUE(slotRunning(*rt, lids, "transition"));
    EXPECT_TRUE(slotRunning(*rt, brow, "transition"));
    EXPECT_FALSE(shown(*c, "eyes_sad"));
    // The slow blink keeps the lids shut for 700 to 1000 ms, against 150 to 300 ms on the normal
    // face; the limit of 1100 leaves room for rounding.
    double open = msUntil([&] { return !lids->isVisible; }, 1100);
    EXPECT_GE(open, 700 - kFrameMs);
    EXPECT_LE(open, 1000 + kFrameMs);
    EXPECT_FALSE(slotRunning(*rt, brow, "transition"));
    EXPECT_EQ(brow->y, c->original_y.eyebrow_sad);
    EXPECT_TRUE(shown(*c, "eyes_sad"));

    double next = msUntil([&] { return lids->isVisible; }, 7100);
    // msUntil counts from its own call, so next starts when the eyes opened. The time from one
    // blink's start to the next is the sum: shut for 800 and open for 5000 makes 5800, inside the
    // range of 5000 to 7000.
    EXPECT_GE(next + open, 5000 - kFrameMs);
    EXPECT_LE(next + open, 7000 + kFrameMs);

    // Back to normal: the sad loops end, the slow blinks stay.
    c->expression("normal");
    EXPECT_TRUE(driver.logged("remove sad transition"));
    EXPECT_FALSE(slotRunning(*rt, lids, "transition"));
    // Ending the trembling must also undo its scaling; otherwise the next ordinary blink would
    // show squashed or stretched lids.
    EXPECT_EQ(lids->yScale, 1);
    EXPECT_FALSE(pending(*rt, *c, "mouth_timer"));
    EXPECT_GE(*c->first_blink_time, 5000);
    EXPECT_LE(*c->first_blink_time, 7000);
    c->destroy();
}

TEST_F(CharacterTest, ServedReactionReturnsToTheNormalFace) {
    auto c = baby();
    // Tilts and shakes share the head group's "transition" slot. With tilts paused, the slot can
    // only belong to the shake, so its end can be timed.
    c->pause_head_animation(true);
    c->expression("sad");
    c->step_done_expression();
    EXPECT_FALSE(shown(*c, "mouth"));
    EXPECT_TRUE(shown(*c, "mouth_eat"));
    EXPECT_EQ(c->face_expression, "sad");  // the face changes only at the end
    EXPECT_TRUE(slotRunning(*rt, c->head_group(), "transition"));
    // Four loops of 250 ms (each of the twelve swings ends on a frame).
    const double shaken = msUntil([&] { return !slotRunning(*rt, c->head_group(), "transition"); }, 1500);
    EXPECT_GE(shaken, 1000);
    // Twelve swings, each ending up to one frame late, allow 1000 + 12 * 16.7 = 1200 ms.
    EXPECT_LE(shaken, 1000 + 12 * kFrameMs);
    EXPECT_EQ(c->head_group()->rotation, 0);
    EXPECT_EQ(c->face_expression, "sad");
    // Brings the total since step_done_expression to 2000 ms plus one frame. After a shake of 1100
    // ms this advances about 917 ms.
    rt->advance(2000 - shaken + kFrameMs);
    EXPECT_EQ(c->face_expression, "normal");
    EXPECT_TRUE(shown(*c, "mouth"));
    EXPECT_TRUE(shown(*c, "eyes_normal"));

    // A sad face set before the 2000 ms cancels the return.
    c->step_done_expression();
    // The sad face is set 500 ms into the wait, and the 2500 ms after it reach 3000 ms. The return
    // planned for 2000 ms would have happened by then if it were still alive.
    rt->advance(500);
    c->expression("sad");
    rt->advance(2500);
    EXPECT_EQ(c->face_expression, "sad");
    EXPECT_TRUE(shown(*c, "mouth_sad"));
    c->destroy();
}

TEST_F(CharacterTest, HeadShakeNeverStartsOverARunningSwing) {
    auto c = baby();
    c->pause_head_animation(true);
    auto head = c->head_group();
    c->shake_head(4);
    rt->advance(300);
    c->shake_head(5);  // ignored: the first shake still runs
    const double first = msUntil([&] { return !slotRunning(*rt, head, "transition"); }, 1500);
    // The 300 ms already run are added back to get the whole length of the first shake. A second
    // shake of five loops started at 300 would end no sooner than 1550, well over this limit of
    // about 1217.
    EXPECT_LE(first + 300, 1000 + 13 * kFrameMs);
    EXPECT_EQ(head->rotation, 0);

    c->shake_head(5);
    const double upright = msUntil([&] { return !slotRunning(*rt, head, "transition"); }, 1600);
    EXPECT_GE(upright, 1250);
    // Five loops of 250 ms make 1250, and their fifteen swings may each lose up to a frame.
    EXPECT_LE(upright, 1250 + 15 * kFrameMs);
    EXPECT_EQ(head->rotation, 0);

    // A tilt holds the slot: no shake over it; stopping it leaves the head where it is.
    c->head_animation(true);
    ASSERT_TRUE(slotRunning(*rt, head, "transition"));
    rt->advance(200);
    const double angle = head->rotation;
    EXPECT_NE(angle, 0);
    c->shake_head(3);
    c->head_animation(false);
    rt->advance(100);
    // An unchanged angle after 100 ms shows two things: the tilt has stopped, and the shake
    // requested meanwhile was dropped, not saved up for when the slot became free.
    EXPECT_EQ(head->rotation, angle);
    // Stopping a tilt still leaves the next one scheduled; only pausing takes that timer away too.
    EXPECT_TRUE(pending(*rt, *c, "head_anim"));
    c->pause_head_animation(true);
    EXPECT_FALSE(pending(*rt, *c, "head_anim"));
    c->destroy();
}

TEST_F(CharacterTest, EndHappyShowsTheEatingMouthForThreeSeconds) {
    loadSounds();
    auto c = baby();
    c->pause_head_animation(true);
    c->expression("smile");
    c->end_happy();
    EXPECT_EQ(driver.playedCount("sounds/care/all_"), 1);
    EXPECT_TRUE(shown(*c, "mouth_eat"));
    EXPECT_FALSE(shown(*c, "mouth") || shown(*c, "mouth_smile"));
    EXPECT_FALSE(pending(*rt, *c, "blink_timer"));
    EXPECT_FALSE(pending(*rt, *c, "head_anim"));
    EXPECT_TRUE(slotRunning(*rt, c->head_group(), "transition"));  // eight loops: 2000 ms
    const double shaken = msUntil([&] { return !slotRunning(*rt, c->head_group(), "transition"); }, 2500);
    EXPECT_GE(shaken, 2000);
    EXPECT_EQ(c->head_group()->rotation, 0);
    EXPECT_TRUE(shown(*c, "mouth_eat"));
    // Stops two frames short of 3000 ms to see the eating mouth still there, then crosses the
    // limit. If the shake took 2200, this advances about 767 to reach 2967.
    rt->advance(3000 - shaken - 2 * kFrameMs);
    EXPECT_TRUE(shown(*c, "mouth_eat"));
    rt->advance(2 * kFrameMs);
    EXPECT_FALSE(shown(*c, "mouth_eat"));
    EXPECT_TRUE(shown(*c, "mouth"));
    EXPECT_TRUE(pending(*rt, *c, "blink_timer"));
    EXPECT_TRUE(pending(*rt, *c, "head_anim"));
    EXPECT_EQ(c->face_expression, "smile");
    // The face is still "smile", so the wait for a grin may be as short as 1000 ms, against 5000
    // on the normal face. The limit of 15100 lies beyond the longest wait plus one frame.
    const double smile = msUntil([&] { return shown(*c, "mouth_smile"); }, 15100);
    EXPECT_GE(smile, 1000 - kFrameMs);
    EXPECT_LE(smile, 15000 + kFrameMs);
    c->destroy();
}

TEST_F(CharacterTest, NoseBlowShutsTheEyesForOneAndAHalfSeconds) {
    auto c = baby();
    c->pause_head_animation(true);
    c->expression("sad");
    c->nose_blow();
    EXPECT_TRUE(shown(*c, "eyes_blink"));
    EXPECT_FALSE(shown(*c, "eyes_sad"));
    EXPECT_TRUE(slotRunning(*rt, c->item("eyebrow_sad"), "transition"));
    // Unlike the sad blink, a nose blow shakes the brow but does not make the lids tremble.
    EXPECT_FALSE(slotRunning(*rt, c->item("eyes_blink"), "transition"));
    EXPECT_TRUE(slotRunning(*rt, c->head_group(), "transition"));
    rt->advance(1500 + kFrameMs);
    EXPECT_FALSE(shown(*c, "eyes_blink"));
    EXPECT_TRUE(shown(*c, "eyes_sad"));
    EXPECT_FALSE(slotRunning(*rt, c->item("eyebrow_sad"), "transition"));
    EXPECT_TRUE(pending(*rt, *c, "blink_timer"));
    EXPECT_FALSE(pending(*rt, *c, "head_anim"));  // tilts stay paused

    // A blink stopped midway leaves the eyes shut; open_eyes(false) shuts them on any face.
    c->expression("normal");
    c->blink_eyes(500);
    // The 500 ms blink would be over within the 1000 ms that follow, so eyes still shut there show
    // that this call also cancelled the reopening.
    c->start_blinking(false);
    rt->advance(1000);
    EXPECT_TRUE(shown(*c, "eyes_blink"));
    c->cry(true);
    EXPECT_TRUE(shown(*c, "eyes_blink"));
    c->destroy();
}

// --- needs, garments, eating

TEST_F(CharacterTest, NeedVisualsAndTheirCounters) {
    auto c = baby({.id = 2});
    auto& particles = rt->particles();
    EXPECT_FALSE(c->snort_cnt.has_value());
    // Removing a need that was not created leaves its counter unset and does not make it 0. The
    // three states stay distinct: unset, a positive count while it lasts, and 0 once it has been
    // dealt with.
    c->destroy_poopy_diper();
    c->destroy_tooth_dirt();
    EXPECT_FALSE(c->poppy_cnt.has_value());
    EXPECT_FALSE(c->tooth_dirt_cnt.has_value());

    // Snot: made once, shown again; the drip under the nose.
    c->create_snot();
    // Fading the part by hand makes the reuse visible: the second call must bring alpha back to 1
    // without adding another part or raising the count to 2.
    c->item("snot")->alpha = 0.2;
    c->create_snot();
    EXPECT_EQ(c->snort_cnt, 1);
    EXPECT_EQ(c->item("snot")->alpha, 1);
    EXPECT_EQ(c->item("snot")->parent(), c->head_group().get());
    EXPECT_EQ(c->item("snot")->y, -32);
    size_t snots = 0;
    for (const auto& part : c->head_group()->children()) snots += part->name == "snot";
    EXPECT_EQ(snots, 1u);
    auto drip = particles.emitter("BABY_E_SNORT_2");
    EXPECT_TRUE(particles.isActive("BABY_E_SNORT_2"));
    EXPECT_EQ(drip->x, -5);
    EXPECT_EQ(drip->y, -80);
    rt->advance(4100);
    EXPECT_GT(drip->liveParticles(), 0u);
    // The first argument stops new drops; the second, when true, also clears those already in
    // flight.
    c->snorting(false);
    EXPECT_EQ(c->snort_cnt, 0);
    EXPECT_FALSE(particles.isActive("BABY_E_SNORT_2"));
    EXPECT_GT(drip->liveParticles(), 0u);  // the drops in the air stay
    c->snorting(false, true);
    EXPECT_EQ(drip->liveParticles(), 0u);

    // Nappy and smell.
    c->create_poopy_diper();
    EXPECT_EQ(c->poppy_cnt, 1);
    EXPECT_TRUE(driver.logged("obj:smell - mode:true"));
    // An omitted cleanup argument is logged as nil. Creating the nappy leaves it out, while
    // removing the nappy passes true, so no smell lingers.
    EXPECT_TRUE(driver.logged("obj:smell - cleanup:nil"));
    auto smell = particles.emitter("BABY_E_SMELL_2");
    EXPECT_EQ(smell->y, c->item("poopy_diper")->y + 18);
    // When built, the snort emitter came last in this layer. The smell has to be moved to the end
    // once the nappy is there.
    EXPECT_EQ(c->layer("back")->children().back(), smell);
    rt->advance(600);
    EXPECT_GT(smell->liveParticles(), 0u);
    c->destroy_poopy_diper();
    EXPECT_FALSE(shown(*c, "poopy_diper"));
    EXPECT_EQ(c->poppy_cnt, 0);
    EXPECT_EQ(smell->liveParticles(), 0u);
    EXPECT_TRUE(driver.logged("obj:smell - cleanup:true"));
    c->create_poopy_diper();
    EXPECT_TRUE(shown(*c, "poopy_diper"));

    // Rash on body and head, food scraps by the smiling mouth.
    const double bodyY = c->item("body")->y;  // breathing
    c->create_rash();
    EXPECT_EQ(c->rash_cnt, 2);
    // No frame runs between reading the body's height and making the rash, so breathing cannot
    // shift one against the other. The counter is 2 because the body and the head each get a rash.
    EXPECT_EQ(c->item("rash_body")->y, bodyY - 5);
    EXPECT_EQ(c->item("rash_head")->y, -46);
    c->create_tooth_dirt();
    EXPECT_EQ(c->tooth_dirt_cnt, 1);
    EXPECT_EQ(c->item("tooth_dirt")->y, c->item("mouth_smile")->y - 3);
    c->destroy_tooth_dirt();
    EXPECT_EQ(c->tooth_dirt_cnt, 0);
    EXPECT_FALSE(shown(*c, "tooth_dirt"));
    c->destroy();
}

TEST_F(CharacterTest, OutdoorOutfitIsKeptInTheBabysRecord) {
    auto girl = new_character(app, {.id = 1});
    girl->outside_dress();
    // A copy of the outfit as drawn, read from baby 1's entry; the keys must be there for the same
    // clothes to be found again when the baby is rebuilt.
    const engine::Value outfit = app.character_data[0]["outside_dress"];
    for (const char* key : {"coverall", "socks", "shoes", "cap", "jacket"}) EXPECT_TRUE(outfit.contains(key));
    engine::Group& back = *girl->layer("back");
    // The order dresses the body from the inside out and puts the head last: the coverall and
    // jacket go in between body and head group, not after both.
    EXPECT_EQ(back.child(0), girl->item("body"));
    EXPECT_EQ(back.child(1), girl->item("coverall"));
    EXPECT_EQ(back.child(2), girl->item("jacket"));
    EXPECT_EQ(back.child(3), girl->head_group());
    EXPECT_EQ(girl->item("cap")->parent(), girl->head_group().get());
    EXPECT_EQ(girl->item("cap")->x, 2);
    // The outfit shifts the head group from -60 to -50. The recorded rest height must follow, or
    // it would keep describing the undressed baby.
    EXPECT_EQ(girl->head_group()->y, -50);
    EXPECT_EQ(girl->original_y.head_group, -50);
    const std::string coverall = fileOf(*girl, "coverall");
    girl->destroy();

    // Built again while the record holds a coverall: the same outfit.
    auto again = new_character(app, {.id = 1});
    again->outside_dress();
    EXPECT_EQ(fileOf(*again, "coverall"), coverall);
    again->destroy();

    struct Case {
        int id, jacket;
        double y;
    };
    // The jacket's height depends on both the baby and the jacket's number: jacket 4 sits at -7 on
    // baby 1 but at -5 on baby 4, and jacket 3 on baby 1 is at -5 too.
    for (const Case& k : {Case{1, 4, -7}, Case{1, 3, -5}, Case{4, 4, -5}}) {
        SCOPED_TRACE(::testing::Message() << k.id << " jacket " << k.jacket);
        app.character_data[static_cast<size_t>(k.id - 1)]["outside_dress"] = {
            {"coverall", 2}, {"socks", 3}, {"shoes", 4}, {"cap", 1}, {"jacket", k.jacket}};
        auto c = new_character(app, {.id = k.id});
        c->outside_dress();
        // The numbers put in the record choose the files directly: socks 3 gives socks3.png, and
        // cap 1 gives the boy's or the girl's version depending on the baby.
        EXPECT_EQ(c->item("jacket")->y, k.y);
        EXPECT_EQ(fileOf(*c, "socks"), "images/dressup/socks3.png");
        EXPECT_EQ(fileOf(*c, "cap"), k.id == 4 ? "images/character/clothes/caps1_boy.png"
                                               : "images/character/clothes/caps1_girl.png");
        c->destroy();
    }

    // After the record is emptied a new outfit is drawn into it; a missing record is made.
    app.character_data = engine::Value::array();
    auto fresh = new_character(app, {.id = 3});
    fresh->outside_dress();
    EXPECT_TRUE(app.character_data[2]["outside_dress"].contains("coverall"));
    fresh->destroy();
}

TEST_F(CharacterTest, TheOutdoorOutfitLeavesTheHeadWhereItWas) {
    // Where things are drawn, in content coordinates: the head image's bottom centre is the neck, and a
    // cap reaching past the head's box moves neither the head nor the neck.
    auto near = [](engine::Point a, engine::Point b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-9; };
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        auto c = new_character(app, {.id = id});
        const BabyDef& d = c->definition();
        auto head = c->item("head");
        ASSERT_NE(head, nullptr);
        const engine::Bounds bare = head->contentBounds();
        EXPECT_TRUE(near({(bare.xMin + bare.xMax) / 2, bare.yMax}, {d.head.offset_x, d.head.offset_y}));

        c->outside_dress();
        // For baby 1 the neck goes from (0, -60) to (0, -50), and the cap is then expected at (2,
        // -144), as girls get 2 in x and the cap sits 94 above the neck.
        const engine::Point neck{d.head.offset_x, d.head.offset_y + 10};  // the outfit lifts the head by 10
        const engine::Bounds dressed = head->contentBounds();
        EXPECT_TRUE(near({(dressed.xMin + dressed.xMax) / 2, dressed.yMax}, neck))
            << dressed.xMin << " " << dressed.yMax;
        // An equal width rules out that the head was scaled when the cap joined its group.
        EXPECT_NEAR(dressed.width(), bare.width(), 1e-9);
        const engine::Point cap = c->item("cap")->localToContent({0, 0});
        EXPECT_TRUE(near(cap, {neck.x + (d.isGirl() ? 2 : 0), neck.y - 94})) << cap.x << " " << cap.y;

        // The head swings about the neck.
        c->head_group()->rotation = 20;
        const engine::Bounds swung = head->contentBounds();
        const engine::Point bottomCentre = head->localToContent({0, 0});  // the image's own anchor
        EXPECT_TRUE(near(bottomCentre, neck)) << bottomCentre.x << " " << bottomCentre.y;
        EXPECT_FALSE(near({(swung.xMin + swung.xMax) / 2, swung.yMax}, neck));  // it did turn
        c->destroy();
    }
}

TEST_F(CharacterTest, EatFoodAnimationEndsOppositeToItsStart) {
    for (bool smiling : {true, false}) {
        SCOPED_TRACE(smiling);
        auto c = baby();
        auto open = rt->display().newRect(0, 0, 10, 10);
        auto closed = rt->display().newRect(0, 0, 10, 10);
        c->expression(smiling ? "smile" : "normal");
        c->eat_food_animation(open, closed);
        // Seven steps of 150 ms are 1050; with one frame of rounding for each and one to spare,
        // the run is about 1183 ms.
        rt->advance(7 * 150 + 8 * kFrameMs);
        // A baby that starts with a smile ends on the plain mouth with the closed picture showing;
        // one that starts with the normal face ends on the smile with the open picture.
        EXPECT_EQ(shown(*c, "mouth"), smiling);
        EXPECT_EQ(shown(*c, "mouth_smile"), !smiling);
        EXPECT_EQ(closed->isVisible, smiling);
        EXPECT_EQ(open->isVisible, !smiling);
        // This baby was not built with eats, so it has no crumb emitter. The animation logs that
        // and still runs to its end.
        EXPECT_TRUE(driver.logged("eat_food_animation: no emitter EatEmmiter"));
        c->destroy();
    }
}

TEST_F(CharacterTest, EatingBabyThrowsColouredCrumbs) {
    // The crumbs follow the parameter, whatever the scene is called.
    std::shared_ptr<Character> fed;
    registerScene("kitchen", [&](HookScene& scene) {
        fed = new_character(app, {.id = 4, .eats = true});
        scene.view().insert(fed->view());
    });
    ASSERT_TRUE(rt->scenes().gotoScene("kitchen"));
    ASSERT_TRUE(fed);
    auto& particles = rt->particles();
    auto crumbs = particles.emitter("EatEmmiter");
    ASSERT_TRUE(crumbs);
    EXPECT_EQ(crumbs->parent(), fed->layer("overlay").get());
    EXPECT_EQ(crumbs->x, 0);
    EXPECT_EQ(crumbs->y, -75);
    EXPECT_FALSE(crumbs->looping());

    fed->set_particle_color(3);
    EXPECT_EQ(particles.type("EatParticles")->startColor, engine::Color::rgb255(240, 72, 128));
    // A number without a colour is logged and leaves the crumbs in the colour set before, not in a
    // default one.
    fed->set_particle_color(7);
    EXPECT_TRUE(driver.logged("set_particle_color: no colour 7"));
    EXPECT_EQ(particles.type("EatParticles")->startColor, engine::Color::rgb255(240, 72, 128));

    // Eight sucks of 400 ms: squeezed with crumbs on the odd ticks.
    fed->expression("smile");
    fed->eat_milk_animation();
    EXPECT_TRUE(shown(*fed, "mouth"));
    EXPECT_FALSE(shown(*fed, "mouth_smile"));
    // About 307 ms in, the first squeeze has reached its full 0.9 and the crumbs are flying.
    rt->advance(200 + 90 + kFrameMs);
    EXPECT_DOUBLE_EQ(fed->item("mouth")->xScale, 0.9);
    EXPECT_TRUE(particles.isActive("EatEmmiter"));
    // The whole 3200 ms of the eight sucks are run on top of the time already passed, with 17
    // frames of slack, so the timer must have finished and the mouth be back at full width.
    rt->advance(3200 + 17 * kFrameMs);
    EXPECT_DOUBLE_EQ(fed->item("mouth")->xScale, 1);
    EXPECT_FALSE(pending(*rt, *fed, "eat_timer"));
    fed->destroy();
}

// --- the request cloud

struct CloudTest : CharacterTest {
    // The fixture holds the reference that keeps the hub's baby alive; the hide hook gives it up,
    // as the hub would.
    std::shared_ptr<Character> hubBaby;
    std::shared_ptr<engine::Rect> floor;
    // Counts touches that got past the baby. The floor lies under it in the same scene, so an
    // unchanged count means the baby consumed the touch.
    int floorTouches = 0;
    // Read when the playroom is created, so a test that wants another activity has to set it
    // before openHub().
    std::string activity = "feed";
    bool built = false;

    void SetUp() override {
        loadSounds();
        app.hub.states_array = {{1, std::nullopt, 0}, {3, 4, 1}, {2, 2, 0}, {5, std::nullopt, 0}};
        registerScene(
            "playroom",
            [this](HookScene& scene) {
                floor = rt->display().newRect(160, 240, 360, 570, &scene.view());
                rt->touch().addListener(
                    floor,
                    [this](engine::TouchEvent&) {
                        ++floorTouches;
                        return true;
                    },
                    engine::kNoOwner);
                hubBaby = new_character(app, {.id = 3});
                hubBaby->position = 2;
                hubBaby->view()->x = 160;
                hubBaby->view()->y = 240;
                scene.view().insert(hubBaby->view());
                hubBaby->create_dialog(activity);
            },
            // The hub destroys its babies as it starts to hide and forgets them.
            [this](HookScene&) {
                // exchange() empties the member before destroy() runs, so nothing called from
                // there can reach the baby through the fixture. The temporary lets go at the end
                // of the statement, in the middle of the scene change.
                if (hubBaby) std::exchange(hubBaby, nullptr)->destroy();
                // Removing the scene makes the next visit build a new one with a new baby.
                rt->scenes().removeScene("playroom");
            });
        for (const char* name : {"feed", "care"}) registerScene(name, [this](HookScene&) { built = true; });
    }

    void openHub() {
        ASSERT_TRUE(rt->scenes().gotoScene("playroom"));
        rt->advance(300);
        ASSERT_TRUE(hubBaby);
        // Forgets what was played while the hub opened, so the sound counts concern only the
        // touches that follow.
        rt->simulatedMixer()->clearPlayed();
    }
};

TEST_F(CloudTest, CloudSitsAboveTheHeadAndNamesItsActivity) {
    openHub();
    ObjectPtr cloud = hubBaby->item("dialog");
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->parent(), hubBaby->layer("front").get());
    EXPECT_EQ(cloud->x, 40);
    EXPECT_EQ(cloud->y, -180);
    EXPECT_EQ(fileOf(*hubBaby, "dialog"), "images/navigation/cloud_feed.png");
    EXPECT_EQ(engine::getString(partData(*cloud).props, "minigame_name"), "feed");
}

TEST_F(CloudTest, LiftingTheFingerOverTheBabyOpensTheActivity) {
    openHub();
    // A weak pointer observes the baby without keeping it alive; a shared one here would hide
    // whether the scene change really freed it.
    std::weak_ptr<Character> weak = hubBaby;
    driver.touch(TouchPhase::Began, {20, 20});  // on the floor
    EXPECT_EQ(floorTouches, 1);
    driver.touch(TouchPhase::Moved, {150, 230});
    // The press landed on the floor and only the lift is over the baby, so the place of the lift
    // decides whether the activity opens.
    EXPECT_TRUE(driver.touch(TouchPhase::Ended, {160, 240}));  // over the body: consumed

    // The change ran inside the tap and freed the baby; the hub state was written all the same.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(rt->scenes().currentName(), "feed");
    EXPECT_TRUE(built);
    EXPECT_EQ(app.hub.current_done, 2);
    // The baby has id 3 and position 2, so writing the position here by mistake would show.
    EXPECT_EQ(app.hub.selected_baby_id, 3);
    EXPECT_EQ(app.hub.isOld, 2);
    EXPECT_EQ(app.hub.states_array[0].old_count, 1);
    EXPECT_EQ(app.hub.states_array[1].old_count, 1);
    EXPECT_EQ(app.hub.states_array[2].old_count, 1);
    EXPECT_EQ(app.hub.states_array[3].old_count, 1);
    // One of the two selection sounds is played, whichever it is; the sum also fails if both play.
    EXPECT_EQ(driver.playedCount("play_baby_select1") + driver.playedCount("play_baby_select2"), 1);
    EXPECT_EQ(floorTouches, 1);  // the move and the lift over the baby were its own
    // Lets a second of frames pass after the baby was freed, so that a timer or tween still aimed
    // at it would fire here.
    rt->advance(1000);
}

TEST_F(CloudTest, AFingerLiftedElsewhereOrAnotherActivity) {
    activity = "care";
    app.hub.isOld = 4;
    openHub();
    auto eye = hubBaby->eye_left();
    // Down on the baby, lifted away: nothing opens; every phase over the baby is consumed.
    driver.touch(TouchPhase::Began, {160, 240});
    EXPECT_EQ(floorTouches, 0);
    EXPECT_EQ(eye->touch_x, 160);  // the pupils saw the touch all the same
    driver.touch(TouchPhase::Ended, {20, 20});
    EXPECT_EQ(rt->scenes().currentName(), "playroom");
    EXPECT_FALSE(app.hub.current_done);

    // "care" opens without a selection sound; isOld is kept when set.
    driver.touch(TouchPhase::Began, {160, 240});
    driver.touch(TouchPhase::Ended, {160, 240});
    EXPECT_EQ(rt->scenes().currentName(), "care");
    EXPECT_EQ(app.hub.isOld, 4);
    EXPECT_EQ(driver.playedCount("play_baby_select"), 0);
}

// --- destruction

TEST_F(CharacterTest, DestroyMidAnimationCancelsEverything) {
    // A baseline and not zero, because timers outside the baby may already be running; the test
    // only asks that the count returns to it.
    const size_t timersBefore = rt->timers().activeCount();
    auto c = baby({.id = 5});
    auto tool = rt->display().newRect(100, 100, 10, 10);
    c->expression("sad");
    c->create_snot();
    c->create_poopy_diper();
    c->create_dialog("bath");
    c->show_dialog(true, 10);
    c->eat_milk_animation();
    c->step_done_expression();
    c->end_happy();
    // Two smile loops: a newer timer takes the slot of the older one, which must still end.
    c->character_smile(true);
    c->character_smile(true);
    const size_t frameListeners = rt->enterFrame().size();
    c->swap_eyes_target("target", tool);
    // Following another object takes one frame listener for each of the two eyes. Destroying the
    // baby has to bring the count back to the figure taken before.
    EXPECT_EQ(rt->enterFrame().size(), frameListeners + 2);
    rt->advance(700);
    c->head_animation(true);
    rt->advance(100);
    ASSERT_TRUE(slotRunning(*rt, c->head_group(), "transition"));
    auto& particles = rt->particles();
    ASSERT_TRUE(particles.isActive("BABY_E_SMELL_5"));
    std::weak_ptr<engine::DisplayObject> touch = c->item("eyes_touch");
    std::weak_ptr<engine::DisplayObject> mouth = c->item("mouth_sad");

    c->destroy();
    EXPECT_TRUE(driver.logged("destroying character"));
    EXPECT_FALSE(particles.isActive("BABY_E_SMELL_5"));
    EXPECT_FALSE(particles.isActive("BABY_E_SNORT_5"));
    EXPECT_EQ(particles.liveParticles(), 0u);
    EXPECT_EQ(rt->enterFrame().size(), frameListeners);
    EXPECT_EQ(rt->tweens().activeCount(), 0u);
    // Tweens are counted straight after destroy(), the timers only after one more frame has run.
    rt->frame();
    EXPECT_EQ(rt->timers().activeCount(), timersBefore);
    // The touch source may be freed already or still be held somewhere; in the second case it must
    // at least be marked as removed from the stage.
    if (auto source = touch.lock()) {
        EXPECT_TRUE(source->isRemoved());
    }
    // destroy() ends the baby's work, but the object lives until this last reference goes. The
    // minute of frames that follows runs with nothing left to call back into.
    c.reset();
    rt->advance(60000);
    EXPECT_TRUE(mouth.expired());
    EXPECT_EQ(rt->timers().activeCount(), timersBefore);
    // A touch anywhere reaches nothing of the baby.
    EXPECT_FALSE(driver.touch(TouchPhase::Began, {160, 240}));
}

TEST_F(CharacterTest, EmittersOfANewerBabyOfTheSameIdAreLeftAlone) {
    auto old = baby({.id = 2});
    auto newer = baby({.id = 2});
    newer->create_poopy_diper();
    // The newer baby's emitters have taken over the shared names. The older one must recognise
    // that what it finds is not its own, report that it has no emitter and leave the other's
    // switched off.
    old->snorting(true);
    EXPECT_TRUE(driver.logged("snorting: no emitter BABY_E_SNORT_2"));
    EXPECT_FALSE(rt->particles().isActive("BABY_E_SNORT_2"));
    // The same rule holds at the end: destroying the older baby must not stop the smell that the
    // newer one has running under the same name.
    old->destroy();
    EXPECT_TRUE(rt->particles().isActive("BABY_E_SMELL_2"));
    newer->destroy();
}

}  // namespace
}  // namespace wendlow
