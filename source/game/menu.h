// SPDX-License-Identifier: MIT
// Menu: a vertical list of up to MENU_MAX_ITEMS captions written with a bitmap font, over an
// optional translucent box, with a coloured bar that slides to the item under the selector.
// It knows nothing of keys: GameDirector::checkMenuInput turns key presses into input codes and
// the screen asks getItemSelected() afterwards.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "constants.h"

class LTexture;
class Text;

class Menu {
public:
    Menu();
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // backgroundType is MENU_BACKGROUND_TRANSPARENT or MENU_BACKGROUND_SOLID; the texture is
    // accepted for the callers' sake and not used.
    void init(std::string name, int x, int y, int backgroundType, LTexture* texture, SDL_Renderer* renderer,
              Text* text);

    // hPaddingDown is extra space below the item in pixels; hPaddingUp is kept but not laid out.
    void addItem(std::string text, Uint8 hPaddingUp, Uint8 hPaddingDown);
    void setItemCaption(Uint8 index, std::string text);
    void setDefaultActionWhenCancel(Uint8 item);
    void setTotalItems(int num);

    void setBackgroundColor(int r, int g, int b, int alpha);
    void setSelectorColor(int r, int g, int b, int alpha);
    void setSelectorTextColor(int r, int g, int b);

    void centerMenu(int value);
    void centerMenuElements();
    void reorganize();
    void setRectSize();
    int getWidestItem();

    // Returns true only when the selector moved.
    bool checkInput(Uint8 input);
    // The chosen item, or MENU_NO_SELECTION; it stays set until deselectItem() or reset().
    Uint8 getItemSelected();
    void deselectItem();
    // Nothing chosen, the selector at rest on the first item.
    void reset();

    void setSelectorPos(Uint8 index);
    void setSelectorOrigin(int value);
    void setSelectorTarget(int value);
    bool increaseSelectorIndex();
    bool decreaseSelectorIndex();

    // Once per logic tick: one step of the selector's slide.
    void update();
    // Once per drawn frame: box, bar and captions.
    void render();

    std::string getName();

    struct item {
        std::string label;
        int x;
        int y;
        Uint8 w;  // caption width in pixels
        Uint8 h;  // font size plus twice the vertical padding
        Uint8 hPaddingUp;
        Uint8 hPaddingDown;
    };

    struct color {
        Uint8 r;
        Uint8 g;
        Uint8 b;
        Uint8 a;
    };

    struct selector {
        double originY;
        double targetY;
        double y;
        Uint8 numJumps;  // steps of one slide
        double despY;    // y added per step
        bool moving;
        Uint8 index;
        SDL_Rect rect;
        Uint8 r, g, b, a;
        Uint8 itemR, itemG, itemB;
    };

    int mPosX;
    int mPosY;
    std::string mName;
    Uint8 mTotalItems;
    Uint8 mItemSelected;
    Uint8 mDefaultActionWhenCancel;
    Uint8 mVerticalPadding;
    Uint8 mBackgroundType;
    SDL_Rect mRectBG;
    color mColorBG;
    item mItem[MENU_MAX_ITEMS];
    Text* mText;
    SDL_Renderer* mRenderer;
    bool mIsCentered;
    int mCenterX;
    bool mAreElementsCentered;
    Uint16 mWidestItem;
    selector mSelector;

private:
    void updateSelector();
    // Starts the bar's slide from the current item to the given one; true when that is another.
    bool slideSelector(Uint8 index);
    // The writer's cell size, 0 before a writer is given.
    int fontSize();
};
