// Owner scopes over a whole runtime: for every kind of work a scope owns, nothing of it runs once the scope
// has closed, whether it closed before the work was due or from inside one of the scope's own callbacks
// while more of that work was due at the same moment.

#include "engine/core/scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/event_bus.h"
#include "engine/core/signal.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/input/touch.h"
#include "engine/net/http.h"
#include "engine/particles/particles.h"
#include "engine/physics/physics.h"
#include "engine/runtime.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "tests/engine/net/loopback.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/sound_files.h"

namespace engine {
namespace {

using Callback = std::function<void()>;

class ScopeTest : public wendlow::testing::RuntimeFixture {
  public:
    ScopeTest() {
        server.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
        });
        // One request per connection: no server worker waits on an idle connection when the test ends.
        server.routes().set_keep_alive_max_count(1);
        server.start();
        const auto sound = rt->files().root(BaseDir::Resource) / "beep.wav";
        wendlow::testing::writeSoundFile(sound, wendlow::testing::wavOfMs(100));
        beep = rt->audio().loadSound(sound);
    }

    test::LoopbackServer server;
    SoundHandle beep;
};

// One kind of scoped work: arm() schedules a piece of it that calls back when it runs; fire() drives the
// runtime until every armed piece would have run; live() counts the pieces the service holds, where it
// tells.
struct Kind {
    const char* name;
    std::function<void(ScopeTest&, Runtime&, ScopeHandle, Callback)> arm;
    std::function<void(ScopeTest&, Runtime&)> fire;
    std::function<size_t(Runtime&)> live;
};

void frames(ScopeTest&, Runtime& rt) {
    rt.advanceFrames(3);
}

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"timer",
         [](ScopeTest&, Runtime& rt, ScopeHandle scope, Callback cb) {
             rt.timers().performWithDelay(
                 10, [cb](const TimerEvent&) { cb(); }, Timers::kForever, scope);
         },
         frames, [](Runtime& rt) { return rt.timers().activeCount(); }},
        {"tween",
         [](ScopeTest&, Runtime& rt, ScopeHandle scope, Callback cb) {
             TweenOptions options{.scope = scope};
             options.time = 10;
             options.onComplete = [cb](const ObjectPtr&) { cb(); };
             rt.tweens().to(rt.display().newRect(0, 0, 10, 10), TweenTargets{.x = 50}, options);
         },
         frames, [](Runtime& rt) { return rt.tweens().activeCount(); }},
        {"bus listener",
         [](ScopeTest&, Runtime& rt, ScopeHandle scope, Callback cb) {
             rt.events().addEventListener(
                 "ping",
                 [cb](const Value&) {
                     cb();
                     return false;
                 },
                 scope);
         },
         [](ScopeTest&, Runtime& rt) {
             rt.events().dispatch("ping");
             rt.events().dispatch("ping");
         },
         [](Runtime& rt) { return rt.events().listenerCount("ping"); }},
        {"key listener",
         [](ScopeTest&, Runtime& rt, ScopeHandle scope, Callback cb) {
             rt.keys().add(
                 [cb](const KeyEvent&) {
                     cb();
                     return false;
                 },
                 scope);
         },
         [](ScopeTest&, Runtime& rt) {
             rt.queueKey("back");
             rt.frame();
             rt.dispatchKey("back");
         },
         [](Runtime& rt) { return rt.keys().size(); }},
        {"frame listener",
         [](ScopeTest&, Runtime& rt, ScopeHandle scope, Callback cb) {
             rt.enterFrame().add(
                 [cb](const FrameEvent&) {
                     cb();
                     return false;
                 },
                 scope);
         },
         frames, [](Runtime& rt) { return rt.enterFrame().size(); }},
        {"touch listener",
         [](ScopeTest&, Runtime& rt, ScopeHandle scope, Callback cb) {
             auto target = rt.display().newRect(50, 50, 100, 100);
             rt.touch().addListener(
                 target,
                 [cb](TouchEvent&) {
                     cb();
                     return false;  // the touch goes on to the next object under the finger
                 },
                 scope);
         },
         [](ScopeTest&, Runtime& rt) {
             rt.touch().dispatch(TouchPhase::Began, 50, 50);
             rt.touch().queue(TouchPhase::Ended, 50, 50);
             rt.frame();
         },
         nullptr},
        {"particle emitter",
         [](ScopeTest&, Runtime& rt, ScopeHandle scope, Callback cb) {
             // One particle that dies 50 ms after it is born, reported to the emitter's death listener.
             static int serial = 0;
             const std::string name = "scoped" + std::to_string(++serial);
             ParticleTypeSettings type;
             type.images = {"dot.png"};
             type.lifeMs = 50;
             rt.particles().newType(name, type, scope);
             rt.particles().newEmitter(name, 0, 0, 0, false, false, scope);
             rt.particles().attach(name, name, 1, 0, 0);
             rt.particles().setDeathListener(name, [cb](const ParticleDeath&) { cb(); });
             rt.particles().start(name, true);
         },
         [](ScopeTest&, Runtime& rt) { rt.advance(100); },
         [](Runtime& rt) { return rt.particles().emitterCount(); }},
        {"physics body",
         [](ScopeTest&, Runtime& rt, ScopeHandle scope, Callback cb) {
             // A body calls nothing back: what shows it still works is its object falling. A timer of the
             // same scope stands for the scope's callbacks.
             rt.physics().start();
             auto ball = rt.display().newCircle(100, 100, 10);
             rt.physics().addBody(ball, BodyDef{.radius = 10}, scope);
             rt.timers().performWithDelay(
                 20,
                 [cb, ball, y = double(ball->y)](const TimerEvent&) {
                     if (ball->y != y) cb();
                 },
                 Timers::kForever, scope);
         },
         [](ScopeTest&, Runtime& rt) { rt.advance(200); },
         [](Runtime& rt) { return rt.physics().bodyCount(); }},
        {"HTTP request",
         [](ScopeTest& t, Runtime& rt, ScopeHandle scope, Callback cb) {
             HttpOptions options{.scope = scope};
             rt.http().request(
                 t.server.url("/"), "GET", [cb](const HttpResponse&) { cb(); }, options);
         },
         [](ScopeTest&, Runtime& rt) { rt.http().pumpFor(400); },
         [](Runtime& rt) { return rt.http().pendingCount(); }},
        {"audio completion",
         [](ScopeTest& t, Runtime& rt, ScopeHandle scope, Callback cb) {
             PlayOptions options{.scope = scope};
             options.onComplete = [cb](const AudioCompletion&) { cb(); };
             rt.audio().play(t.beep, std::move(options));
         },
         [](ScopeTest&, Runtime& rt) { rt.advance(300); }, nullptr},
    };
    return all;
}

