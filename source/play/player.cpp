// SPDX-License-Identifier: MIT
// Player: walking, firing poses, multiplier and invulnerability.
#include "play/player.h"

namespace {

// Body animation by firing status (rows) and walking status (columns), without and with the
// extra hit.
const int FIRING_STATUSES = PLAYER_STATUS_FIRING_NO + 1;
// The statuses are used directly as table indices, so the stop and not-firing codes must stay the
// highest of their kind for the + 1 to give the right size.
const int WALKING_STATUSES = PLAYER_STATUS_WALKING_STOP + 1;
typedef Uint8 BodyAnimationTable[FIRING_STATUSES][WALKING_STATUSES];
// A firing row repeats one animation in its three columns, so a firing pose hides the walk; just
// the last row looks at the walking status. Not firing while walking left, for example, picks
// PLAYER_ANIMATION_BODY_WALKING_LEFT.
const BodyAnimationTable BODY_ANIMATION = {
    // left, right, stop
    {PLAYER_ANIMATION_BODY_FIRING_UP, PLAYER_ANIMATION_BODY_FIRING_UP, PLAYER_ANIMATION_BODY_FIRING_UP},
    {PLAYER_ANIMATION_BODY_FIRING_LEFT, PLAYER_ANIMATION_BODY_FIRING_LEFT, PLAYER_ANIMATION_BODY_FIRING_LEFT},
    {PLAYER_ANIMATION_BODY_FIRING_RIGHT, PLAYER_ANIMATION_BODY_FIRING_RIGHT,
     PLAYER_ANIMATION_BODY_FIRING_RIGHT},
    {PLAYER_ANIMATION_BODY_WALKING_LEFT, PLAYER_ANIMATION_BODY_WALKING_RIGHT,
     PLAYER_ANIMATION_BODY_WALKING_STOP},
};
// Must keep the row and column order of BODY_ANIMATION, since setAnimation reads either table with
// the same two indices.
const BodyAnimationTable BODY_ANIMATION_EXTRA_HIT = {
    {PLAYER_ANIMATION_BODY_FIRING_UP_EXTRA_HIT, PLAYER_ANIMATION_BODY_FIRING_UP_EXTRA_HIT,
     PLAYER_ANIMATION_BODY_FIRING_UP_EXTRA_HIT},
    {PLAYER_ANIMATION_BODY_FIRING_LEFT_EXTRA_HIT, PLAYER_ANIMATION_BODY_FIRING_LEFT_EXTRA_HIT,
     PLAYER_ANIMATION_BODY_FIRING_LEFT_EXTRA_HIT},
    {PLAYER_ANIMATION_BODY_FIRING_RIGHT_EXTRA_HIT, PLAYER_ANIMATION_BODY_FIRING_RIGHT_EXTRA_HIT,
     PLAYER_ANIMATION_BODY_FIRING_RIGHT_EXTRA_HIT},
    {PLAYER_ANIMATION_BODY_WALKING_LEFT_EXTRA_HIT, PLAYER_ANIMATION_BODY_WALKING_RIGHT_EXTRA_HIT,
     PLAYER_ANIMATION_BODY_WALKING_STOP_EXTRA_HIT},
};

// Legs and body sheets number their rows separately, so the flag says which numbering applies.
bool isStandingRow(Uint8 row, bool body) {
    if (body)
        return row == PLAYER_ANIMATION_BODY_WALKING_STOP || row == PLAYER_ANIMATION_BODY_WALKING_STOP_EXTRA_HIT;
    return row == PLAYER_ANIMATION_LEGS_WALKING_STOP;
}

// Rows of width x height cells, PLAYER_ANIMATION_FRAMES to a row, every animation looping.
void setUpSheet(AnimatedSprite* sprite, LTexture* texture, SDL_Renderer* renderer, Uint8 rows, bool body,
                int x, int y, Uint8 width, Uint8 height, Uint8 firstRow) {
    sprite->init(texture, renderer);
    sprite->setWidth(width);
    sprite->setHeight(height);
    sprite->setPosX(float(x));
    sprite->setPosY(float(y));
    sprite->setCurrentFrame(0);
    sprite->setAnimationCounter(0);
    for (Uint8 row = 0; row < rows; ++row) {
        // Cells are cut by position: frame 2 of row 3 starts at x = 2 * width, y = 3 * height.
        for (Uint8 f = 0; f < PLAYER_ANIMATION_FRAMES; ++f)
            sprite->setAnimationFrames(row, f, f * width, row * height, width, height);
        sprite->setAnimationNumFrames(row, PLAYER_ANIMATION_FRAMES);
        sprite->setAnimationSpeed(row, isStandingRow(row, body) ? PLAYER_ANIMATION_SPEED_STOP : PLAYER_ANIMATION_SPEED);
        sprite->setAnimationLoop(row, true);
    }
    // Gives the sprite a clip to draw before the first setAnimation chooses one.
    sprite->setSpriteClip(sprite->getAnimationClip(firstRow, 0));
}

}  // namespace

