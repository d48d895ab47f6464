// SPDX-License-Identifier: MIT
// The rules of play: pools, collisions, items, difficulty and score, death, input and the demo.
//
// Everything here runs on the main thread inside the play-field tick (gamedirector_playfield.cpp),
// except checkMenuInput, which the menu screens call once per pass.
//
// Play is deterministic once rand() is seeded: the only draws are the two of dropItem, the one of
// Item::init (inside createItem), one in throwCoffee, one in throwPlayer and one per bubble sound.
#include <string>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"
#include "game/menu.h"
#include "gfx/smartsprite.h"
#include "gfx/text.h"
#include "play/balloon.h"
#include "play/bullet.h"
#include "play/item.h"
#include "play/player.h"

const Uint8* keystates = nullptr;

double distanceSquared(int x1, int y1, int x2, int y2) {
    // In 64 bits: colliders are 16-bit, and the square of a wrapped one's distance is not an int.
    const Sint64 deltaX = Sint64(x2) - x1;
    const Sint64 deltaY = Sint64(y2) - y1;
    return double(deltaX * deltaX + deltaY * deltaY);
}

namespace {
// checkCollision, inlined into the collision passes below, which ask it for thousands of pairs
// per tick on a crowded field.
inline bool overlap(const Circle& a, const Circle& b) {
    const int reach = a.r + b.r;
    // Most pairs of a crowded field are apart by a column distance alone, which settles them
    // without the squares.
    const int dx = int(a.x) - int(b.x);
    if (dx >= reach || -dx >= reach) return false;
    return distanceSquared(a.x, a.y, b.x, b.y) < reach * reach;
}
}  // namespace

bool checkCollision(Circle& a, Circle& b) {
    return overlap(a, b);
}

void GameDirector::playSound(Uint8 sound) {
    VA_PlaySound(mSound[sound].sound, 0);
}

// ---- Pools ----------------------------------------------------------------------------------
// A full pool answers slot 0, whose object the caller then replaces.

Uint8 GameDirector::getBallonFreeIndex() {
    if (mActiveBalloons == MAX_BALLOONS) return 0;
    for (Uint8 i = 0; i < MAX_BALLOONS; i++) {
        if (!mBalloon[i]->isActive()) return i;
    }
    return 0;
}

Uint8 GameDirector::getBulletFreeIndex() {
    for (Uint8 i = 0; i < MAX_BULLETS; i++) {
        if (!mBullet[i]->isActive()) return i;
    }
    return 0;
}

Uint8 GameDirector::getItemFreeIndex() {
    for (Uint8 i = 0; i < MAX_ITEMS; i++) {
        if (mItem[i]->getClass() == NO_KIND) return i;
    }
    return 0;
}

Uint8 GameDirector::getSmartSpriteFreeIndex() {
    for (Uint8 i = 0; i < MAX_SMART_SPRITES; i++) {
        if (!mSmartSprite[i]->isEnabled()) return i;
    }
    return 0;
}

Uint8 GameDirector::createNewBalloon(float x, int y, Uint8 kind, float velx, Uint16 creationCounter,
                                     LTexture* texture) {
    const Uint8 index = getBallonFreeIndex();
    mBalloon[index]->init(x, y, kind, velx, creationCounter, texture, mRenderer);
    return index;
}

void GameDirector::moveBalloons() {
    for (Uint8 i = 0; i < MAX_BALLOONS; i++) {
        if (mBalloon[i]->isActive()) mBalloon[i]->update();
    }
}

void GameDirector::renderBalloons() {
    for (Uint8 i = 0; i < MAX_BALLOONS; i++) {
        Balloon* balloon = mBalloon[i];
        if (!balloon->isActive()) continue;
        balloon->render();
        if (mDebugMode && !balloon->isPopping()) {
            mTextWhite->write(balloon->getPosX() + balloon->getWidth() / 2 - DEBUG_BALLOON_INDEX_OFFSET_X,
                              balloon->getPosY() - DEBUG_BALLOON_INDEX_OFFSET_Y, std::to_string(i));
        }
    }
}

