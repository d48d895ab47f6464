// SPDX-License-Identifier: MIT
// The play field: one tick of play in its fixed order, and the play screen drawn over it.
//
// runGame calls updatePlayField once per logic tick and renderPlayField once per drawn frame, into
// the back buffer it has just cleared.
#include <string>

#include "game/gamedirector.h"
#include "gfx/ltexture.h"
#include "gfx/movingsprite.h"
#include "gfx/smartsprite.h"
#include "gfx/sprite.h"
#include "gfx/text.h"
#include "platform/closesignals.h"
#include "play/balloon.h"
#include "play/item.h"
#include "play/player.h"

void GameDirector::updatePlayField() {
    // Frozen while the start banner crosses the screen; the banner's end starts play.
    if (mPlayFieldDrawOnly) {
        mStartBanner->update();
        return;
    }

    // The order matters: points of this tick reach the stage next tick, a pop lowers the menace
    // before its check, and a death here starts its count next tick.
    checkGameInput();
    mPlayer->update();
    moveBalloons();
    moveBullets();
    updateItems();
    updateStage();
    updateDeath();
    updateSmartSprites();
    updateTimeStoppedTimer();
    updateRemainingExplosionsTimer();
    checkBulletBallonCollision();
    checkPlayerItemCollision();
    checkMenaceLevel();
    if (checkPlayerBallonCollision() && mPlayer->isAlive()) {
        if (mDemo.enabled) {
            mGameStatus = GAME_STATE_INSTRUCTIONS;
        } else {
            killPlayer();
        }
    }
}

void GameDirector::renderPlayField() {
    updateBackground();
    drawPlayField();
}

void GameDirector::drawPlayField() {
    drawBackground();
    renderBalloons();
    renderBullets();
    renderItems();
    renderSmartSprites();
    mPlayer->render();
    renderDeathFade();
    if (mDemo.enabled) {
        renderDemoCredits();
    } else {
        renderScoreBoard();
    }
    renderMessages();
    renderDebugInfo();
}

void GameDirector::renderBackground() {
    updateBackground();
    drawBackground();
}

void GameDirector::drawBackground() {
    // Over a game the scene turns from the left backdrop to the right one.
    int alpha = 255 - static_cast<int>(mScore / BACKGROUND_FADE_SCORE_STEP);
    if (alpha < 0) alpha = 0;

    renderBackdrop(static_cast<Uint8>(alpha));

    mScrollFastA->render();
    mScrollFastB->render();
    mScrollSlowA->render();
    mScrollSlowB->render();
    mGameBackgroundFront->render();
    mGroundStrip->render();
}

void GameDirector::renderBackdrop(Uint8 alpha) {
    if (mBackdrop == nullptr) {
        Uint32 format = SDL_PIXELFORMAT_RGBA8888;
        SDL_QueryTexture(mBackbuffer, &format, nullptr, nullptr, nullptr);
        mBackdrop = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_TARGET, SCREEN_WIDTH, SCREEN_HEIGHT);
        if (mBackdrop != nullptr) SDL_SetTextureBlendMode(mBackdrop, SDL_BLENDMODE_NONE);
        mBackdropAlpha = BACKDROP_NOT_DRAWN;
    }
    // Without a target of its own (the renderer has none to give) the layers go straight to
    // where the screen is drawn.
    SDL_Texture* const screen = SDL_GetRenderTarget(mRenderer);
    if (mBackdrop != nullptr && mBackdropAlpha == alpha) {
        SDL_RenderCopy(mRenderer, mBackdrop, nullptr, nullptr);
        return;
    }
    if (mBackdrop != nullptr) SDL_SetRenderTarget(mRenderer, mBackdrop);

    // Both backdrops are opaque pictures: the one underneath is copied without blending.
    LTexture* texture = mTexture[TEXTURE_GAME_BG].texture;
    mGameBackdrop->setSpriteClip(BACKDROP_BACK_CLIP);
    texture->setAlpha(255);
    texture->setBlendMode(SDL_BLENDMODE_NONE);
    mGameBackdrop->render();
    texture->setBlendMode(SDL_BLENDMODE_BLEND);
    mGameBackdrop->setSpriteClip(BACKDROP_FRONT_CLIP);
    texture->setAlpha(alpha);
    mGameBackdrop->render();
    texture->setAlpha(255);

    if (mBackdrop != nullptr) {
        SDL_SetRenderTarget(mRenderer, screen);
        mBackdropAlpha = alpha;
        SDL_RenderCopy(mRenderer, mBackdrop, nullptr, nullptr);
    }
}

