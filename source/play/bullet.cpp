// SPDX-License-Identifier: MIT
// Bullet: flight and leaving the field.
#include "play/bullet.h"

Bullet::Bullet() {
    mSprite = new Sprite();
    init(0, 0, NO_KIND, nullptr, nullptr);
}

Bullet::~Bullet() {
    init(0, 0, NO_KIND, nullptr, nullptr);
    delete mSprite;
}

void Bullet::init(int x, int y, int kind, LTexture* texture, SDL_Renderer* renderer) {
    mPosX = x;
    mPosY = y;
    mWidth = BULLET_WIDTH;
    mHeight = BULLET_HEIGHT;
    mVelY = BULLET_VELY;
    mKind = kind;

    mSprite->setTexture(texture);
    mSprite->setRenderer(renderer);
    mSprite->setWidth(mWidth);
    mSprite->setHeight(mHeight);
    mSprite->setPosX(mPosX);
    mSprite->setPosY(mPosY);

    // The pictures of the three kinds lie side by side in row 0 of the sheet.
    switch (kind) {
        case BULLET_UP:
            mVelX = 0;
            break;
        case BULLET_LEFT:
            mVelX = -BULLET_VELX;
            break;
        case BULLET_RIGHT:
            mVelX = BULLET_VELX;
            break;
        default:
            break;
    }
    if (kind == BULLET_UP || kind == BULLET_LEFT || kind == BULLET_RIGHT)
        mSprite->setSpriteClip((kind - BULLET_UP) * BULLET_WIDTH, 0, BULLET_WIDTH, BULLET_HEIGHT);

    mCollider.r = mWidth / 2;
    shiftColliders();
}

// Reports leaving the field once, even when a bullet leaves through a wall and the top together.
Uint8 Bullet::move() {
    Uint8 msg = MSG_OK;

    mPosX += mVelX;
    if (mPosX < int(PLAY_AREA_LEFT) || mPosX + mWidth > int(PLAY_AREA_RIGHT)) {
        mKind = NO_KIND;
        msg = MSG_BULLET_OUT;
    }

    mPosY += mVelY;
    if (mPosY < int(PLAY_AREA_TOP) || mPosY + mHeight > int(PLAY_AREA_BOTTOM)) {
        mKind = NO_KIND;
        msg = MSG_BULLET_OUT;
    }

    mSprite->setPosX(mPosX);
    mSprite->setPosY(mPosY);
    shiftColliders();
    return msg;
}

void Bullet::render() { mSprite->render(); }

void Bullet::erase() { init(0, 0, NO_KIND, nullptr, nullptr); }

bool Bullet::isActive() { return mKind != NO_KIND; }

int Bullet::getPosX() { return mPosX; }
int Bullet::getPosY() { return mPosY; }
void Bullet::setPosX(int x) { mPosX = x; }
void Bullet::setPosY(int y) { mPosY = y; }
int Bullet::getVelY() { return mVelY; }
int Bullet::getKind() { return mKind; }
Circle* Bullet::getCollider() { return &mCollider; }

// A bullet just out of the field wraps its centre in 16 bits; it is free by then and not tested.
void Bullet::shiftColliders() {
    mCollider.x = Uint16(mPosX + mCollider.r);
    mCollider.y = Uint16(mPosY + mCollider.r);
}