void GameDirector::resetBalloons() {
    for (Uint8 i = 0; i < MAX_BALLOONS; i++) mBalloon[i]->erase();
}

void GameDirector::popBalloon(Uint8 index) {
    splitBalloon(index);
    calculateMenaceLevel();
}

void GameDirector::splitBalloon(Uint8 index) {
    Balloon* parent = mBalloon[index];
    if (!parent->isActive()) return;

    const Uint32 points = static_cast<Uint32>(static_cast<float>(parent->getScore()) *
                                              mPlayer->getScoreMultiplier());
    mPlayer->addScore(static_cast<int>(points));
    setScore(static_cast<Uint32>(mPlayer->getScore()));
    updateHiScore();

    const Uint8 kind = parent->getKind();
    if (kind != BALLOON_1) {
        // Read before the children are placed: with a full pool a child replaces slot 0, which may
        // be the parent itself.
        const int parentY = parent->getPosY();
        const int parentCentre = parent->getPosX() + parent->getWidth() / 2;
        const float drift[2] = {BALLON_VELX_NEGATIVE, BALLON_VELX_POSITIVE};
        for (float velx : drift) {
            Balloon* child =
                mBalloon[createNewBalloon(0.0f, parentY, kind - 1, velx, 0, mTexture[TEXTURE_BALLOON].texture)];
            child->allignTo(parentCentre);
            child->setVelY(BALLOON_SPLIT_VELY);
        }
    }
    mBalloon[index]->pop();
}

void GameDirector::popAllBallons() {
    // Listed first: the children of this explosion are not popped by it.
    Uint8 list[MAX_BALLOONS];
    Uint8 count = 0;
    for (Uint8 i = 0; i < MAX_BALLOONS; i++) {
        Balloon* balloon = mBalloon[i];
        if (balloon->isActive() && !balloon->isPopping() && !balloon->isBeingCreated()) list[count++] = i;
    }
    // Nothing in the pops reads the menace level: it is summed once, after the last.
    for (Uint8 i = 0; i < count; i++) splitBalloon(list[i]);
    if (count > 0) calculateMenaceLevel();
    playSound(SOUND_BALLON);
}

void GameDirector::stopAllBalloons(Uint16 time) {
    for (Uint8 i = 0; i < MAX_BALLOONS; i++) {
        if (mBalloon[i]->isActive()) {
            mBalloon[i]->setStop(true);
            mBalloon[i]->setStoppedTimer(time);
        }
    }
}

void GameDirector::startAllBalloons() {
    for (Uint8 i = 0; i < MAX_BALLOONS; i++) {
        if (mBalloon[i]->isActive() && !mBalloon[i]->isBeingCreated()) {
            mBalloon[i]->setStop(false);
            mBalloon[i]->setStoppedTimer(0);
        }
    }
}

Uint8 GameDirector::countBalloons() {
    return mActiveBalloons;
}

void GameDirector::createBullet(int x, int y, Uint8 kind) {
    mBullet[getBulletFreeIndex()]->init(x, y, kind, mTexture[TEXTURE_BULLET].texture, mRenderer);
}

void GameDirector::moveBullets() {
    for (Uint8 i = 0; i < MAX_BULLETS; i++) {
        if (mBullet[i]->isActive() && mBullet[i]->move() == MSG_BULLET_OUT) {
            // A missed shot costs one step of the multiplier.
            mPlayer->decScoreMultiplier();
        }
    }
}

void GameDirector::renderBullets() {
    for (Uint8 i = 0; i < MAX_BULLETS; i++) {
        if (mBullet[i]->isActive()) mBullet[i]->render();
    }
}

void GameDirector::resetBullets() {
    for (Uint8 i = 0; i < MAX_BULLETS; i++) mBullet[i]->erase();
}

void GameDirector::updateItems() {
    for (Uint8 i = 0; i < MAX_ITEMS; i++) mItem[i]->update();
}

void GameDirector::renderItems() {
    for (Uint8 i = 0; i < MAX_ITEMS; i++) mItem[i]->render();
}

