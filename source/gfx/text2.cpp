// SPDX-License-Identifier: MIT
// Text2: a caption revealed one character at a time.
#include "gfx/text2.h"

// Counts updates to reveal a caption, then holds it and ends it, while drawing goes through the
// owned writer. The setters only store values; update() moves the reveal and the hold on, and
// render() passes the revealed count to the writer. Only init() clears the count and the completed
// state, so it must run before a second caption can type from the start.
Text2::Text2() {
    init(nullptr, nullptr, 0, 0);
}

Text2::~Text2() {
    init(nullptr, nullptr, 0, 0);
}

void Text2::init(LTexture* texture, SDL_Renderer* renderer, Uint8 type, Uint8 size) {
    mText.init(texture, renderer, type, size);
    mPosX = 0;
    mPosY = 0;
    mKerning = 0;
    mCaption.clear();
    mSpeed = 0;
    mWritingCounter = 0;
    mIndex = 0;
    mLength = 0;
    mCompleted = false;
    mEnabled = false;
    mEnabledTimer = 0;
    mId = -1;
    mIntroEvents = nullptr;
}

void Text2::setPosX(int x) {
    mPosX = x;
}

void Text2::setPosY(int y) {
    mPosY = y;
}

void Text2::setKerning(int kerning) {
    mKerning = kerning;
}

void Text2::setCaption(std::string text) {
    mCaption = std::move(text);
    mLength = static_cast<Uint16>(mCaption.length());
}

void Text2::setWrittingSpeed(Uint16 speed) {
    mSpeed = speed;
    mWritingCounter = speed;
}

void Text2::setEnabled(bool enabled) {
    mEnabled = enabled;
}

bool Text2::IsEnabled() {
    return mEnabled;
}

void Text2::setEnabledTimer(Uint16 time) {
    mEnabledTimer = time;
}

Uint16 Text2::getEnabledTimer() {
    return mEnabledTimer;
}

void Text2::setId(int id) {
    mId = id;
}

void Text2::setIntroEvents(Uint8* events) {
    mIntroEvents = events;
}

void Text2::update() {
    if (!mEnabled) return;

    if (!mCompleted) {
        // With speed 3 a character appears on every third update; with speed 0, on every update.
        if (mWritingCounter != 0) mWritingCounter--;
        if (mWritingCounter == 0) {
            mIndex++;
            mWritingCounter = mSpeed;
        }
        // Reaching the length, not only hitting it: a caption set shorter (or empty) still completes.
        if (mIndex >= mLength) mCompleted = true;
    }

    // The hold starts in the update that completes the text: a timer of 2 drops to 1 there, to 0
    // in the next, and the third ends it.
    if (mCompleted) {
        if (mEnabledTimer != 0) {
            mEnabledTimer--;
        } else if (mId < 0) {
            mEnabled = false;
        } else if (mIntroEvents != nullptr) {
            // The text stays enabled and drawn, and the event is written again each update until
            // the owner disables it.
            mIntroEvents[mId] = EVENT_COMPLETED;
        }
    }
}

void Text2::render() {
    if (mEnabled) mText.write(mPosX, mPosY, mCaption, mKerning, static_cast<Uint8>(mIndex));
}

// Needs the font, caption and kerning set first, as the position is not recomputed later: a width
// of 101 at x 160 gives 110.
void Text2::center(int x) {
    mPosX = x - mText.lenght(mCaption, mKerning) / 2;
}
