// SPDX-License-Identifier: MIT
// Menu: item layout, the sliding selector bar and the chosen item.
#include "game/menu.h"

#include "gfx/text.h"

// Keeps item geometry up to date as captions are added or changed, and animates a bar between
// them. init() comes before addItem(), since it empties the list and supplies the writer that
// measures the captions. Every added or changed caption goes through reorganize(), which refits
// the box and reapplies whichever centring was asked for. checkInput() either starts a slide or
// records a choice in mItemSelected; update() then advances the bar, and render() draws the state
// as it stands without changing it.
Menu::Menu() {
    // init leaves these to the owner, so a menu built again keeps its colours.
    mColorBG.a = 0;
    mSelector.itemR = 0;
    mSelector.itemG = 0;
    mSelector.itemB = 0;
    init("", 0, 0, 0, nullptr, nullptr, nullptr);
}

Menu::~Menu() {
    // Both are borrowed from the owner, so the pointers are dropped and nothing is deleted.
    mText = nullptr;
    mRenderer = nullptr;
}

void Menu::init(std::string name, int x, int y, int backgroundType, LTexture* texture, SDL_Renderer* renderer,
                Text* text) {
    (void)texture;
    mName = name;
    mPosX = x;
    mPosY = y;
    mBackgroundType = (Uint8)backgroundType;
    mText = text;
    mRenderer = renderer;

    mTotalItems = 0;
    mItemSelected = MENU_NO_SELECTION;
    mDefaultActionWhenCancel = 0;
    mVerticalPadding = MENU_VERTICAL_PADDING;

    mRectBG = {0, 0, 0, 0};
    // The box's alpha and the selected caption's colour are the owner's to set.
    mColorBG.r = 0;
    mColorBG.g = 0;
    mColorBG.b = 0;

    mSelector.index = 0;
    mSelector.rect = {0, 0, 0, 0};
    mSelector.r = 0;
    mSelector.g = 0;
    mSelector.b = 0;
    mSelector.a = 255;
    mSelector.originY = 0.0;
    mSelector.targetY = 0.0;
    mSelector.y = 0.0;
    mSelector.numJumps = MENU_SELECTOR_JUMPS;
    mSelector.despY = 0.0;
    mSelector.moving = false;

    mIsCentered = false;
    // Halfway between x and the right edge of the screen, used by centerMenuElements() until
    // centerMenu() sets another centre. With x 56 on a screen 256 wide it is 156.
    mCenterX = x + ((int)SCREEN_WIDTH - x) / 2;
    mAreElementsCentered = false;
    mWidestItem = 0;

    for (int i = 0; i < MENU_MAX_ITEMS; i++) {
        mItem[i].label = "";
        mItem[i].x = 0;
        mItem[i].y = 0;
        mItem[i].w = 0;
        mItem[i].h = 0;
        mItem[i].hPaddingUp = 0;
        mItem[i].hPaddingDown = 0;
    }
}

int Menu::fontSize() {
    return mText == nullptr ? 0 : mText->getSize();
}

void Menu::addItem(std::string text, Uint8 hPaddingUp, Uint8 hPaddingDown) {
    const Uint8 n = mTotalItems;
    if (n >= MENU_MAX_ITEMS) return;

    item& it = mItem[n];
    it.label = text;
    it.w = (Uint8)(mText == nullptr ? 0 : mText->lenght(text, 0));
    it.h = (Uint8)(fontSize() + 2 * mVerticalPadding);
    it.x = mPosX;
    it.hPaddingUp = hPaddingUp;
    it.hPaddingDown = hPaddingDown;
    if (n == 0) {
        it.y = mPosY;
    } else {
        const item& prev = mItem[n - 1];
        // Stacks on the item above: with an 8 px font and a vertical padding of 1, h is 10, so
        // below an item at y 50 with hPaddingDown 4 the next lands at 64.
        it.y = prev.y + prev.h + prev.hPaddingDown;
    }

    // The count goes up first, because the layout loops and setSelectorPos() look only at counted
    // items.
    mTotalItems = n + 1;
    reorganize();
    setSelectorPos(0);
}