void GameDirector::updateBackground() {
    // Two copies of each band follow each other leftwards and wrap; they move once per drawn frame.
    MovingSprite* bands[] = {mScrollFastA, mScrollFastB, mScrollSlowA, mScrollSlowB};
    for (MovingSprite* band : bands) band->move();
    for (MovingSprite* band : bands) {
        if (band->getPosX() < -band->getWidth()) band->setPosX(static_cast<float>(band->getWidth()));
    }

    const int frame = static_cast<int>((mGameCounter / GROUND_STRIP_FRAME_TICKS) % 2);
    mGroundStrip->setSpriteClip(GROUND_STRIP_CLIP_X, GROUND_STRIP_CLIP_Y + GROUND_STRIP_HEIGHT * frame,
                                static_cast<int>(SCREEN_WIDTH), GROUND_STRIP_HEIGHT);
}

void GameDirector::renderScoreBoard() {
    mTextWhite->write(SCORE_WORD_X, SCORE_WORD_Y, "SCORE", 0);
    mTextWhite->write(SCORE_NUMBER_X, SCORE_NUMBER_Y, updateScoreText(mScore), 0);
    mTextWhite->write(MULTIPLIER_WORD_X, MULTIPLIER_WORD_Y, "MULT", 0);
    mTextWhite->write(MULTIPLIER_NUMBER_X, MULTIPLIER_NUMBER_Y, std::to_string(mPlayer->getScoreMultiplier()), 0,
                      MULTIPLIER_TEXT_LENGTH);
    mTextWhite->write(HISCORE_WORD_X, HISCORE_WORD_Y, "HI-SCORE", 0);
    mTextWhite->write(HISCORE_NUMBER_X, HISCORE_NUMBER_Y, updateScoreText(mHiScore), 0);
}

void GameDirector::renderDemoCredits() {
    SDL_Rect plate = {DEMO_PLATE_SHEET_X, DEMO_PLATE_SHEET_Y, SCREEN_WIDTH, DEMO_PLATE_HEIGHT};
    mTexture[TEXTURE_GAME_BG].texture->render(mRenderer, 0, DEMO_PLATE_Y, &plate);
    mTextWhite->writeCentered(static_cast<int>(SCREEN_CENTER_X), DEMO_CREDITS_FIRST_Y, "BREWQUAKE", 0);
    mTextWhite->writeCentered(static_cast<int>(SCREEN_CENTER_X), DEMO_CREDITS_SECOND_Y, "BREWQUAKE TEAM", 0);
}

void GameDirector::writeShadowedMessage(int y, std::string text) {
    mTextBlack->writeCentered(static_cast<int>(SCREEN_CENTER_X) + MESSAGE_SHADOW_OFFSET, y + MESSAGE_SHADOW_OFFSET,
                              text, 0);
    mTextWhite->writeCentered(static_cast<int>(SCREEN_CENTER_X), y, text, 0);
}

void GameDirector::renderMessages() {
    mStartBanner->render();
    if (!mStartBanner->isEnabled()) mPlayFieldDrawOnly = false;

    // Steady at first, then blinking while the last ticks of the time stop run out.
    if (mTimeStopped && (mTimeStoppedTimer > TIME_STOP_MESSAGE_STEADY ||
                         mTimeStoppedTimer % TIME_STOP_MESSAGE_PERIOD > TIME_STOP_MESSAGE_LAST_HIDDEN)) {
        writeShadowedMessage(MESSAGE_Y, "Time Stopped: " + std::to_string(mTimeStoppedTimer / TIME_STOP_MESSAGE_UNIT));
    }

    if (mDemo.enabled && mDemo.counter % DEMO_MESSAGE_PERIOD > DEMO_MESSAGE_LAST_HIDDEN) {
        writeShadowedMessage(MESSAGE_Y, "D E M O");
    }

    // The announcement drops in from above the field and rises out again as the counter runs down.
    if (mStageCounter != 0) {
        const int y = static_cast<int>(mStagePath[mStageCounter - 1]);
        writeShadowedMessage(y, "STAGE " + std::to_string(mGame.stage));
    }
}