void GameDirector::resetItems() {
    for (Uint8 i = 0; i < MAX_ITEMS; i++) mItem[i]->erase();
}

void GameDirector::updateSmartSprites() {
    for (Uint8 i = 0; i < MAX_SMART_SPRITES; i++) mSmartSprite[i]->update();
}

void GameDirector::renderSmartSprites() {
    for (Uint8 i = 0; i < MAX_SMART_SPRITES; i++) mSmartSprite[i]->render();
}

void GameDirector::resetSmartSprites() {
    for (Uint8 i = 0; i < MAX_SMART_SPRITES; i++) mSmartSprite[i]->erase();
}

// ---- Collisions -----------------------------------------------------------------------------

bool GameDirector::checkPlayerBallonCollision() {
    // Stopped balloons (being created, time stop, popping, after a death) cannot hurt.
    for (Uint8 i = 0; i < MAX_BALLOONS; i++) {
        Balloon* balloon = mBalloon[i];
        if (balloon->isActive() && !balloon->isStopped() && !balloon->isInvulnerable() &&
            overlap(*mPlayer->getCollider(), *balloon->getCollider())) {
            return true;
        }
    }
    return false;
}

void GameDirector::checkBulletBallonCollision() {
    // The bullets in flight, in slot order, with their colliders. Nothing in this test moves a
    // bullet and the only one that leaves is the one that hits, so the bullets are asked once per
    // call instead of once for every balloon: with full pools that is 3750 pairs each tick.
    Uint8 flying[MAX_BULLETS];
    Circle colliders[MAX_BULLETS];
    Uint8 count = 0;
    for (Uint8 j = 0; j < MAX_BULLETS; j++) {
        if (!mBullet[j]->isActive()) continue;
        flying[count] = j;
        colliders[count] = *mBullet[j]->getCollider();
        count++;
    }

    // Nothing in this test reads the menace level: it is summed once, after every pop.
    bool popped = false;
    for (Uint8 i = 0; i < MAX_BALLOONS && count > 0; i++) {
        // The balloon changes only by its own pop, which ends its bullet loop.
        Balloon* balloon = mBalloon[i];
        if (!balloon->isActive() || balloon->isInvulnerable()) continue;
        Circle& balloonCollider = *balloon->getCollider();
        for (Uint8 k = 0; k < count; k++) {
            if (!overlap(balloonCollider, colliders[k])) continue;
            Bullet* bullet = mBullet[flying[k]];

            // The hit counts before its points: the first hit of a game already scores at 1.1.
            mPlayer->incScoreMultiplier();
            const int balloonX = balloon->getPosX();
            const int balloonY = balloon->getPosY();
            splitBalloon(i);
            popped = true;
            if (!mDemo.enabled) playSound(SOUND_BALLON);
            bullet->erase();
            for (Uint8 m = k + 1; m < count; m++) {
                flying[m - 1] = flying[m];
                colliders[m - 1] = colliders[m];
            }
            count--;
            // Drawn on every pop, so the demo and recordings keep the same random sequence.
            const Uint8 itemClass = dropItem();
            if (itemClass != 0 && !mDemo.enabled && !mDemo.recording) {
                createItem(balloonX, balloonY, itemClass);
                playSound(SOUND_ITEM_DROP);
            }
            break;
        }
    }
    if (popped) calculateMenaceLevel();
}

// ---- Items and power-ups --------------------------------------------------------------------

Uint8 GameDirector::dropItem() {
    const int luck = rand() % ITEM_DROP_LUCK_RANGE;
    const int choice = rand() % ITEM_DROP_CHOICES;
    // Indexed by choice: the class and the highest luck that drops it.
    static const struct {
        Uint8 itemClass;
        int maxLuck;
    } table[ITEM_DROP_CHOICES] = {
        {ITEM_POINTS_1_DISK, 9}, {ITEM_POINTS_2_DIDODO, 5}, {ITEM_POINTS_3_ZAZIVI, 2},
        {ITEM_CLOCK, 4},         {ITEM_TNT, 4},             {ITEM_COFFEE, 4},
    };
    return luck <= table[choice].maxLuck ? table[choice].itemClass : NO_KIND;
}

