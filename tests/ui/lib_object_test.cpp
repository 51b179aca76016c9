// The Object: creation, layers and groups, the teardown order, pause, images and sprites, and the sound
// operations on the simulated mixer, including Objects destroyed inside their own callbacks.

#include "ui/lib_object.h"

#include <gtest/gtest.h>

#include "app/part_data.h"
#include "app/sprite_data.h"
#include "engine/audio/audio.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "tests/ui/ui_fixture.h"
#include "ui/ui_effects.h"

namespace wendlow {
namespace {

using engine::Value;

// The helpers start timers and tweens without an owner unless told otherwise. Whatever stops in
// these tests is then stopped by the Object's registries and slots, not by a scope ending.
class ObjectTest : public testing::UiFixture {
  protected:
    engine::TimerHandle after(double ms, std::function<void()> fn,
                              engine::ScopeHandle owner = engine::kNoOwner) {
        // The count of 1 makes it a one-shot timer; the wrapper drops the event so that tests can
        // pass plain functions.
        return rt->timers().performWithDelay(
            ms, [fn = std::move(fn)](const engine::TimerEvent&) { fn(); }, 1, owner);
    }
    engine::TweenHandle slide(const engine::ObjectPtr& target, double toX, double ms = 1000) {
        engine::TweenTargets t;
        t.x = toX;
        engine::TweenOptions o{.scope = engine::kNoOwner};
        o.time = ms;
        return rt->tweens().to(target, t, o);
    }
    // A four-frame sheet of 10 x 10 frames, one frame per 100 ms.
    void registerSheet() {
        SpriteData data;
        data.frames = {{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}, {30, 0, 10, 10}};
        engine::SpriteSequence run;
        run.name = "run";
        run.count = 4;
        run.time = 400;
        engine::SpriteSequence idle;
        idle.name = "idle";
        idle.start = 4;
        // The order matters: "run" comes first, and it is the sequence a sprite gets when its
        // definition names none.
        data.sequenceData = {run, idle};
        app.sprite_data->add("test_sheet", data);
    }
};

TEST_F(ObjectTest, NewObjectIsAGroupUnlessAContainerWithBothSizes) {
    struct Case {
        ObjectOptions options;
        bool container;
    };
    // A container needs the flag and both sizes; with one of them missing the Object falls back to
    // a plain group instead of failing.
    const Case cases[] = {
        {{}, false},
        {{true, 100, 50}, true},
        {{true, 100, std::nullopt}, false},
        {{true, std::nullopt, 50}, false},
        {{false, 100, 50}, false},
    };
    for (const Case& c : cases) {
        auto obj = new_object(app, c.options);
        EXPECT_EQ(obj->view()->kind() == engine::DisplayObject::Kind::Container, c.container);
        if (c.container) {
            EXPECT_EQ(obj->view()->width(), 100);
        }
        EXPECT_EQ(obj->view()->parent(), nullptr);
        EXPECT_TRUE(obj->items.empty() && obj->groups.empty() && obj->layers.empty() && obj->timers.empty());
        EXPECT_FALSE(obj->timer() || obj->transition() || obj->sound_channel() || obj->is_paused());
    }
}

TEST_F(ObjectTest, LayersAndGroups) {
    auto obj = new_object(app);
    EXPECT_EQ(obj->add_layer(""), nullptr);
    // The line is checked in two pieces because the text inside the brackets is not part of what
    // this test fixes.
    EXPECT_TRUE(driver.logged("OBJECT ("));
    EXPECT_TRUE(driver.logged("): ERROR - add_layer: missing parameters"));
    auto back = obj->add_layer("back");
    ASSERT_TRUE(back);
    EXPECT_EQ(obj->add_layer("back"), nullptr);
    EXPECT_TRUE(driver.logged("ERROR - layer already exists: back"));
    // The refused second call must leave the first layer registered, as callers may already hold
    // parts in it.
    EXPECT_EQ(obj->layers.at("back"), back);

    EXPECT_EQ(obj->add_group(""), nullptr);
    EXPECT_TRUE(driver.logged("ERROR - add_group: missing parameters"));
    // A missing parent layer is made on top of the Object first.
    auto head = obj->add_group("head", "front");
    ASSERT_TRUE(head);
    EXPECT_TRUE(driver.logged("WARNING - creating groups parent layer: front"));
    auto front = obj->layers.at("front");
    // The last child is drawn on top, so this shows that the new layer went above "back".
    EXPECT_EQ(obj->group().children().back(), front);
    EXPECT_EQ(head->parent(), front.get());

    // An existing name returns the group, moving it only into a layer that exists.
    rt->log().clearCaptured();
    // A missing layer is made for a new group but not for an existing one: "head" stays in
    // "front", and no layer called "missing" may appear.
    EXPECT_EQ(obj->add_group("head", "missing"), head);
    EXPECT_TRUE(driver.logged("WARNING - group already exists: head"));
    EXPECT_FALSE(driver.logged("reinserted"));
    EXPECT_FALSE(obj->layers.contains("missing"));
    EXPECT_EQ(head->parent(), front.get());
    EXPECT_EQ(obj->add_group("head", "back"), head);
    EXPECT_TRUE(driver.logged("WARNING - group reinserted to new parent: back"));
    EXPECT_EQ(head->parent(), back.get());

    auto loose = obj->add_group("loose");
    EXPECT_EQ(obj->group().children().back(), loose);
    // The three children are "back", "front" and "loose". "head" is not counted, since it now sits
    // inside "back".
    EXPECT_EQ(obj->group().numChildren(), 3u);
}

TEST_F(ObjectTest, DebugLinesNeedTheDebugSetting) {
    app.tamiro_settings["debug"] = false;
    auto obj = new_object(app);
    obj->add_layer("");
    // The whole capture must be empty, so creating the Object may not log anything either when
    // debug is off.
    EXPECT_TRUE(rt->log().captured().empty());
}

// Every step of the teardown, seen by a hook that runs first and by a sub-Object torn down in step 8.
TEST_F(ObjectTest, DestroyRunsItsStepsInOrder) {
    // The Object gets one of everything destroy has to undo: slots on itself, on an item and on a
    // group, named registries, masks, a running bounce and a sub-Object. The two hooks then look
    // at the state from inside the teardown, which could not be told from the end result alone.
    auto obj = new_object(app);
    // The view has to be on the stage, or the isOnDisplay checks in the hooks would fail from the
    // start.
    rt->display().stage().insert(obj->view());
    int fired = 0;
    auto count = [&] { ++fired; };

    auto img = rt->display().newRect(0, 0, 10, 10, &obj->group());
    obj->items["img"] = img;
    partData(*img).tweenSlots["transition"] = slide(img, 50);
    partData(*img).timerSlots["timer"] = after(100, count);
    img->mask = engine::Mask{"mask.png", 10, 10};
    ui_effects::bounce(app, img,
                       ui_effects::BounceOptions{.times = {500}, .scales = {2}, .scope = engine::kNoOwner});
    obj->transition() = slide(obj->view(), 30);
    obj->timer() = after(100, count);
    obj->transitions["t"] = slide(img, 80);
    obj->timers["tt"] = after(100, count);
    // A copy of the handle is kept because the registry is already empty when the sub-Object's
    // hook asks about this timer.
    const engine::TimerHandle tt = obj->timers["tt"];
    obj->mask() = engine::Mask{"mask.png", 10, 10};
    auto group = obj->add_group("g", "l");
    partData(*group).timerSlots["timer"] = after(100, count);
    group->mask = engine::Mask{"mask.png", 10, 10};
    obj->data = {{"id", 3}};
    obj->params = {{"list", 1}};

    auto sub = new_object(app);
    obj->group().insert(sub->view());
    obj->items["sub"] = sub;
    std::vector<std::string> seen;
    obj->on_destroy = [&](Object& self) {
        seen.push_back("hook");
        // Nothing cancelled or removed yet.
        EXPECT_TRUE(rt->timers().isPending(self.timers.at("tt")));
        EXPECT_TRUE(rt->tweens().isActive(self.transition()));
        EXPECT_TRUE(self.item("img")->isOnDisplay());
        EXPECT_EQ(self.items.size(), 2u);
        EXPECT_TRUE(self.mask());
    };
    sub->on_destroy = [&](Object&) {
        seen.push_back("sub");
        // Steps 2 to 7 are done, step 9 is not.
        EXPECT_FALSE(rt->timers().isPending(tt));
        EXPECT_TRUE(obj->timers.empty() && obj->transitions.empty());
        EXPECT_FALSE(obj->timer() || obj->transition() || obj->mask());
        // Groups go after the items, so a sub-Object being torn down can still reach its parent's
        // groups on the display.
        EXPECT_TRUE(group->isOnDisplay());
        EXPECT_TRUE(img->isRemoved());  // "img" comes before "sub"
    };

    // After 33.3 ms the 500 ms bounce is part of the way to scale 2, so the later check for scale
    // 1 proves a reset. The timers, due at 100 ms, have not fired yet.
    rt->advance(100 / 3.0);
    obj->destroy();
    EXPECT_EQ(seen, (std::vector<std::string>{"hook", "sub"}));
    EXPECT_TRUE(obj->isDestroyed() && sub->isDestroyed());
    EXPECT_EQ(img->xScale, 1);  // the bounce was stopped with its scale reset
    EXPECT_FALSE(img->mask || group->mask);
    EXPECT_TRUE(img->isRemoved() && group->isRemoved() && obj->view()->isRemoved());
    EXPECT_TRUE(obj->items.empty() && obj->groups.empty() && obj->layers.empty());
    EXPECT_TRUE(obj->data->is_null() && obj->params->is_null());
    // These counts cover the whole runtime. Nothing here had an owner, so one tween or timer
    // missed by the teardown would show up as a count above 0.
    EXPECT_EQ(rt->tweens().activeCount(), 0u);
    EXPECT_EQ(rt->timers().activeCount(), 0u);
    rt->advance(1000);
    EXPECT_EQ(fired, 0);

    // A repeated destroy must not run the hooks again, so the list still holds the two entries of
    // the first one.
    obj->destroy();
    EXPECT_EQ(seen.size(), 2u);
}

// The hooks erase and add entries while destroy is working through the same registries. A plain
// loop over the live maps could be left with an iterator to an erased entry.
TEST_F(ObjectTest, HooksMayChangeRegistriesDuringTheTeardown) {
    auto obj = new_object(app);
    auto sub = new_object(app);
    // The name sorts before "b", "c" and "d", so the sub-Object's hook runs while those items
    // still wait for their turn.
    obj->items["a_sub"] = sub;
    for (const char* name : {"b", "c", "d"})
        obj->items[name] = rt->display().newRect(0, 0, 1, 1, &obj->group());
    obj->add_group("g1");
    obj->add_group("g2");
    obj->on_destroy = [](Object& self) { self.items.erase("d"); };
    sub->on_destroy = [&](Object&) {
        obj->items.erase("c");
        obj->groups.erase("g2");
        // An item added during the teardown must not survive it: the registry has to be empty at
        // the end, "late" included.
        obj->items["late"] = rt->display().newRect(0, 0, 1, 1, &obj->group());
        obj->destroy();  // a second destroy from inside the first does nothing
    };
    obj->destroy();
    EXPECT_TRUE(obj->items.empty() && obj->groups.empty());
    EXPECT_TRUE(obj->view()->isRemoved());
}

TEST_F(ObjectTest, DestroyItem) {
    auto obj = new_object(app);
    // Asking for an unknown name is allowed and does nothing.
    obj->destroy_item("nothing");
    auto img = rt->display().newRect(0, 0, 10, 10, &obj->group());
    img->xScale = img->yScale = 1.4;
    partData(*img).tweenSlots["shake"] = slide(img, 100);  // other slot names are the builder's business
    obj->items["img"] = img;
    obj->destroy_item("img");
    // The scale goes back from 1.4 to 1 before the image is removed. Code that still holds the
    // image, as this test does, sees the reset.
    EXPECT_EQ(img->xScale, 1);
    EXPECT_EQ(img->yScale, 1);
    EXPECT_TRUE(img->isRemoved());
    EXPECT_FALSE(obj->items.contains("img"));

    // An item with its own teardown gets only that, besides its slots.
    auto sub = new_object(app);
    int destroyed = 0;
    sub->on_destroy = [&](Object&) { ++destroyed; };
    obj->items["sub"] = sub;
    obj->destroy_item("sub");
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(sub->isDestroyed());
}

// In each block the callback captures the test's pointer by reference, so resetting it there gives
// up the last outside owner while the Object's own code may still be on the stack. destroy and the
// callers of callbacks have to keep alive what they still use.
TEST_F(ObjectTest, DestroyedInsideItsOwnCallbacks) {
    // From its own timer, dropping the last owner there.
    {
        auto obj = new_object(app);
        std::weak_ptr<Object> weak = obj;
        obj->timers["end"] = after(
            50,
            [&obj] {
                obj->destroy();
                obj.reset();
            },
            obj->scope());
        rt->advance(100);
        // An expired weak pointer shows more than isDestroyed could: no timer, registry or closure
        // still owns the Object, so its memory is really released.
        EXPECT_TRUE(weak.expired());
    }
    // From its on_destroy hook, which drops the last owner: the teardown still finishes.
    {
        auto obj = new_object(app);
        obj->items["img"] = rt->display().newRect(0, 0, 1, 1, &obj->group());
        obj->add_layer("top");
        obj->on_destroy = [&obj](Object&) { obj.reset(); };
        std::weak_ptr<Object> weak = obj;
        // The view is held separately so that it can still be examined once the Object is gone.
        auto view = obj->view();
        obj->destroy();
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(view->isRemoved());
    }
    // From a step of a bounce on one of its parts: the sequence and its callback end with it.
    {
        auto obj = new_object(app);
        auto img = rt->display().newRect(0, 0, 1, 1, &obj->group());
        obj->items["img"] = img;
        int finished = 0;
        ui_effects::BounceOptions b{.scope = engine::kNoOwner};
        b.name = "transition";
        b.times = {100, 100};
        b.scales = {1.5, 1};
        // The one step callback belongs to the first step and runs after about 100 ms, with the
        // scale at 1.5 and the second step still to come.
        b.step_callbacks = {[&obj] {
            obj->destroy();
            obj.reset();
        }};
        b.callback = [&] { ++finished; };
        ui_effects::bounce(app, img, b);
        // 400 ms is twice what both steps need together, so a sequence that had gone on would have
        // reached its final callback by now.
        rt->advance(400);
        // The null pointer proves that the step callback ran; without this the two checks below
        // could pass for a bounce that never got that far.
        EXPECT_EQ(obj, nullptr);
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(img->xScale, 1);
    }
}

TEST_F(ObjectTest, TimersOwnedByTheObjectNeverFireAfterDestroy) {
    auto obj = new_object(app);
    int fired = 0;
    // Not kept in any registry: only the Object's scope stops it.
    after(
        100, [&] { ++fired; }, obj->scope());
    // destroy also ends the Object's scope. That is what covers timers started with it as owner
    // and then forgotten by the caller.
    obj->destroy();
    rt->advance(200);
    EXPECT_EQ(fired, 0);
}

// The parts cover the different rules: a plain item, a sprite, a sprite that ignores the pause,
// and two sub-Objects of which one ignores it. Times add up over the unpaused stretches: 50 ms
// before the pause, then 60 and 200 after it.
TEST_F(ObjectTest, PauseCoversSlotsSpritesAndSubObjects) {
    registerSheet();
    auto obj = new_object(app);
    int hooks = 0;
    obj->on_pause = [&](Object&, bool) { ++hooks; };
    obj->pause(false);  // never paused: nothing at all
    EXPECT_EQ(hooks, 0);
    EXPECT_FALSE(obj->is_paused());

    int fired = 0;
    obj->timer() = after(100, [&] { ++fired; });
    obj->timers["n"] = after(100, [&] { ++fired; });
    auto plain = rt->display().newRect(0, 0, 1, 1, &obj->group());
    obj->items["plain"] = plain;
    ui_effects::bounce(app, plain,
                       ui_effects::BounceOptions{
                           .name = "transition", .times = {200}, .scales = {2}, .scope = engine::kNoOwner});
    auto sprite = obj->add_image({{"image", "s.png"}, {"sprite_data", "test_sheet"}}, &obj->group()).sprite;
    obj->items["sprite"] = sprite;
    auto free = obj->add_image({{"image", "s.png"}, {"sprite_data", "test_sheet"}}, &obj->group()).sprite;
    // For a sprite the flag spares its frame animation alone; the tween in its slot is still held.
    partData(*free).ignorePause = true;
    partData(*free).tweenSlots["transition"] = slide(free, 100, 200);
    obj->items["free"] = free;
    auto sub = new_object(app);
    auto lone = new_object(app);
    // For a sub-Object the flag is read from its view, and it keeps the parent's pause from
    // reaching it at all.
    partData(*lone->view()).ignorePause = true;
    int subHooks = 0, loneHooks = 0;
    sub->on_pause = [&](Object&, bool) { ++subHooks; };
    lone->on_pause = [&](Object&, bool) { ++loneHooks; };
    obj->items["sub"] = sub;
    obj->items["lone"] = lone;

    rt->advance(50);
    obj->pause(true);
    // Repeating the same state does nothing, so the hook count stays at 1.
    obj->pause(true);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(obj->is_paused(), true);
    EXPECT_EQ(sub->is_paused(), true);
    EXPECT_EQ(subHooks, 1);
    EXPECT_EQ(loneHooks, 0);
    const double plainScale = plain->xScale, freeX = free->x;
    const int spriteFrame = sprite->frame(), freeFrame = free->frame();

    // The exempt sprite goes from frame 1 at 50 ms to frame 4 at 350 ms. The wait is not a
    // multiple of the 400 ms cycle, which would bring it back to the same frame and hide the
    // movement.
    rt->advance(300);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(plain->xScale, plainScale);
    EXPECT_EQ(sprite->frame(), spriteFrame);
    EXPECT_NE(free->frame(), freeFrame);  // ignore_pause: it animates on...
    EXPECT_EQ(free->x, freeX);            // ...while its own tween is paused

    obj->pause(false);
    EXPECT_EQ(hooks, 2);
    EXPECT_EQ(sub->is_paused(), false);
    EXPECT_TRUE(sprite->isPlaying());
    // Timers resume with the time they had left: 50 + 60 = 110 ms have run, past the 100 they were
    // set for. Had they started afresh, 60 ms would not be enough.
    rt->advance(60);
    EXPECT_EQ(fired, 2);
    // Now 310 ms have run in all, so the bounce and the tween, each 200 ms long, stand at their
    // end values.
    rt->advance(200);
    EXPECT_EQ(plain->xScale, 2);
    EXPECT_EQ(free->x, 100);
}

TEST_F(ObjectTest, SetScale) {
    auto obj = new_object(app);
    obj->set_scale(0.5);
    EXPECT_EQ(obj->view()->xScale, 0.5);
    EXPECT_EQ(obj->view()->yScale, 0.5);
    obj->set_scale();
    EXPECT_EQ(obj->view()->xScale, 1);
}

TEST_F(ObjectTest, AddImagePlainWithEveryKey) {
    auto obj = new_object(app);
    // The definition leaves out anchor_y, which falls back to 0.5, and gives both scale and
    // scale_y: the first sets both axes to 2, the second then raises the y axis to 3.
    const Value def = {{"image", "images/a.png"},
                       {"width", 40},
                       {"height", 30},
                       {"anchor_x", 0},
                       {"x", 5},
                       {"y", 6},
                       {"rotation", 45},
                       {"alpha", 0.5},
                       {"visible", false},
                       {"scale", 2},
                       {"scale_y", 3},
                       {"blend", "add"},
                       {"tint", {255, 0}},
                       {"params", {{"kind", "spoon"}, {"n", 2}}}};
    AddedImage made = obj->add_image(def, &obj->group());
    ASSERT_TRUE(made);
    EXPECT_FALSE(made.sheet);
    // Without sprite data the result is a plain image, which is what makes this cast valid.
    auto& img = static_cast<engine::ImageRect&>(*made.image);
    EXPECT_EQ(img.file, "images/a.png");
    EXPECT_EQ(img.width(), 40);
    EXPECT_EQ(img.anchorX, 0);
    EXPECT_EQ(img.anchorY, 0.5);
    EXPECT_EQ(img.x, 5);
    EXPECT_EQ(img.rotation, 45);
    EXPECT_EQ(img.alpha, 0.5);
    EXPECT_FALSE(img.isVisible);
    EXPECT_EQ(img.xScale, 2);
    EXPECT_EQ(img.yScale, 3);
    EXPECT_EQ(img.blendMode, engine::BlendMode::Add);
    // Tint components run from 0 to 255 and are divided down: 255 becomes 1 and 0 stays 0, while
    // blue and alpha, not given, become 1.
    EXPECT_EQ(img.fill, (engine::Color{1, 0, 1, 1}));  // missing components count as full
    EXPECT_EQ(partData(img).props["kind"], "spoon");
    EXPECT_EQ(img.parent(), &obj->group());

    // Defaults, and no parent: not inserted anywhere.
    AddedImage bare = add_image(app, {{"image", "b.png"}, {"width", 1}, {"height", 1}});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare.image->parent(), nullptr);
    EXPECT_TRUE(bare.image->isVisible);
    EXPECT_EQ(bare.image->xScale, 1);
    // An unset fill means no tint, which differs from a fill that happens to be white.
    EXPECT_FALSE(bare.image->fill);
}

TEST_F(ObjectTest, AddImageSpritesAndFailures) {
    registerSheet();
    // A sprite definition needs no width or height; a plain image without them is refused, as the
    // cases below show.
    AddedImage spin = add_image(app, {{"image", "sheet.png"}, {"sprite_data", "test_sheet"}});
    ASSERT_TRUE(spin && spin.sprite && spin.sheet);
    EXPECT_EQ(spin.sprite->sequence(), "run");
    EXPECT_TRUE(spin.sprite->isPlaying());
    EXPECT_EQ(spin.sheet->frames.size(), 4u);
    EXPECT_EQ(spin.sprite->parent(), nullptr);
    rt->advance(100);
    // Frames count from 1 and last 100 ms each, so 100 ms after the start the second one shows.
    EXPECT_EQ(spin.sprite->frame(), 2);

    AddedImage still = add_image(
        app,
        {{"image", "sheet.png"}, {"sprite_data", "test_sheet"}, {"sequence", "idle"}, {"no_autoplay", true}});
    ASSERT_TRUE(still);
    EXPECT_EQ(still.sprite->sequence(), "idle");
    EXPECT_FALSE(still.sprite->isPlaying());

    struct Case {
        Value def;
        const char* line;
    };
    // A failure gives an empty result and a log line, never an exception: for an unknown sheet, no
    // image name, a width that is not a number, and a definition that is null altogether.
    const Case cases[] = {
        {{{"image", "x.png"}, {"sprite_data", "no_such_sheet"}},
         "ERROR - add_image: unknown sprite data: no_such_sheet"},
        {{{"width", 1}, {"height", 1}}, "ERROR - add_image: missing parameters"},
        {{{"image", "x.png"}, {"width", "wide"}, {"height", 1}}, "ERROR - add_image: missing parameters"},
        {Value(), "ERROR - add_image: missing parameters"},
    };
    for (const Case& c : cases) {
        // Three cases expect the same line, so one left over from the case before would satisfy
        // the next check.
        rt->log().clearCaptured();
        EXPECT_FALSE(add_image(app, c.def)) << c.def;
        EXPECT_TRUE(driver.logged(c.line)) << c.def;
    }
}

// --- sounds

class ObjectSoundTest : public ObjectTest {
  protected:
    // The waits in these tests rest on this length of 500 ms: a sound started at 0 still plays at
    // 200 and has ended by 600.
    void SetUp() override { loadSounds(500); }
};

TEST_F(ObjectSoundTest, PlaySoundVolumesAndSwitch) {
    auto obj = new_object(app);
    struct Case {
        const char* name;
        std::optional<double> volume;
        double heard;
    };
    // With no volume given the sound's own is used, 0.8 for "splash". A given 0 is a real volume
    // and must not be mistaken for a missing one.
    const Case cases[] = {
        {"splash", std::nullopt, 0.8}, {"splash", 0, 0}, {"mmm", std::nullopt, 1}, {"mmm", 0.3, 0.3}};
    for (const Case& c : cases) {
        rt->simulatedMixer()->clearPlayed();
        std::optional<int> channel = obj->play_sound(c.name, {.volume = c.volume});
        ASSERT_TRUE(channel);
        EXPECT_GE(*channel, 3);  // the sound module reserves 1 and 2
        EXPECT_EQ(obj->sound_channel(), channel);
        ASSERT_EQ(played().size(), 1u);
        EXPECT_EQ(played()[0].volume, c.heard);  // set before the start
        // Each case stops its sound so that the next does not add to the channels in use.
        obj->cancel_sound();
    }
    EXPECT_TRUE(driver.logged("play sound splash on channel 3 at volume 0.8"));
    EXPECT_TRUE(driver.logged("stop sound on channel 3"));

    // Names without a sound, and a switch that is not exactly true, play nothing.
    rt->simulatedMixer()->clearPlayed();
    EXPECT_FALSE(obj->play_sound("pull_down"));
    // The switch has to be the boolean true; the text "true" and the number 1 count as off.
    for (Value off : {Value(false), Value("true"), Value(1), Value()}) {
        app.session["sound"] = off;
        // The 7 is a marker: a play refused by the switch returns the stored channel untouched
        // instead of clearing it.
        obj->sound_channel() = 7;
        EXPECT_EQ(obj->play_sound("splash"), 7);
    }
    EXPECT_TRUE(played().empty());
}

TEST_F(ObjectSoundTest, CompletionClearsOnlyItsOwnChannel) {
    auto obj = new_object(app);
    int done = 0;
    std::optional<int> first = obj->play_sound("mmm", {.callback = [&] { ++done; }});
    rt->advance(200);
    std::optional<int> second = obj->play_sound("splash");  // the first still plays
    ASSERT_TRUE(first && second && first != second);
    // The clock reaches 600 ms. The first sound ended at 500, while the second, started at 200,
    // lasts until 700.
    rt->advance(400);  // the first ends
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(driver.logged("playback finished on channel " + std::to_string(*first)));
    // The Object remembers its latest channel only. Had the first sound's completion cleared it,
    // the second could no longer be stopped or paused through the Object.
    EXPECT_EQ(obj->sound_channel(), second);
    rt->advance(300);
    EXPECT_FALSE(obj->sound_channel());
}

TEST_F(ObjectSoundTest, FadeAndCancelDuringAFade) {
    // The file is replaced by a 5 second one before its first play, so that the fade ends the
    // sound rather than its own length.
    testing::writeSoundFile(rt->files().root(engine::BaseDir::Resource) / "sounds/food/food_milk.ogg",
                            testing::wavOfMs(5000));
    auto obj = new_object(app);
    std::optional<int> a = obj->play_sound("milk");
    obj->fade_sound();
    EXPECT_TRUE(driver.logged("fade sound on channel " + std::to_string(*a)));
    EXPECT_TRUE(obj->sound_fading());
    rt->advance(900);
    EXPECT_EQ(obj->sound_channel(), a);  // kept until the fade has ended
    // The default fade ends between 900 and 1100 ms; the channel is let go at that point, with the
    // sound's remaining seconds unplayed.
    rt->advance(200);
    EXPECT_FALSE(obj->sound_channel());
    EXPECT_FALSE(obj->sound_fading());

    // Cancelled while fading: cleared at once, and the late completion leaves the next sound alone.
    a = obj->play_sound("milk");
    obj->fade_sound(500);
    obj->cancel_sound();
    EXPECT_FALSE(obj->sound_channel());
    // This flag tells the completion still on its way to leave the channel alone. That completion
    // arrives with the next frame and takes the flag down again, so it does not affect later
    // sounds.
    EXPECT_TRUE(obj->dont_nil_channel());
    std::optional<int> b = obj->play_sound("mmm");
    rt->frame();
    EXPECT_EQ(obj->sound_channel(), b);
    EXPECT_FALSE(obj->dont_nil_channel());
    EXPECT_FALSE(obj->sound_fading());
}

TEST_F(ObjectSoundTest, NoFreeChannel) {
    auto obj = new_object(app);
    auto click = app.sounds->sound("button_sound");
    // Endless loops take up channels 3 to 32, the ones left beside the two reserved, so the next
    // play finds none free.
    for (int ch = 3; ch <= 32; ++ch) rt->audio().play(*click, {.loops = -1, .scope = engine::kNoOwner});
    rt->simulatedMixer()->clearPlayed();
    // Unlike a play stopped by the switch, one that finds no channel clears the stored number, so
    // a stale 5 must not remain.
    obj->sound_channel() = 5;
    EXPECT_FALSE(obj->play_sound("mmm"));
    EXPECT_TRUE(driver.logged("COULDNT play sound mmm on channel 0 at volume 1"));
    EXPECT_FALSE(obj->sound_channel());
    EXPECT_TRUE(played().empty());
}

TEST_F(ObjectSoundTest, DestroyedMidSound) {
    // destroy stops the channel; the completion then calls nothing.
    auto obj = new_object(app);
    int done = 0;
    // An endless loop cannot finish by itself, so a call of the callback could come only from the
    // stop that destroy makes.
    std::optional<int> ch = obj->play_sound("mmm", {.loops = -1, .callback = [&] { ++done; }});
    rt->advance(100);
    obj->destroy();
    obj.reset();
    rt->advance(100);
    EXPECT_FALSE(rt->audio().isChannelPlaying(*ch));
    EXPECT_EQ(done, 0);

    // The completion's callback destroys the Object and drops its last owner.
    auto other = new_object(app);
    std::weak_ptr<Object> weak = other;
    other->play_sound("mmm", {.callback = [&other] {
                          other->destroy();
                          other.reset();
                      }});
    // 600 ms take the 500 ms sound past its end, and the completion code must cope with the Object
    // vanishing inside the callback it has just called.
    rt->advance(600);
    EXPECT_TRUE(weak.expired());
}

TEST_F(ObjectSoundTest, ALoopRestartedInOneFrameStillEndsWithTheObject) {
    // A stopped channel is free at once but its completion comes a frame later: the loop started again in
    // the same frame gets the same channel, and that late completion must not make the Object forget it.
    auto obj = new_object(app);
    std::optional<int> first = obj->play_sound("mmm", {.loops = -1});
    obj->cancel_sound();
    std::optional<int> second = obj->play_sound("mmm", {.loops = -1});
    ASSERT_TRUE(first && second);
    // The rest of the test means something only if the channel was reused, so a different one
    // stops it here.
    ASSERT_EQ(first, second);
    // This gives the completion of the cancelled loop time to arrive before the stored channel is
    // checked.
    rt->advance(100);
    EXPECT_EQ(obj->sound_channel(), second);
    EXPECT_TRUE(rt->simulatedMixer()->isSounding(*second));

    obj->destroy();
    rt->advance(100);
    // All channels are searched, since a loop the Object had lost track of would sound on without
    // an owner.
    for (int channel = 1; channel <= engine::Audio::kChannels; ++channel)
        EXPECT_FALSE(rt->simulatedMixer()->isSounding(channel)) << "channel " << channel;
}

TEST_F(ObjectSoundTest, PauseHoldsTheObjectsChannel) {
    auto obj = new_object(app);
    std::optional<int> ch = obj->play_sound("mmm");
    obj->pause(true);
    EXPECT_TRUE(rt->audio().isChannelPaused(*ch));
    // The wait is twice the sound's length, so a pause that failed to hold the channel would show
    // as a finished sound.
    rt->advance(1000);
    EXPECT_EQ(obj->sound_channel(), ch);
    obj->pause(false);
    EXPECT_TRUE(rt->audio().isChannelPlaying(*ch));
}

TEST_F(ObjectSoundTest, SoundFunctionsOnAnyDisplayObject) {
    // A null object gives an empty result that can be tested, not a set of functions bound to
    // nothing.
    EXPECT_FALSE(add_sound_functions(app, nullptr, engine::kNoOwner));
    auto img = rect();
    auto sound = add_sound_functions(app, img, engine::kNoOwner);
    ASSERT_TRUE(sound);
    std::optional<int> ch = sound->play_sound("mmm");
    // The channel is stored in the display object's own part data, so it stays with the image and
    // not with the returned functions.
    EXPECT_EQ(partData(*img).sound.channel, ch);
    sound->cancel_sound();
    EXPECT_FALSE(partData(*img).sound.channel);
}

}  // namespace
}  // namespace wendlow
