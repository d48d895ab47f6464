// SPDX-License-Identifier: MIT
// Text2: the typing pace, completion after the wait, switching off or reporting, freezing while
// disabled, and centring on the whole caption.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "constants.h"
#include "gfx/ltexture.h"
#include "gfx/text2.h"
#include "support/alloccount.h"
#include "support/glyphsheet.h"
#include "support/headless.h"

namespace {

// Drives a caption through its life by calling update once per frame and watching what it reveals
// and how it ends. Typing takes the length times the speed in updates, then the enabled timer runs
// down. At the end a text without an id disables itself, while one with an id marks its entry in
// the shared event array and stays on. The first tests need no renderer because they never draw;
// the drawing tests render after a chosen number of updates and read the characters back from the
// pixels. The setters follow init, which clears what was set before.
TEST(Text2, CompletesAfterTypingAndWaiting) {
    const struct {
        int length;
        Uint16 speed;
        Uint16 timer;
        // Length x speed + timer, and at least 1: 30 x 10 + 180 = 480, and 3 x 2 + 1 = 7.
        int completesOn;  // update that switches it off (no id) or first reports (id)
    } cases[] = {
        {17, 1, 0, 17},
        {1, 20, 0, 20},
        {30, 10, 180, 480},
        {3, 2, 1, 7},
        // An empty caption has nothing to type and completes on the first update.
        {0, 3, 0, 1},
        {0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        // Both endings must fall on the same update: -1 means no id, and 2 is an index into
        // events.
        for (int id : {-1, 2}) {
            Uint8 events[4] = {EVENT_WAITING, EVENT_WAITING, EVENT_WAITING, EVENT_WAITING};
            Text2 t;
            // Null texture and renderer will do here, as update alone is called and nothing is
            // drawn.
            t.init(nullptr, nullptr, TEXT_FIXED, 8);
            t.setId(id);
            t.setIntroEvents(events);
            t.setEnabledTimer(c.timer);
            t.setCaption(std::string(c.length, 'x'));
            t.setWrittingSpeed(c.speed);
            t.setEnabled(true);
            int completedOn = 0;
            // The five spare updates let a late completion show its real number; one that never
            // comes leaves 0 and ends the loop.
            for (int u = 1; u <= c.completesOn + 5 && completedOn == 0; u++) {
                t.update();
                const bool completed = id < 0 ? !t.IsEnabled() : events[id] == EVENT_COMPLETED;
                if (completed) completedOn = u;
            }
            const std::string what = std::to_string(c.length) + " characters, speed " + std::to_string(c.speed) +
                                     ", timer " + std::to_string(c.timer) + ", id " + std::to_string(id);
            EXPECT_EQ(completedOn, c.completesOn) << what;
            EXPECT_EQ(t.getEnabledTimer(), 0) << what;
        }
    }
}

TEST(Text2, WithIdStaysEnabledAndReportsOnEveryUpdate) {
    Uint8 events[3] = {EVENT_WAITING, EVENT_WAITING, EVENT_WAITING};
    Text2 t;
    t.init(nullptr, nullptr, TEXT_FIXED, 8);
    t.setId(1);
    t.setIntroEvents(events);
    t.setCaption("ab");
    t.setWrittingSpeed(1);
    t.setEnabled(true);
    t.update();
    t.update();
    EXPECT_EQ(events[1], EVENT_COMPLETED);
    // Overwriting the entry shows that the next update reports again, rather than once at the end
    // of typing.
    events[1] = EVENT_RUNNING;
    t.update();
    EXPECT_EQ(events[1], EVENT_COMPLETED);
    EXPECT_TRUE(t.IsEnabled());
    // The neighbours of index 1 must stay untouched.
    EXPECT_EQ(events[0], EVENT_WAITING);
    EXPECT_EQ(events[2], EVENT_WAITING);
}

// Adds a renderer and real fonts for the tests that look at the picture. Its setUp helper prepares
// one text and differs from the framework's SetUp only in the case of a letter.
class Text2DrawTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(writeGlyphSheet(folder.root + "/font8.png", 8));
        ASSERT_TRUE(writeGlyphSheet(folder.root + "/font10.png", 10));
        ASSERT_TRUE(font8.loadFromFile(folder.root + "/font8.png", renderer));
        ASSERT_TRUE(font10.loadFromFile(folder.root + "/font10.png", renderer));
    }

    // The glyph left edges on row y, as (x, character).
    std::vector<std::pair<int, char>> drawn(Text2& t, int y) {
        // The target is cleared first, so the result shows this one render and not characters from
        // an earlier call.
        clear(0, 0, 0);
        t.render();
        std::vector<std::pair<int, char>> found;
        for (int x = 0; x < 256; x++)
            if (Uint8 c = glyphOf(pixel(x, y))) found.emplace_back(x, static_cast<char>(c));
        return found;
    }

    // A fixed 8-pixel text at (16, 40), enabled, typing at the given speed.
    void setUp(Text2& t, const std::string& caption, Uint16 speed) {
        // This has to come first: init empties and disables the text, so anything set before it
        // would be lost.
        t.init(&font8, renderer, TEXT_FIXED, 8);
        t.setPosX(16);
        t.setPosY(40);
        // A long wait after typing. Without an id the text would otherwise switch itself off once
        // typed, and the finished caption could not be read.
        t.setEnabledTimer(1000);
        t.setCaption(caption);
        t.setWrittingSpeed(speed);
        t.setEnabled(true);
    }