void GameDirector::createItem(int x, int y, Uint8 itemClass) {
    mItem[getItemFreeIndex()]->init(itemClass, static_cast<float>(x), static_cast<float>(y),
                                   mTexture[TEXTURE_ITEMS].texture, mRenderer);
}

void GameDirector::createItemScoreSprite(int x, int y, SmartSprite* sprite) {
    SmartSprite* popUp = mSmartSprite[getSmartSpriteFreeIndex()];
    *popUp = *sprite;
    popUp->setPosX(static_cast<float>(x));
    popUp->setPosY(static_cast<float>(y));
    popUp->setDestX(x);
    popUp->setDestY(y - POINTS_SPRITE_RISE);
    popUp->setEnabled(true);
    popUp->setEnabledTimer(POINTS_SPRITE_TIMER);
}

void GameDirector::checkPlayerItemCollision() {
    // The player's collider stays where the player died, so a dead player still collects.
    for (Uint8 i = 0; i < MAX_ITEMS; i++) {
        Item* item = mItem[i];
        if (!item->isEnabled() || !checkCollision(*mPlayer->getCollider(), *item->getCollider())) continue;

        int points = 0;
        SmartSprite* popUp = nullptr;
        switch (item->getClass()) {
            case ITEM_POINTS_1_DISK:
                points = ITEM_POINTS_1_SCORE;
                popUp = mPointsSprite1000;
                break;
            case ITEM_POINTS_2_DIDODO:
                points = ITEM_POINTS_2_SCORE;
                popUp = mPointsSprite2500;
                break;
            case ITEM_POINTS_3_ZAZIVI:
                points = ITEM_POINTS_3_SCORE;
                popUp = mPointsSprite5000;
                break;
            case ITEM_CLOCK:
                enableTimeStopItem();
                playSound(SOUND_ITEM_PICKUP);
                break;
            case ITEM_TNT:
                popAllBallons();
                mExplosionTime = true;
                playSound(SOUND_TITLE);
                break;
            case ITEM_COFFEE:
                mPlayer->giveExtraHit();
                playSound(SOUND_ITEM_PICKUP);
                break;
            default:
                break;
        }
        if (popUp != nullptr) {
            // Item points count as they are, without the multiplier.
            mPlayer->addScore(points);
            setScore(static_cast<Uint32>(mPlayer->getScore()));
            updateHiScore();
            const int x = static_cast<int>(item->getPosX() + item->getWidth() / 2 - popUp->getWidth() / 2);
            createItemScoreSprite(x, static_cast<int>(item->getPosY()), popUp);
            playSound(SOUND_ITEM_PICKUP);
        }
        item->erase();
    }
}

void GameDirector::enableTimeStopItem() {
    stopAllBalloons(TIME_STOPPED_TIMER);
    mTimeStopped = true;
    mTimeStoppedTimer = TIME_STOPPED_TIMER;
    if (VA_GetMusicState() == VA_MUSIC_PLAYING) VA_PauseMusic();
}

void GameDirector::disableTimeStopItem() {
    mTimeStopped = false;
    mTimeStoppedTimer = TIME_STOPPED_TIMER;
    startAllBalloons();
    if (VA_GetMusicState() == VA_MUSIC_PAUSED) VA_ResumeMusic();
}

void GameDirector::updateTimeStoppedTimer() {
    if (!mTimeStopped) return;
    if (mTimeStoppedTimer != 0) {
        mTimeStoppedTimer--;
        // Again every tick, so balloons that finished their creation or were born from a split
        // this tick stay frozen too.
        stopAllBalloons(TIME_STOPPED_TIMER);
    } else {
        disableTimeStopItem();
    }
}

void GameDirector::setTimeStopped(bool state) {
    mTimeStopped = state;
}

bool GameDirector::isTimeStopped() {
    return mTimeStopped;
}

void GameDirector::setTimeStoppedTimer(Uint16 value) {
    mTimeStoppedTimer = value;
}