TEST_F(ScopeTest, NothingOfAClosedScopeRuns) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        int calls = 0;
        const size_t liveBefore = kind.live ? kind.live(*rt) : 0;
        // Armed with a scope that closes before anything is due, and with one that stays open.
        {
            OwnerScope closing(rt->scopes());
            kind.arm(*this, *rt, closing, [&] { ++calls; });
            kind.arm(*this, *rt, closing, [&] { ++calls; });
            if (kind.live) {
                EXPECT_EQ(kind.live(*rt), liveBefore + 2);
            }
        }
        // Dropped at once, not when it would have been due.
        if (kind.live) {
            EXPECT_EQ(kind.live(*rt), liveBefore);
        }
        kind.fire(*this, *rt);
        EXPECT_EQ(calls, 0);

        OwnerScope open(rt->scopes());
        int openCalls = 0;
        kind.arm(*this, *rt, open, [&] { ++openCalls; });
        kind.fire(*this, *rt);
        EXPECT_GT(openCalls, 0) << "the kind's work runs while its scope is open";
        open.close();
        const int before = openCalls;
        kind.fire(*this, *rt);
        EXPECT_EQ(openCalls, before);
    }
}

TEST_F(ScopeTest, ClosingFromInsideACallbackStopsTheRestAtOnce) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        auto scope = std::make_unique<OwnerScope>(rt->scopes());
        int calls = 0;
        // Two pieces due together; whichever runs first closes the scope, and with it the other.
        auto closeIt = [&] {
            ++calls;
            scope.reset();
        };
        kind.arm(*this, *rt, *scope, closeIt);
        kind.arm(*this, *rt, *scope, closeIt);
        kind.fire(*this, *rt);
        kind.fire(*this, *rt);
        EXPECT_EQ(calls, 1);
    }
}

// The last owner of a scope may be a capture of another scope's work: closing the outer one frees the
// capture, which closes the inner one in the middle of the outer close.
TEST_F(ScopeTest, AScopeClosedByTheCloseOfAnotherEndsAsWell) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const size_t liveBefore = kind.live ? kind.live(*rt) : 0;
        auto inner = std::make_shared<OwnerScope>(rt->scopes());
        int calls = 0;
        kind.arm(*this, *rt, *inner, [&] { ++calls; });
        kind.arm(*this, *rt, *inner, [&] { ++calls; });
        {
            OwnerScope outer(rt->scopes());
            kind.arm(*this, *rt, outer, [held = std::move(inner)] {});
        }
        if (kind.live) {
            EXPECT_EQ(kind.live(*rt), liveBefore);
        }
        kind.fire(*this, *rt);
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(ScopeTest, AClosedScopeStartsNothingAndItsHandleStaysClosed) {
    OwnerScope scope(rt->scopes());
    const ScopeHandle handle = scope;
    EXPECT_TRUE(rt->scopes().isOpen(handle));
    scope.close();
    scope.close();  // twice is harmless
    EXPECT_FALSE(rt->scopes().isOpen(handle));
    EXPECT_FALSE(rt->timers().performWithDelay(
        0, [](const TimerEvent&) {}, 1, handle));
    EXPECT_FALSE(rt->tweens().to(rt->display().newRect(0, 0, 1, 1), TweenTargets{.x = 1}, {.scope = handle}));
    EXPECT_FALSE(rt->events().addEventListener(
        "ping", [](const Value&) { return false; }, handle));
    EXPECT_FALSE(rt->keys().add([](const KeyEvent&) { return false; }, handle));
    EXPECT_FALSE(rt->touch().addListener(
        rt->display().newRect(0, 0, 1, 1), [](TouchEvent&) { return false; }, handle));
    EXPECT_EQ(rt->http().request(server.url("/"), "GET", [](const HttpResponse&) {}, {.scope = handle}), 0u);
    EXPECT_FALSE(rt->audio().play(beep, {.scope = handle}));

    // A slot reused by a newer scope never reopens the old handle.
    OwnerScope next(rt->scopes());
    EXPECT_EQ(next.handle().index, handle.index);
    EXPECT_FALSE(rt->scopes().isOpen(handle));
    EXPECT_TRUE(next.isOpen());

    // A moved scope moves its ownership: the old member owns nothing, and only the new one closes it.
    OwnerScope moved = std::move(next);
    EXPECT_TRUE(moved.isOpen());
    EXPECT_FALSE(next.isOpen());
    next.close();
    EXPECT_TRUE(moved.isOpen());
}

}  // namespace
}  // namespace engine