void GameDirector::renderDebugInfo() {
    if (!mDebugMode) return;
    mTextWhite->write(0, 0 * DEBUG_LINE_HEIGHT,
                      "menace:         " + std::to_string(mMenaceThreshold) + "/" + std::to_string(mMenaceLevel));
    mTextWhite->write(0, 1 * DEBUG_LINE_HEIGHT, "item[0].TTL:    " + std::to_string(mItem[0]->getTimeToLive()));
    mTextWhite->write(0, 2 * DEBUG_LINE_HEIGHT, "mGame.stage:         " + std::to_string(mGame.stage));
    mTextWhite->write(0, 3 * DEBUG_LINE_HEIGHT, "mGameCounter  : " + std::to_string(mGameCounter));
    mTextWhite->write(0, 4 * DEBUG_LINE_HEIGHT, ": ");
    mTextWhite->write(0, 5 * DEBUG_LINE_HEIGHT, ": ");
}

void GameDirector::shakeScreen() {
    // Blocks the tick: drawn straight to the window, which is the render target during updates.
    // A close request ends it, the front picture back in its place.
    for (int offset : SCREEN_SHAKE_OFFSETS) {
        if (closeRequested()) {
            mGameBackgroundFront->setPosX(0);
            break;
        }
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);

        // The first and last columns of the front picture fill the edge the shift uncovers.
        mGameBackgroundFront->setPosX(0);
        mGameBackgroundFront->setWidth(1);
        mGameBackgroundFront->setSpriteClip(0, 0, 1, static_cast<int>(SCREEN_HEIGHT));
        renderBackground();
        mGameBackgroundFront->setPosX(static_cast<int>(SCREEN_WIDTH) - 1);
        mGameBackgroundFront->setSpriteClip(static_cast<int>(SCREEN_WIDTH) - 1, 0, 1, static_cast<int>(SCREEN_HEIGHT));
        mGameBackgroundFront->render();
        mGameBackgroundFront->setPosX(offset);
        mGameBackgroundFront->setWidth(static_cast<int>(SCREEN_WIDTH));
        mGameBackgroundFront->setSpriteClip(0, 0, static_cast<int>(SCREEN_WIDTH), static_cast<int>(SCREEN_HEIGHT));
        mGameBackgroundFront->render();

        mGroundStrip->render();
        renderBalloons();
        renderBullets();
        renderItems();
        mPlayer->render();
        renderScoreBoard();

        SDL_RenderPresent(mRenderer);
        holdFor(SCREEN_SHAKE_FRAME_MS);
    }
}

void GameDirector::renderDeathFade() {
    if (mPlayer->isAlive() || mDeathCounter > DEATH_FADE_FROM) return;

    int height = (DEATH_FADE_FROM + 1 - mDeathCounter) / DEATH_FADE_STEP;
    SDL_SetRenderDrawColor(mRenderer, DEATH_FADE_R, DEATH_FADE_G, DEATH_FADE_B, 255);
    for (int i = 0; i < DEATH_FADE_BANDS; i++) {
        // An empty band is skipped: renderers draw at least one row for a rectangle of height 0.
        if (height > 0) {
            SDL_Rect band = {0, DEATH_FADE_BAND_HEIGHT * i, static_cast<int>(SCREEN_WIDTH), height};
            SDL_RenderFillRect(mRenderer, &band);
        }
        height = height > DEATH_FADE_STEP ? height - DEATH_FADE_STEP : 0;
    }
}