void Menu::setItemCaption(Uint8 index, std::string text) {
    if (index >= MENU_MAX_ITEMS) return;
    mItem[index].label = text;
    mItem[index].w = (Uint8)(mText == nullptr ? 0 : mText->lenght(text, 0));
    reorganize();
}

void Menu::setDefaultActionWhenCancel(Uint8 item) {
    mDefaultActionWhenCancel = item;
}

// Kept within the item slots: the loops over the items trust the count.
void Menu::setTotalItems(int num) {
    // Both limits are applied before the narrowing cast, which would turn -1 into 255.
    if (num < 0) num = 0;
    if (num > MENU_MAX_ITEMS) num = MENU_MAX_ITEMS;
    mTotalItems = (Uint8)num;
}

void Menu::setBackgroundColor(int r, int g, int b, int alpha) {
    mColorBG.r = (Uint8)r;
    mColorBG.g = (Uint8)g;
    mColorBG.b = (Uint8)b;
    mColorBG.a = (Uint8)alpha;
}

void Menu::setSelectorColor(int r, int g, int b, int alpha) {
    mSelector.r = (Uint8)r;
    mSelector.g = (Uint8)g;
    mSelector.b = (Uint8)b;
    mSelector.a = (Uint8)alpha;
}

void Menu::setSelectorTextColor(int r, int g, int b) {
    mSelector.itemR = (Uint8)r;
    mSelector.itemG = (Uint8)g;
    mSelector.itemB = (Uint8)b;
}

// Leaves half a font size on either side of the widest caption. With an 8 px font, mPosX 98 and a
// widest caption of 60, the box starts at 94 and is 68 wide.
void Menu::setRectSize() {
    const int size = fontSize();
    int height = 0;
    for (int i = 0; i < mTotalItems; i++) height += mItem[i].h + mItem[i].hPaddingDown;
    mRectBG.w = getWidestItem() + size;
    mRectBG.h = height + size - 1;
    mRectBG.x = mPosX - size / 2;
    mRectBG.y = mPosY - size / 2 - mVerticalPadding;

    // The bar's y follows the slide (update).
    mSelector.rect.w = mRectBG.w;
    mSelector.rect.h = size + 1;
    mSelector.rect.x = mRectBG.x;
}

int Menu::getWidestItem() {
    int widest = 0;
    for (int i = 0; i < mTotalItems; i++) {
        if (mItem[i].w > widest) widest = mItem[i].w;
    }
    return widest;
}

// Centres the block as a whole: its items share one left edge, half the widest caption left of
// value. For value 128 and a widest caption of 60 that is 98. The bar is put at rest on its item,
// so a slide under way ends here.
void Menu::centerMenu(int value) {
    mIsCentered = true;
    mCenterX = value;
    setRectSize();
    mWidestItem = (Uint16)getWidestItem();
    mPosX = value - mWidestItem / 2;
    for (int i = 0; i < MENU_MAX_ITEMS; i++) {
        mItem[i].x = mPosX;
    }
    // Needed after mPosX has changed, because the box and the bar take their x from it.
    setRectSize();

    const double y = mItem[mSelector.index].y;
    mSelector.y = y;
    mSelector.targetY = y;
    mSelector.originY = y;
    mSelector.moving = false;
}

void Menu::centerMenuElements() {
    mAreElementsCentered = true;
    for (int i = 0; i < mTotalItems; i++) {
        mItem[i].x = mCenterX - mItem[i].w / 2;
    }
}

void Menu::reorganize() {
    setRectSize();
    // The order matters: centerMenu() gives the items a common x, which centerMenuElements() then
    // replaces with one per caption.
    if (mIsCentered) centerMenu(mCenterX);
    if (mAreElementsCentered) centerMenuElements();
}

bool Menu::checkInput(Uint8 input) {
    switch (input) {
        case INPUT_UP:
            return decreaseSelectorIndex();
        case INPUT_DOWN:
            return increaseSelectorIndex();
        case INPUT_ACCEPT:
            mItemSelected = mSelector.index;
            return false;
        case INPUT_CANCEL:
            // Cancelling counts as choosing the default item, which is item 0 after init(). False
            // here means only that the selector stayed put.
            mItemSelected = mDefaultActionWhenCancel;
            return false;
        default:
            return false;
    }
}