void GameDirector::updateRemainingExplosionsTimer() {
    if (!mExplosionTime) return;
    if (mRemainingExplosionsTimer != 0) {
        mRemainingExplosionsTimer--;
        return;
    }
    if (mRemainingExplosions != 0) {
        popAllBallons();
        mRemainingExplosions--;
    } else {
        mExplosionTime = false;
        mRemainingExplosions = REMAINING_EXPLOSIONS;
    }
    mRemainingExplosionsTimer = REMAINING_EXPLOSIONS_TIMER;
}

void GameDirector::setExplosionTime(bool state) {
    mExplosionTime = state;
}

bool GameDirector::isExplosionTime() {
    return mExplosionTime;
}

void GameDirector::setRemainingExplosions(Uint8 value) {
    mRemainingExplosions = value;
}

void GameDirector::throwCoffee(int x, int y) {
    const float velx = (rand() % THROWN_VELX_CHOICES) * THROWN_VELX_STEP + THROWN_VELX_MIN;
    const int half = THROWN_COFFEE_SIZE / 2;
    mSmartSprite[getSmartSpriteFreeIndex()]->init(
        mTexture[TEXTURE_ITEMS].texture, mRenderer,
        {static_cast<float>(x - half), static_cast<float>(y - half), THROWN_COFFEE_SIZE, THROWN_COFFEE_SIZE, velx,
         THROWN_VELY, 0.0f, THROWN_GRAVITY, THROWN_COFFEE_CLIP, true, THROWN_ENABLED_TIMER,
         static_cast<int>(static_cast<float>(x) + velx * THROWN_COFFEE_DEST_TICKS), THROWN_DEST_Y});
}

void GameDirector::throwPlayer(int x, int y) {
    const int direction = (rand() % 2 == 1) ? 1 : -1;
    mDeathIndex = getSmartSpriteFreeIndex();
    mSmartSprite[mDeathIndex]->init(
        mTexture[TEXTURE_PLAYER_DEATH].texture, mRenderer,
        {static_cast<float>(x), static_cast<float>(y), DEATH_BODY_SIZE, DEATH_BODY_SIZE, THROWN_PLAYER_VELX * direction,
         THROWN_PLAYER_VELY, 0.0f, THROWN_GRAVITY, {0, 0, DEATH_BODY_SIZE, DEATH_BODY_SIZE}, true,
         THROWN_ENABLED_TIMER, static_cast<int>(PLAY_AREA_RIGHT) * direction, THROWN_DEST_Y});
}

void GameDirector::setPlayFieldDrawOnly(bool state) {
    mPlayFieldDrawOnly = state;
}

bool GameDirector::isPlayFieldDrawOnly() {
    return mPlayFieldDrawOnly;
}

// ---- Difficulty, stages and score -----------------------------------------------------------

void GameDirector::calculateMenaceLevel() {
    // 8-bit sum: free slots and popping balloons weigh 0.
    mMenaceLevel = 0;
    for (Uint8 i = 0; i < MAX_BALLOONS; i++) mMenaceLevel = static_cast<Uint8>(mMenaceLevel + mBalloon[i]->getMenace());
}

void GameDirector::checkMenaceLevel() {
    const Uint8 step = static_cast<Uint8>(mScore / STAGE_SCORE_STEP);
    mMenaceThreshold = static_cast<Uint8>(static_cast<Uint8>(MENACE_THRESHOLD_STEP * step) + MENACE_THRESHOLD_BASE);

    if (mMenaceLevel < mMenaceThreshold) {
        const int x = mPlayer->getPosX() + mPlayer->getWidth() / 2;
        // The newcomer drifts away from the player's half of the field.
        const float velx = x <= NEW_BALLOON_LAST_LEFT_COLUMN ? BALLON_VELX_POSITIVE : BALLON_VELX_NEGATIVE;
        const Uint8 index = createNewBalloon(0.0f, NEW_BALLOON_Y, BALLOON_4, velx, NEW_BALLOON_CREATION_COUNTER,
                                             mTexture[TEXTURE_BALLOON].texture);
        mBalloon[index]->allignTo(x);
        calculateMenaceLevel();
    }
}

