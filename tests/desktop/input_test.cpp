/*
 * Feeds hand-made SDL events to an InputTranslator and checks the actions it returns: touches in
 * content units, keys with their names, and application events. The translator remembers things
 * between calls, such as a held button or a minimised window, so the order of events within a test
 * matters. The small builders fill in only the fields a test needs, and no window is opened.
 */
#include <gtest/gtest.h>

#include "desktop/input.h"

namespace {

using desktop::FrontendAction;
using Type = FrontendAction::Type;

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    // An ordinary mouse; SDL marks clicks it makes out of touches with SDL_TOUCH_MOUSEID here.
    e.button.which = 0;
    e.button.x = x, e.button.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym) {
    // Zeroing the event also leaves the repeat flag at 0, so this is a first press unless a test
    // changes it.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

TEST(Input, MouseIsTouchOneInContentUnits) {
    engine::ScreenMetrics screen;
    screen.setPixelSize(800, 960);  // 2 px per unit, 40 units of room each side
    desktop::InputTranslator input(screen);
    auto down = input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 80, 100));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, Type::Touch);
    EXPECT_EQ(down[0].phase, engine::TouchPhase::Began);
    EXPECT_EQ(down[0].id, 1);
    EXPECT_DOUBLE_EQ(down[0].x, 0);  // pixel 80 is the content area's left edge
    // 100 px / 2 px per unit = 50; there is no spare room above.
    EXPECT_DOUBLE_EQ(down[0].y, 50);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100, move.motion.y = 100;
    auto moved = input.translate(move);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].phase, engine::TouchPhase::Moved);
    // (100 - 80) / 2 = 10, with the 80 px of side room taken off first.
    EXPECT_DOUBLE_EQ(moved[0].x, 10);

    EXPECT_EQ(input.translate(mouseButton(SDL_MOUSEBUTTONUP, 100, 100))[0].phase, engine::TouchPhase::Ended);
    EXPECT_TRUE(input.translate(move).empty());  // no motion without a button down

    // On a high-density display window coordinates are half the pixels.
    input.setPixelsPerWindowUnit(2, 2);
    // Window y 50 is pixel 100, which at 2 px per unit is content y 50.
    EXPECT_DOUBLE_EQ(input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 40, 50))[0].y, 50);
}

TEST(Input, KeysByName) {
    EXPECT_EQ(desktop::keyNameFor(SDLK_ESCAPE), "back");
    EXPECT_EQ(desktop::keyNameFor(SDLK_AC_BACK), "back");
    EXPECT_EQ(desktop::keyNameFor(SDLK_q), "q");
    EXPECT_EQ(desktop::keyNameFor(SDLK_a), "a");
    EXPECT_EQ(desktop::keyNameFor(SDLK_F1), "");

    engine::ScreenMetrics screen;
    desktop::InputTranslator input(screen);
    auto down = input.translate(key(SDL_KEYDOWN, SDLK_q));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, Type::Key);
    EXPECT_EQ(down[0].name, "q");
    EXPECT_EQ(down[0].keyPhase, "down");
    EXPECT_EQ(input.translate(key(SDL_KEYUP, SDLK_ESCAPE))[0].keyPhase, "up");
    // Keys the app does not hear still come through, nameless, for the front end's dialogs.
    auto enter = input.translate(key(SDL_KEYDOWN, SDLK_RETURN));
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].name, "");
    EXPECT_EQ(enter[0].key, SDLK_RETURN);
    // SDL flags the presses it repeats for a held key; they are dropped, so holding a key gives a
    // single "down".
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_q);
    repeat.key.repeat = 1;
    EXPECT_TRUE(input.translate(repeat).empty());
}

TEST(Input, WindowLifeBecomesSystemEvents) {
    engine::ScreenMetrics screen;
    desktop::InputTranslator input(screen);
    input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    auto gone = input.translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // The cancelled touch comes before the suspend, so the app is not suspended with a finger
    // still down.
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_EQ(gone[0].phase, engine::TouchPhase::Cancelled);  // the held button never comes up
    EXPECT_EQ(gone[1].name, "applicationSuspend");
    // Already suspended, so nothing is sent; suspends and resumes stay paired.
    EXPECT_TRUE(input.translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED)).empty());
    auto back = input.translate(windowEvent(SDL_WINDOWEVENT_RESTORED));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, "applicationResume");
    EXPECT_TRUE(input.translate(windowEvent(SDL_WINDOWEVENT_RESTORED)).empty());  // restored from maximised

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    auto q = input.translate(quit);
    // The exit event comes first, so the app can hear it before the front end quits.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].name, "applicationExit");
    EXPECT_EQ(q[1].type, Type::Quit);
}

}  // namespace
