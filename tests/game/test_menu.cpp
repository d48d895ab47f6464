// SPDX-License-Identifier: MIT
// The menu's layout arithmetic, its sliding selector, its choices and how it draws.
#include <gtest/gtest.h>

#include "game/menu.h"
#include "gfx/ltexture.h"
#include "gfx/text.h"
#include "support/headless.h"

namespace {

const int FONT = 8;

// The title menu as the game builds it: the 8-pixel fixed font, centred on the screen.
void buildTitleMenu(Menu& menu, Text* text, SDL_Renderer* renderer = nullptr) {
    menu.init("TITLE", 0, 120, MENU_BACKGROUND_SOLID, nullptr, renderer, text);
    menu.addItem("PLAY", 0, 0);
    menu.addItem("OPTIONS", 0, 5);
    menu.addItem("QUIT", 0, 0);
    menu.setDefaultActionWhenCancel(2);
    menu.setBackgroundColor(48, 48, 64, 192);
    menu.setSelectorColor(229, 28, 35, 255);
    menu.setSelectorTextColor(255, 241, 118);
    menu.centerMenu(128);
    menu.centerMenuElements();
}

class MenuLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // Widths need no pixels: a fixed font without a sheet measures the same.
        text.init(nullptr, nullptr, TEXT_FIXED, FONT);
        buildTitleMenu(menu, &text);
    }
    Text text;
    Menu menu;
};

TEST_F(MenuLayout, TitleMenuItemsBoxAndBar) {
    struct {
        int x, y, w, h;
    } expected[] = {{112, 120, 32, 10}, {100, 130, 56, 10}, {112, 145, 32, 10}};
    ASSERT_EQ(menu.mTotalItems, 3);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(menu.mItem[i].label);
        EXPECT_EQ(menu.mItem[i].x, expected[i].x);
        EXPECT_EQ(menu.mItem[i].y, expected[i].y);
        EXPECT_EQ(menu.mItem[i].w, expected[i].w);
        EXPECT_EQ(menu.mItem[i].h, expected[i].h);
    }
    EXPECT_EQ(menu.mRectBG.x, 96);
    EXPECT_EQ(menu.mRectBG.y, 115);
    EXPECT_EQ(menu.mRectBG.w, 64);
    EXPECT_EQ(menu.mRectBG.h, 42);

    menu.update();
    EXPECT_EQ(menu.mSelector.rect.x, 96);
    EXPECT_EQ(menu.mSelector.rect.y, 119);
    EXPECT_EQ(menu.mSelector.rect.w, 64);
    EXPECT_EQ(menu.mSelector.rect.h, 9);
    EXPECT_EQ(menu.getItemSelected(), MENU_NO_SELECTION);
}

TEST_F(MenuLayout, SlideFromFirstToSecondItemTakesFourStepsAndStopsOnTheFifth) {
    EXPECT_TRUE(menu.checkInput(INPUT_DOWN));
    EXPECT_DOUBLE_EQ(menu.mSelector.despY, 2.5);
    const double ys[] = {122.5, 125, 127.5, 130};
    const int bars[] = {121, 124, 126, 129};
    for (int step = 0; step < 4; step++) {
        menu.update();
        EXPECT_DOUBLE_EQ(menu.mSelector.y, ys[step]) << "step " << step;
        EXPECT_EQ(menu.mSelector.rect.y, bars[step]) << "step " << step;
        EXPECT_TRUE(menu.mSelector.moving) << "step " << step;
    }
    menu.update();
    EXPECT_DOUBLE_EQ(menu.mSelector.y, 130);
    EXPECT_EQ(menu.mSelector.rect.y, 129);
    EXPECT_FALSE(menu.mSelector.moving);
    EXPECT_EQ(menu.mSelector.index, 1);
    EXPECT_EQ(menu.getItemSelected(), MENU_NO_SELECTION);
}

TEST_F(MenuLayout, NoWrapAroundAtEitherEnd) {
    EXPECT_FALSE(menu.checkInput(INPUT_UP));
    menu.update();
    EXPECT_EQ(menu.mSelector.index, 0);
    EXPECT_EQ(menu.mSelector.rect.y, 119);

    menu.setSelectorPos(2);
    menu.update();
    const int bar = menu.mSelector.rect.y;
    EXPECT_FALSE(menu.checkInput(INPUT_DOWN));
    for (int i = 0; i < 6; i++) menu.update();
    EXPECT_EQ(menu.mSelector.index, 2);
    EXPECT_EQ(menu.mSelector.rect.y, bar);
    EXPECT_EQ(menu.getItemSelected(), MENU_NO_SELECTION);
}

TEST_F(MenuLayout, AcceptAndCancelChoose) {
    // Accept takes the item the bar is sliding to.
    menu.checkInput(INPUT_DOWN);
    menu.update();
    EXPECT_FALSE(menu.checkInput(INPUT_ACCEPT));
    EXPECT_EQ(menu.getItemSelected(), 1);
    menu.deselectItem();
    EXPECT_EQ(menu.getItemSelected(), MENU_NO_SELECTION);

    // Cancel gives the menu's default whatever is under the selector.
    EXPECT_FALSE(menu.checkInput(INPUT_CANCEL));
    EXPECT_EQ(menu.getItemSelected(), 2);

    // Other codes do nothing.
    menu.deselectItem();
    EXPECT_FALSE(menu.checkInput(INPUT_FIRE_UP));
    EXPECT_EQ(menu.getItemSelected(), MENU_NO_SELECTION);
    EXPECT_EQ(menu.mSelector.index, 1);

    menu.checkInput(INPUT_ACCEPT);
    menu.reset();
    EXPECT_EQ(menu.getItemSelected(), MENU_NO_SELECTION);
    EXPECT_EQ(menu.mSelector.index, 0);
    EXPECT_FALSE(menu.mSelector.moving);
    EXPECT_DOUBLE_EQ(menu.mSelector.y, 120);
}