Player::Player() {
    // The sprites must exist before init, which hands both to setUpSheet.
    mSpriteLegs = new AnimatedSprite();
    mSpriteBody = new AnimatedSprite();
    init(0, 0, nullptr, nullptr, nullptr);
}

Player::~Player() {
    // Has to come before the deletes, because init still works on both sprites.
    init(0, 0, nullptr, nullptr, nullptr);
    delete mSpriteLegs;
    delete mSpriteBody;
}

// Resets score, multiplier and timers along with the position, but reuses the two sprites, so it
// can be called again without leaking.
void Player::init(float x, int y, LTexture* legsTexture, LTexture* bodyTexture, SDL_Renderer* renderer) {
    mAlive = true;
    mStatusWalking = PLAYER_STATUS_WALKING_STOP;
    mStatusFiring = PLAYER_STATUS_FIRING_NO;
    mInvulnerable = false;
    mInvulnerableTimer = PLAYER_INVULNERABLE_TIMER;
    mExtraHit = false;
    mWidth = PLAYER_WIDTH;
    mHeight = PLAYER_HEIGHT;
    mPosX = x;
    mPosY = y;
    mCollider.r = PLAYER_COLLIDER_RADIUS;
    // Needs position and size, so it follows their assignments.
    shiftColliders();
    mVelX = 0.0f;
    mBaseSpeed = PLAYER_BASE_SPEED;
    mScore = 0;
    mScoreMultiplier = PLAYER_SCORE_MULTIPLIER_MIN;
    mFireCooldown = PLAYER_FIRE_COOLDOWN;

    setUpSheet(mSpriteLegs, legsTexture, renderer, PLAYER_ANIMATION_LEGS_TOTAL, false, getPosX(), mPosY, mWidth,
               mHeight, PLAYER_ANIMATION_LEGS_WALKING_STOP);
    setUpSheet(mSpriteBody, bodyTexture, renderer, PLAYER_ANIMATION_BODY_TOTAL, true, getPosX(), mPosY, mWidth,
               mHeight, PLAYER_ANIMATION_BODY_WALKING_STOP);
}

// Firing codes leave the speed alone, so a walking player keeps walking while shooting. Any code
// not listed stops the walk but leaves the firing pose, which updateCooldown ends.
void Player::setInput(Uint8 input) {
    switch (input) {
        case INPUT_LEFT:
            mVelX = -mBaseSpeed;
            setWalkingStatus(PLAYER_STATUS_WALKING_LEFT);
            break;
        case INPUT_RIGHT:
            mVelX = mBaseSpeed;
            setWalkingStatus(PLAYER_STATUS_WALKING_RIGHT);
            break;
        case INPUT_FIRE_UP:
            setFiringStatus(PLAYER_STATUS_FIRING_UP);
            break;
        case INPUT_FIRE_LEFT:
            setFiringStatus(PLAYER_STATUS_FIRING_LEFT);
            break;
        case INPUT_FIRE_RIGHT:
            setFiringStatus(PLAYER_STATUS_FIRING_RIGHT);
            break;
        default:
            mVelX = 0.0f;
            setWalkingStatus(PLAYER_STATUS_WALKING_STOP);
            break;
    }
}

// A new pose keeps the running animation counter, so it starts at the frame the counter gives.
void Player::setWalkingStatus(Uint8 status) {
    // Repeating the same status on every tick must not throw the animation back to frame 0.
    if (status != mStatusWalking) {
        mStatusWalking = status;
        mSpriteLegs->setCurrentFrame(0);
    }
}

void Player::setFiringStatus(Uint8 status) {
    if (status != mStatusFiring) {
        mStatusFiring = status;
        mSpriteBody->setCurrentFrame(0);
    }
}

// The cooldown is counted after the animation is chosen, so a pose dropped in this update still
// shows until the next one. The collider follows the move so that it matches the new position.
void Player::update() {
    move();
    setAnimation();
    shiftColliders();
    updateCooldown();
    updateInvulnerableTimer();
}

// A step that would leave the floor's width is taken back.
void Player::move() {
    // A dead player stays put, but the other steps of update, timers included, still run.
    if (!mAlive) return;
    mPosX += mVelX;
    // The whole step is undone, not shortened: 2 pixels from the wall with a speed of 3, the
    // player stays 2 pixels away.
    if (mPosX < float(PLAY_AREA_LEFT) || mPosX + mWidth > float(PLAY_AREA_RIGHT)) mPosX -= mVelX;
    mSpriteLegs->setPosX(float(getPosX()));
    mSpriteLegs->setPosY(float(mPosY));
    mSpriteBody->setPosX(float(getPosX()));
    mSpriteBody->setPosY(float(mPosY));
}