void GameDirector::updateStage() {
    const Uint8 stage = static_cast<Uint8>(static_cast<Uint8>(mScore / STAGE_SCORE_STEP) + 1);
    if (stage > mGame.stage) {
        mGame.stage = stage;
        playSound(SOUND_STAGE_CHANGE);
        mStageCounter = STAGE_COUNTER;
    }
    if (mStageCounter != 0) mStageCounter--;
}

void GameDirector::setScore(Uint32 score) {
    mScore = score;
}

void GameDirector::updateHiScore() {
    if (mScore <= mHiScore) return;
    mHiScore = mScore;
    mScoreDataFile[SCORE_DATA_HISCORE] = mHiScore;
    mScoreDataFile[SCORE_DATA_CHECK] = mHiScore % SCORE_CHECK_MODULUS;
    if (!mHiScoreAchieved) {
        // Once per game, on the first point past the old record.
        mHiScoreAchieved = true;
        playSound(SOUND_HISCORE);
    }
}

std::string GameDirector::updateScoreText(Uint32 number) {
    std::string text = std::to_string(number);
    if (text.size() < SCORE_TEXT_DIGITS) text.insert(0, SCORE_TEXT_DIGITS - text.size(), '0');
    return text;
}

Uint8 GameDirector::getMenaceLevel() {
    return mMenaceLevel;
}

void GameDirector::setHiScore(Uint32 score) {
    mHiScore = score;
}

// ---- Player death ---------------------------------------------------------------------------

void GameDirector::killPlayer() {
    if (mPlayer->hasExtraHit()) {
        // The coffee takes the hit and flies off; the player blinks invulnerable for a while.
        mPlayer->removeExtraHit();
        throwCoffee(mPlayer->getPosX() + mPlayer->getWidth() / 2, mPlayer->getPosY() + mPlayer->getHeight() / 2);
        playSound(SOUND_COFFEE_OUT);
        return;
    }
    if (mPlayer->isInvulnerable()) return;

    stopAllBalloons(DEATH_BALLOON_STOP);
    VA_StopMusic();
    playSound(SOUND_PLAYER_COLLISION);
    shakeScreen();
    holdFor(DEATH_PAUSE_MS);
    playSound(SOUND_COFFEE_OUT);
    throwPlayer(mPlayer->getPosX(), mPlayer->getPosY());
    mPlayer->setAlive(false);
}

void GameDirector::updateDeath() {
    if (mPlayer->isAlive()) return;
    if (mDeathCounter == 0) {
        setGameStatus(GAME_STATE_GAME_OVER_SCREEN);
        return;
    }
    mDeathCounter--;

    for (Uint16 bubbleTick : DEATH_BUBBLE_TICKS) {
        if (mDeathCounter == bubbleTick) {
            static const Uint8 bubbles[DEATH_BUBBLE_SOUNDS] = {SOUND_BUBBLE1, SOUND_BUBBLE2, SOUND_BUBBLE3,
                                                               SOUND_BUBBLE4};
            playSound(bubbles[rand() % DEATH_BUBBLE_SOUNDS]);
        }
    }

    SmartSprite* body = mSmartSprite[mDeathIndex];
    const int frame = (mDeathCounter / DEATH_BODY_FRAME_TICKS) % 2;
    body->setSpriteClip(frame * DEATH_BODY_SIZE, 0, DEATH_BODY_SIZE, DEATH_BODY_SIZE);

    // Bounce off the side walls; the destination is mirrored with the speed so it always lies
    // beyond the wall ahead and the body never counts as arrived.
    const float rightWall = static_cast<float>(static_cast<int>(PLAY_AREA_RIGHT) - body->getWidth());
    if (body->getVelX() > 0.0f && body->getPosX() > rightWall) {
        body->setPosX(rightWall);
        body->setVelX(-body->getVelX());
        body->setDestX(-body->getDestX());
    }
    if (body->getVelX() <= 0.0f && body->getPosX() < 0.0f) {
        body->setPosX(0.0f);
        body->setVelX(-body->getVelX());
        body->setDestX(-body->getDestX());
    }
}