    void updates(Text2& t, int n) {
        for (int i = 0; i < n; i++) t.update();
    }

    TempGameFolder folder{false};
    LTexture font8;
    LTexture font10;
};

using Edges = std::vector<std::pair<int, char>>;

TEST_F(Text2DrawTest, RevealsOneCharacterEverySpeedUpdates) {
    Text2 t;
    setUp(t, "ABC", 20);
    EXPECT_EQ(drawn(t, 40), Edges{});
    updates(t, 19);
    EXPECT_EQ(drawn(t, 40), Edges{});
    updates(t, 1);
    EXPECT_EQ(drawn(t, 40), (Edges{{16, 'A'}}));
    updates(t, 20);
    EXPECT_EQ(drawn(t, 40), (Edges{{16, 'A'}, {24, 'B'}}));
    // C is due at update 60. The updates after it go into the wait of 1000, so the text is still
    // enabled and drawn at 140.
    updates(t, 100);
    EXPECT_EQ(drawn(t, 40), (Edges{{16, 'A'}, {24, 'B'}, {32, 'C'}}));
}

TEST_F(Text2DrawTest, DisabledTextFreezesAndIsNotDrawn) {
    Text2 t;
    setUp(t, "ABCD", 2);
    // At speed 2 the characters come on updates 2 and 4; the fifth is half the way to C.
    updates(t, 5);  // two characters
    t.setEnabled(false);
    updates(t, 50);
    EXPECT_EQ(drawn(t, 40), Edges{});
    t.setEnabled(true);
    EXPECT_EQ(drawn(t, 40), (Edges{{16, 'A'}, {24, 'B'}}));
    // One update is enough for C, so the half step made before disabling was kept and the 50
    // disabled updates counted for nothing.
    updates(t, 1);
    EXPECT_EQ(drawn(t, 40), (Edges{{16, 'A'}, {24, 'B'}, {32, 'C'}}));
}

TEST_F(Text2DrawTest, StarBreaksTheLine) {
    Text2 t;
    setUp(t, "AB*CD", 1);
    t.setKerning(-1);
    // The star takes a typing step of its own, so four updates reach only C.
    updates(t, 4);
    EXPECT_EQ(drawn(t, 40), (Edges{{16, 'A'}, {23, 'B'}}));
    // The second line is one 8-pixel cell lower and starts at x 16 again.
    EXPECT_EQ(drawn(t, 48), (Edges{{16, 'C'}}));
}

TEST_F(Text2DrawTest, NewCaptionKeepsTheRevealedCount) {
    Text2 t;
    setUp(t, "ABCD", 1);
    updates(t, 2);
    // Replacing the caption does not restart the typing: two characters were out, so the first two
    // of the new text show at once.
    t.setCaption("WXYZ");
    EXPECT_EQ(drawn(t, 40), (Edges{{16, 'W'}, {24, 'X'}}));
}

TEST_F(Text2DrawTest, CentresTheWholeCaptionKerningIncluded) {
    const struct {
        std::string caption;
        int kerning;
    } cases[] = {
        {"mmmmmmmmmmmmmmmm'", 0},  // 16 x 10 + 3 = 163
        {"mmmmmmmmmmmmmmi'", 1},   // 14 x 11 + 5 + 4 = 163
    };
    for (const auto& c : cases) {
        Text2 t;
        t.init(&font10, renderer, TEXT_VARIABLE, 10);
        t.setPosY(40);
        t.setKerning(c.kerning);
        t.setEnabledTimer(1000);
        t.setCaption(c.caption);
        t.setWrittingSpeed(1);
        // Called once the caption and kerning are set, as the start depends on both.
        t.center(128);
        t.setEnabled(true);
        // Centred on the typed m alone, the text would start at 123 instead of 47.
        t.update();  // the first character only: the start does not follow the typing
        EXPECT_EQ(drawn(t, 40), (Edges{{47, 'm'}})) << c.caption;
    }
}

TEST_F(Text2DrawTest, InitEmptiesAndDisables) {
    Uint8 events[1] = {EVENT_WAITING};
    Text2 t;
    setUp(t, "AB", 1);
    // An id and an event array are set so that the end of the test can show init dropping them.
    t.setId(0);
    t.setIntroEvents(events);
    updates(t, 2);
    t.init(&font8, renderer, TEXT_FIXED, 8);
    EXPECT_FALSE(t.IsEnabled());
    EXPECT_EQ(t.getEnabledTimer(), 0);
    EXPECT_EQ(drawn(t, 0), Edges{});

    // Empty, no id, no events: enabled, it completes at once and switches itself off.
    events[0] = EVENT_WAITING;
    t.setEnabled(true);
    // The speed of 5 does not delay an empty caption: the first update completes it.
    t.setWrittingSpeed(5);
    t.update();
    EXPECT_FALSE(t.IsEnabled());
    // Still waiting, so the old id and array are no longer used.
    EXPECT_EQ(events[0], EVENT_WAITING);
}

TEST_F(Text2DrawTest, TypingAndDrawingAShortLineAllocatesNothing) {
    Text2 t;
    setUp(t, "ONCE UPON", 1);
    // The counter starts after the setup, leaving only typing and drawing to be measured.
    AllocationCount allocations;
    // Nine characters at speed 1 take nine frames, so the last three run in the wait with the
    // whole line drawn.
    for (int frame = 0; frame < 12; frame++) {
        t.update();
        t.render();
    }
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