void Player::setAnimation() {
    // The walking status serves as the legs' animation number without a table, so those two sets
    // of constants must agree.
    mSpriteLegs->animate(mStatusWalking);
    const BodyAnimationTable& table = mExtraHit ? BODY_ANIMATION_EXTRA_HIT : BODY_ANIMATION;
    mSpriteBody->animate(table[mStatusFiring][mStatusWalking]);
}

void Player::render() {
    if (!mAlive) return;
    // Hidden while the remainder is 0 up to PLAYER_BLINK_LAST_HIDDEN. With a period of 10 and a
    // last hidden value of 4, timer values 14 to 10 would hide the player and 9 to 5 show it.
    if (mInvulnerable && mInvulnerableTimer % PLAYER_BLINK_PERIOD <= PLAYER_BLINK_LAST_HIDDEN) return;
    mSpriteLegs->render();
    mSpriteBody->render();
}

int Player::getPosX() { return int(mPosX); }
int Player::getPosY() { return mPosY; }
int Player::getWidth() { return mWidth; }
int Player::getHeight() { return mHeight; }

bool Player::canFire() { return mFireCooldown <= 0; }
void Player::setFireCooldown(int cooldown) { mFireCooldown = cooldown; }

// The firing pose lasts until an update finds the cooldown run out.
void Player::updateCooldown() {
    // A cooldown of 2 becomes 1, then 0, when canFire turns true; the third update drops the pose
    // unless a new cooldown was set in between.
    if (mFireCooldown > 0)
        --mFireCooldown;
    else
        setFiringStatus(PLAYER_STATUS_FIRING_NO);
}

int Player::getScore() { return mScore; }
void Player::setScore(int score) { mScore = score; }
void Player::addScore(int score) { mScore += score; }

bool Player::isAlive() { return mAlive; }
void Player::setAlive(bool alive) { mAlive = alive; }

float Player::getScoreMultiplier() { return mScoreMultiplier; }
void Player::setScoreMultiplier(float multiplier) { mScoreMultiplier = multiplier; }

// The bounds are tested before the step, so the multiplier can pass them by less than a step.
void Player::incScoreMultiplier() {
    if (mScoreMultiplier < PLAYER_SCORE_MULTIPLIER_MAX) mScoreMultiplier += PLAYER_SCORE_MULTIPLIER_STEP;
}

void Player::decScoreMultiplier() {
    if (mScoreMultiplier > PLAYER_SCORE_MULTIPLIER_MIN) mScoreMultiplier -= PLAYER_SCORE_MULTIPLIER_STEP;
}

bool Player::isInvulnerable() { return mInvulnerable; }
// Leaves the timer alone. As that counts down all the time, setting just the flag gives whatever
// is left of the current countdown.
void Player::setInvulnerable(bool invulnerable) { mInvulnerable = invulnerable; }
bool Player::getInvulnerableTimer() { return mInvulnerableTimer != 0; }
void Player::setInvulnerableTimer(Uint16 timer) { mInvulnerableTimer = timer; }

// Counts on every update; reaching 0 ends the invulnerability and reloads the timer.
void Player::updateInvulnerableTimer() {
    // The update that finds 0 ends it, not the one that reaches 0: a timer of 2 goes to 1, then 0,
    // and the flag falls on the third update.
    if (mInvulnerableTimer != 0) {
        --mInvulnerableTimer;
    } else {
        mInvulnerable = false;
        mInvulnerableTimer = PLAYER_INVULNERABLE_TIMER;
    }
}

bool Player::hasExtraHit() { return mExtraHit; }
void Player::giveExtraHit() { mExtraHit = true; }

// The reloaded timer gives the full invulnerable time wherever the countdown stood, and the next
// setAnimation returns to the plain body table.
void Player::removeExtraHit() {
    mExtraHit = false;
    mInvulnerable = true;
    mInvulnerableTimer = PLAYER_INVULNERABLE_TIMER;
}

// Points into the player itself, so it is valid as long as the player lives and its values change
// with each shiftColliders.
Circle* Player::getCollider() { return &mCollider; }

void Player::shiftColliders() {
    // Centre of the player in whole pixels: the half width is an integer division and the sum is
    // cut, so x 10.7 with width 33 gives 10.7 + 16 = 26.7, stored as 26.
    mCollider.x = Uint16(int(mPosX + mWidth / 2));
    mCollider.y = Uint16(mPosY + mHeight / 2);
}