// ---- Game input and demo playback -----------------------------------------------------------

bool GameDirector::checkGameController(Uint8 input) {
    if (!mGameControllerFound) return input == NO_INPUT;

    // A mapped pad by SDL's layout, whose numbers are the rules' own; any other device raw.
    auto axis = [this](int axis) {
        if (mGamePad != nullptr) return SDL_GameControllerGetAxis(mGamePad, SDL_GameControllerAxis(axis));
        return SDL_JoystickGetAxis(mGameController, axis);
    };
    auto button = [this](int button) {
        if (mGamePad != nullptr) return SDL_GameControllerGetButton(mGamePad, SDL_GameControllerButton(button)) != 0;
        return SDL_JoystickGetButton(mGameController, button) != 0;
    };

    switch (input) {
        case INPUT_UP:
            return axis(JOYSTICK_AXIS_Y) < -JOYSTICK_DEAD_ZONE || button(JOYSTICK_BUTTON_UP);
        case INPUT_DOWN:
            return axis(JOYSTICK_AXIS_Y) > JOYSTICK_DEAD_ZONE || button(JOYSTICK_BUTTON_DOWN);
        case INPUT_LEFT:
            return axis(JOYSTICK_AXIS_X) < -JOYSTICK_DEAD_ZONE || button(JOYSTICK_BUTTON_LEFT);
        case INPUT_RIGHT:
            return axis(JOYSTICK_AXIS_X) > JOYSTICK_DEAD_ZONE || button(JOYSTICK_BUTTON_RIGHT);
        case INPUT_ACCEPT:
            return button(JOYSTICK_BUTTON_ACCEPT);
        case INPUT_CANCEL:
            return button(JOYSTICK_BUTTON_CANCEL);
        case INPUT_FIRE_UP:
            return button(JOYSTICK_BUTTON_FIRE_UP);
        case INPUT_FIRE_LEFT:
            return button(JOYSTICK_BUTTON_FIRE_LEFT);
        case INPUT_FIRE_RIGHT:
            return button(JOYSTICK_BUTTON_FIRE_RIGHT);
        case INPUT_PAUSE:
            return button(JOYSTICK_BUTTON_PAUSE);
        case NO_INPUT: {
            static const Uint8 asked[] = {INPUT_UP,     INPUT_DOWN,    INPUT_LEFT,    INPUT_RIGHT,
                                          INPUT_ACCEPT, INPUT_CANCEL,  INPUT_PAUSE,   INPUT_FIRE_UP,
                                          INPUT_FIRE_LEFT, INPUT_FIRE_RIGHT};
            for (Uint8 code : asked) {
                if (checkGameController(code)) return false;
            }
            return true;
        }
        default:
            return false;
    }
}

bool GameDirector::firePlayerBullet(Uint8 input, Uint8 kind) {
    if (!mPlayer->canFire()) return false;
    mPlayer->setInput(input);
    createBullet(mPlayer->getPosX() + mPlayer->getWidth() / 2 - BULLET_ORIGIN_OFFSET_X,
                 mPlayer->getPosY() + mPlayer->getHeight() / 2, kind);
    mPlayer->setFireCooldown(PLAYER_FIRE_COOLDOWN);
    return true;
}

