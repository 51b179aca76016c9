// Heap allocations of steady frames of the real game, headless: this executable replaces the global
// operator new and delete with counting ones, so every allocation a frame makes is seen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/net/http.h"
#include "tests/support/game_fixture.h"

namespace {

long g_allocations = 0;

void* countedAlloc(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
    ++g_allocations;
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return countedAlloc(size);
}
void* operator new[](std::size_t size) {
    return countedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return countedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return countedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace wendlow {
namespace {

class IdleFramesTest : public testing::SceneFixture {
  protected:
    // Allocations over n frames.
    long allocationsOver(int n) {
        const long before = g_allocations;
        rt->advanceFrames(n);
        return g_allocations - before;
    }
};

// The title scene at rest (its play button's idle bounce and the music running) allocates nothing.
TEST_F(IdleFramesTest, AnIdleTitleSceneFrameAllocatesNothing) {
    start();
    // Every start-up animation has ended, and so have the cross-promotion's first checks of its list (20 of
    // them, 500 ms apart).
    rt->advance(12000);
    // The start-up's requests (remote switches, ad settings) go to hosts this machine may or may not
    // reach and end in wall-clock time, at any of the frames measured: they go, so the frames are the
    // title's own.
    rt->http().cancelAll();
    EXPECT_EQ(allocationsOver(120), 0);
    EXPECT_EQ(allocationsOver(600), 0);
}

// In the playroom the babies breathe, blink, smile and tilt their heads on their own: only what such a
// frame starts anew (a head tilt, a sound loaded and played) may allocate, well under one a frame.
TEST_F(IdleFramesTest, PlayroomFramesAllocateOnlyForWhatTheyStart) {
    start();
    pressPlay();
    ASSERT_EQ(current(), "playroom");
    rt->advance(5000);
    const long n = allocationsOver(120);
    RecordProperty("allocations_over_120_frames", static_cast<int>(n));
    EXPECT_LE(n, 120);
}

}  // namespace
}  // namespace wendlow
