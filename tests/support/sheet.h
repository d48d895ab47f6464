// SPDX-License-Identifier: MIT
// Sprite sheets for the play-object tests: every pixel of a coordinate sheet tells its own place
// in the sheet, so a test can read back which cell of its sheet an object drew, and where.
#pragma once

#include "constants.h"
#include "gfx/ltexture.h"
#include "support/headless.h"

// The target starts cleared to transparent black; sheet pixels are opaque.
class SheetTest : public RendererTest {
protected:
    void SetUp() override;

    // Red is the column, green and blue the row (low and high byte).
    void loadCoordinateSheet(LTexture& texture, int width, int height);
    // Every pixel the colour key: the texture draws nothing.
    void loadTransparentSheet(LTexture& texture, int width, int height);

    // The sheet pixel drawn at (x, y) of the target, or (-1, -1) where nothing was drawn.
    SDL_Point drawnFrom(int x, int y);
    // True when the top-left pixel at (x, y) comes from the sheet cell at (cellX, cellY) and the
    // drawn square of the given size ends exactly at the cell's bottom-right corner.
    ::testing::AssertionResult drewCell(int x, int y, int cellX, int cellY, int width, int height);

private:
    void loadSheet(LTexture& texture, int width, int height, bool coordinates);
};
