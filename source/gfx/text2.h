// SPDX-License-Identifier: MIT
// Text2: one caption that types itself at a set pace, stays fully shown for a number of updates,
// then switches itself off (id -1) or reports EVENT_COMPLETED into its owner's event array.
// The intro's story lines.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "gfx/text.h"

class Text2 {
public:
    Text2();
    ~Text2();

    // Sets up the writer; the caption is empty and the text disabled.
    void init(LTexture* texture, SDL_Renderer* renderer, Uint8 type, Uint8 size);

    void setPosX(int x);
    void setPosY(int y);
    void setKerning(int kerning);

    // Keeps the revealed count.
    void setCaption(std::string text);
    // Updates per revealed character; also restarts the wait for the next one.
    void setWrittingSpeed(Uint16 speed);

    void setEnabled(bool enabled);
    bool IsEnabled();
    void setEnabledTimer(Uint16 time);
    Uint16 getEnabledTimer();

    void setId(int id);
    void setIntroEvents(Uint8* events);

    // One logic tick.
    void update();
    // The revealed part of the caption; nothing when disabled.
    void render();

    // Centres the whole caption on x, so a line stays put while it is being typed.
    void center(int x);

private:
    Text mText;
    int mPosX;
    int mPosY;
    int mKerning;
    std::string mCaption;  // '*' breaks the line
    Uint16 mSpeed;           // updates per revealed character
    Uint16 mWritingCounter;  // updates left until the next character
    Uint16 mIndex;           // characters revealed
    Uint16 mLength;
    bool mCompleted;
    bool mEnabled;
    Uint16 mEnabledTimer;    // updates still to wait, fully shown
    int mId;                 // slot in mIntroEvents; -1 for none
    Uint8* mIntroEvents;     // not owned
};