TEST_F(MenuLayout, UpAbandonsASlideUnderWay) {
    menu.checkInput(INPUT_DOWN);
    menu.update();
    menu.update();  // half-way to item 1
    EXPECT_TRUE(menu.checkInput(INPUT_UP));
    // The slide back starts from item 1, where the selector already points.
    EXPECT_DOUBLE_EQ(menu.mSelector.originY, 130);
    EXPECT_DOUBLE_EQ(menu.mSelector.despY, -2.5);
    for (int i = 0; i < 5; i++) menu.update();
    EXPECT_DOUBLE_EQ(menu.mSelector.y, 120);
    EXPECT_EQ(menu.mSelector.rect.y, 119);
    EXPECT_FALSE(menu.mSelector.moving);
}

TEST_F(MenuLayout, NewCaptionRecentresBoxAndItems) {
    menu.setItemCaption(1, "A MUCH LONGER ONE");  // 17 characters, 136 pixels
    EXPECT_EQ(menu.mItem[1].w, 136);
    EXPECT_EQ(menu.mItem[1].x, 128 - 68);
    EXPECT_EQ(menu.mItem[0].x, 112);
    EXPECT_EQ(menu.mItem[2].x, 112);
    EXPECT_EQ(menu.mRectBG.w, 144);
    EXPECT_EQ(menu.mRectBG.x, 128 - 68 - 4);
    EXPECT_EQ(menu.mSelector.rect.w, 144);
    // The rows do not move.
    EXPECT_EQ(menu.mItem[2].y, 145);
    EXPECT_EQ(menu.mRectBG.h, 42);
}

TEST(Menu, EmptyCaptionKeepsItsHeightAndTenItemsAtMost) {
    Text text;
    text.init(nullptr, nullptr, TEXT_FIXED, FONT);
    Menu menu;
    menu.init("M", 0, 10, MENU_BACKGROUND_TRANSPARENT, nullptr, nullptr, &text);
    menu.addItem("", 0, 0);
    menu.addItem("X", 0, 0);
    EXPECT_EQ(menu.mItem[0].w, 0);
    EXPECT_EQ(menu.mItem[0].h, 10);
    EXPECT_EQ(menu.mItem[1].y, 20);

    for (int i = 0; i < 12; i++) menu.addItem("Y", 0, 0);
    EXPECT_EQ(menu.mTotalItems, MENU_MAX_ITEMS);
    EXPECT_EQ(menu.mItem[9].y, 10 + 9 * 10);
    EXPECT_EQ(menu.getName(), "M");
    // Not centred: the centre is the middle of what is right of x.
    EXPECT_EQ(menu.mCenterX, 128);
    EXPECT_EQ(menu.mItem[1].x, 0);

    // A count beyond the slots is held at the last slot.
    menu.setTotalItems(200);
    EXPECT_EQ(menu.mTotalItems, MENU_MAX_ITEMS);
    menu.setTotalItems(1);
    EXPECT_FALSE(menu.checkInput(INPUT_DOWN));
}

// Drawing, with a sheet whose every cell is solid white so captions are solid blocks.
class MenuRender : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        ASSERT_TRUE(sheet.createBlank(renderer, TEXT_SHEET_COLUMNS * FONT, 7 * FONT, SDL_TEXTUREACCESS_TARGET));
        sheet.setAsRenderTarget(renderer);
        clear(255, 255, 255);
        SDL_SetRenderTarget(renderer, target);
        clear(0, 0, 0);
        text.init(&sheet, renderer, TEXT_FIXED, FONT);
    }
    // The sheet goes before the renderer that made it.
    void TearDown() override {
        sheet.free();
        RendererTest::TearDown();
    }
    LTexture sheet;
    Text text;
};

TEST_F(MenuRender, BoxBarAndSelectedCaption) {
    Menu menu;
    buildTitleMenu(menu, &text, renderer);
    menu.update();
    menu.render();

    // The box at alpha 192 over black.
    EXPECT_EQ(pixel(97, 116), (Rgba{36, 36, 48, 255}));
    // The bar beside the first caption, the caption itself in the selected colour.
    EXPECT_EQ(pixel(97, 121), (Rgba{229, 28, 35, 255}));
    EXPECT_EQ(pixel(113, 121), (Rgba{255, 241, 118, 255}));
    // Other captions in the font's own white.
    EXPECT_EQ(pixel(101, 131), (Rgba{255, 255, 255, 255}));
    // Outside the box nothing is drawn.
    EXPECT_EQ(pixel(95, 121), (Rgba{0, 0, 0, 255}));
}

TEST_F(MenuRender, TransparentMenuWithInvisibleBarDrawsOnlyCaptions) {
    Menu menu;
    menu.init("GAME OVER", 0, 112, MENU_BACKGROUND_TRANSPARENT, nullptr, renderer, &text);
    menu.addItem("YES", 0, 0);
    menu.addItem("NO", 0, 0);
    menu.setBackgroundColor(0, 0, 0, 255);
    menu.setSelectorColor(84, 110, 122, 0);
    menu.setSelectorTextColor(255, 241, 118);
    menu.centerMenu(128);
    menu.centerMenuElements();
    clear(10, 20, 30);
    menu.update();
    menu.render();
    EXPECT_EQ(menu.mItem[0].x, 116);
    EXPECT_EQ(pixel(menu.mRectBG.x + 1, 113), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(pixel(117, 113), (Rgba{255, 241, 118, 255}));
    EXPECT_EQ(pixel(121, 123), (Rgba{255, 255, 255, 255}));
}

}  // namespace