Uint8 Menu::getItemSelected() {
    return mItemSelected;
}

void Menu::deselectItem() {
    mItemSelected = MENU_NO_SELECTION;
}

void Menu::reset() {
    mItemSelected = MENU_NO_SELECTION;
    mSelector.index = 0;
    // Reads slot 0 directly, so this also works on an empty list, where setSelectorPos(0) would
    // return early.
    mSelector.originY = mItem[0].y;
    mSelector.targetY = mItem[0].y;
    mSelector.y = mItem[0].y;
    mSelector.moving = false;
}

void Menu::setSelectorPos(Uint8 index) {
    if (index >= mTotalItems) return;
    mSelector.index = index;
    mSelector.targetY = mItem[index].y;
    mSelector.originY = mItem[index].y;
    mSelector.y = mItem[index].y;
    mSelector.moving = false;
}

void Menu::setSelectorOrigin(int value) {
    mSelector.originY = value;
}

void Menu::setSelectorTarget(int value) {
    mSelector.targetY = value;
}

bool Menu::increaseSelectorIndex() {
    return slideSelector(mSelector.index + 1 < mTotalItems ? mSelector.index + 1 : mSelector.index);
}

bool Menu::decreaseSelectorIndex() {
    return slideSelector(mSelector.index > 0 ? mSelector.index - 1 : mSelector.index);
}

// A slide still under way is abandoned where the selector's item is; there is no wrap-around, and
// at either end the bar starts a slide of zero length.
bool Menu::slideSelector(Uint8 index) {
    // Compared before the index is overwritten below.
    const bool moved = index != mSelector.index;
    mSelector.originY = mItem[mSelector.index].y;
    mSelector.y = mSelector.originY;
    mSelector.index = index;
    mSelector.targetY = mItem[mSelector.index].y;
    // A distance of 20 px in 8 jumps gives 2.5 per tick; y is a double so that such fractions add
    // up.
    mSelector.despY = (mSelector.targetY - mSelector.originY) / mSelector.numJumps;
    mSelector.moving = true;
    return moved;
}

void Menu::updateSelector() {
    if (mSelector.moving) {
        mSelector.y += mSelector.despY;
        // The slide ends only once y has passed the target, and is then clamped to it. With steps
        // of exactly 2 over 16 px, the eighth lands on the target and the ninth passes it and ends
        // the slide. The sign of despY tells which side counts as past.
        if ((mSelector.despY > 0 && mSelector.y > mSelector.targetY) ||
            (mSelector.despY < 0 && mSelector.y < mSelector.targetY)) {
            mSelector.y = mSelector.targetY;
            mSelector.originY = mSelector.targetY;
            mSelector.moving = false;
        }
    }
    // One pixel above the caption, matching the bar's height of font size plus one. Calls that
    // move y directly show on screen only after this has run.
    mSelector.rect.y = (int)mSelector.y - 1;
}

void Menu::update() {
    updateSelector();
}

void Menu::render() {
    if (mRenderer == nullptr || mText == nullptr) return;

    if (mBackgroundType == MENU_BACKGROUND_SOLID) {
        SDL_SetRenderDrawColor(mRenderer, mColorBG.r, mColorBG.g, mColorBG.b, mColorBG.a);
        SDL_RenderFillRect(mRenderer, &mRectBG);
    }

    // Drawn also on a transparent menu: an alpha of 0 hides it.
    SDL_SetRenderDrawColor(mRenderer, mSelector.r, mSelector.g, mSelector.b, mSelector.a);
    // Painted after the box and before the captions, so that it covers the one and lies under the
    // other.
    SDL_RenderFillRect(mRenderer, &mSelector.rect);

    for (int i = 0; i < mTotalItems; i++) {
        if (i == mSelector.index) {
            mText->writeColored(mItem[i].x, mItem[i].y, mItem[i].label, mSelector.itemR, mSelector.itemG,
                                mSelector.itemB);
        } else {
            mText->write(mItem[i].x, mItem[i].y, mItem[i].label, 0);
        }
    }
}

std::string Menu::getName() {
    return mName;
}