void GameDirector::checkGameInput() {
    keystates = SDL_GetKeyboardState(nullptr);
    mDemo.keys = DemoKeys{0, 0, 0, 0, 0, 0};

    // The three shots, tried up before left before right, live or from the demo record; a shot
    // sets the cooldown, so at most one leaves per tick.
    struct Shot {
        Uint8 key;
        Uint8 input;
        Uint8 kind;
        Uint8 DemoKeys::*record;
    };
    const Shot shots[] = {
        {mKeys.fireUp, INPUT_FIRE_UP, BULLET_UP, &DemoKeys::fire},
        {mKeys.fireLeft, INPUT_FIRE_LEFT, BULLET_LEFT, &DemoKeys::fireLeft},
        {mKeys.fireRight, INPUT_FIRE_RIGHT, BULLET_RIGHT, &DemoKeys::fireRight},
    };

    if (!mDemo.enabled) {
        if (keystates[mKeys.left] || checkGameController(INPUT_LEFT)) {
            mPlayer->setInput(INPUT_LEFT);
            mDemo.keys.left = 1;
        } else if (keystates[mKeys.right] || checkGameController(INPUT_RIGHT)) {
            mPlayer->setInput(INPUT_RIGHT);
            mDemo.keys.right = 1;
        } else {
            mPlayer->setInput(NO_INPUT);
            mDemo.keys.noInput = 1;
        }

        for (const Shot& shot : shots) {
            if ((keystates[shot.key] || checkGameController(shot.input)) && firePlayerBullet(shot.input, shot.kind)) {
                playSound(SOUND_BULLET);
                mDemo.keys.*shot.record = 1;
            }
        }

        // The pause starts on release, so a held key pauses once.
        if (keystates[mKeys.pause] || checkGameController(INPUT_PAUSE)) {
            mPauseKeyPressed = true;
        } else if (mPauseKeyPressed) {
            mGamePaused = true;
            if (VA_GetMusicState() == VA_MUSIC_PLAYING) VA_PauseMusic();
            mPauseKeyPressed = false;
        }

        if (mDemo.counter < TOTAL_DEMO_DATA) {
            if (mDemo.recording) mDemo.dataFile[mDemo.counter] = mDemo.keys;
            mDemo.counter++;
        } else if (mDemo.recording) {
            // A full recording ends the run; the shutdown writes demo.bin.
            mGameStatus = GAME_STATE_QUIT;
        }
        return;
    }

    if (mDemo.counter < TOTAL_DEMO_DATA) {
        const DemoKeys& record = mDemo.dataFile[mDemo.counter];
        if (record.left == 1) mPlayer->setInput(INPUT_LEFT);
        if (record.right == 1) mPlayer->setInput(INPUT_RIGHT);
        if (record.noInput == 1) mPlayer->setInput(NO_INPUT);
        for (const Shot& shot : shots) {
            if (record.*shot.record == 1) firePlayerBullet(shot.input, shot.kind);
        }
    }

    if (keystates[mKeys.accept] || keystates[mKeys.cancel] || checkGameController(INPUT_PAUSE) ||
        checkGameController(INPUT_ACCEPT) || checkGameController(INPUT_CANCEL)) {
        setGameStatus(GAME_STATE_TITLE);
    }

    if (mDemo.counter < TOTAL_DEMO_DATA) {
        mDemo.counter++;
    } else {
        // The data is used up: the demo hands over to the instructions, even over a leave key.
        mGameStatus = GAME_STATE_INSTRUCTIONS;
    }
}

void GameDirector::checkMenuInput(Menu* menu) {
    keystates = SDL_GetKeyboardState(nullptr);

    // One action per press: the latch holds until every menu key is up and the controller rests.
    if (!mMenuKeyPressed) {
        if ((keystates[mKeys.up] || checkGameController(INPUT_UP)) && menu->checkInput(INPUT_UP)) {
            mMenuKeyPressed = true;
            playSound(SOUND_MENU_MOVE);
        }
        if ((keystates[mKeys.down] || checkGameController(INPUT_DOWN)) && menu->checkInput(INPUT_DOWN)) {
            mMenuKeyPressed = true;
            playSound(SOUND_MENU_MOVE);
        }
        if (keystates[mKeys.accept] || checkGameController(INPUT_ACCEPT)) {
            menu->checkInput(INPUT_ACCEPT);
            mMenuKeyPressed = true;
        }
        if (keystates[mKeys.cancel] || checkGameController(INPUT_CANCEL)) {
            menu->checkInput(INPUT_CANCEL);
            mMenuKeyPressed = true;
        }
    }

    if (!keystates[mKeys.up] && !keystates[mKeys.down] && !keystates[mKeys.accept] && !keystates[mKeys.cancel] &&
        checkGameController(NO_INPUT)) {
        mMenuKeyPressed = false;
    }
}
