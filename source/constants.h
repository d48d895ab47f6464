// SPDX-License-Identifier: MIT
// Every named constant of the game, and the Circle collider shared by the play objects.
// Each subsystem keeps its constants in its own section below.
#pragma once

#include <SDL2/SDL.h>

// ---- Screen and play field ------------------------------------------------------------------
const Uint32 SCREEN_WIDTH = 256;
const Uint32 SCREEN_HEIGHT = 192;
const Uint32 VIEW_WIDTH = 768;
const Uint32 VIEW_HEIGHT = 576;

const Uint8 BLOCK = 8;
const Uint8 HALF_BLOCK = 4;

const Uint32 PLAY_AREA_TOP = 0;
const Uint32 PLAY_AREA_BOTTOM = 160;
const Uint32 PLAY_AREA_LEFT = 0;
const Uint32 PLAY_AREA_RIGHT = 256;
const Uint32 PLAY_AREA_WIDTH = 256;
const Uint32 PLAY_AREA_HEIGHT = 160;
const Uint32 PLAY_AREA_CENTER_X = 128;
const Uint32 PLAY_AREA_CENTER_Y = 80;
const Uint32 PLAY_AREA_FIRST_QUARTER_Y = 40;
const Uint32 PLAY_AREA_THIRD_QUARTER_Y = 120;

const Uint32 SCREEN_CENTER_X = 128;
const Uint32 SCREEN_CENTER_Y = 96;
const Uint32 SCREEN_FIRST_QUARTER_X = 64;
const Uint32 SCREEN_THIRD_QUARTER_X = 192;
const Uint32 SCREEN_FIRST_QUARTER_Y = 48;
const Uint32 SCREEN_THIRD_QUARTER_Y = 144;

// The transparent colour of every image.
const Uint8 COLOR_KEY_R = 255;
const Uint8 COLOR_KEY_G = 0;
const Uint8 COLOR_KEY_B = 255;

// ---- Game states ----------------------------------------------------------------------------
const Uint8 GAME_STATE_TITLE = 0;
const Uint8 GAME_STATE_PLAYING = 1;
const Uint8 GAME_STATE_QUIT = 2;
const Uint8 GAME_STATE_GAME_OVER_SCREEN = 3;
const Uint8 GAME_STATE_INTRO = 4;
const Uint8 GAME_STATE_DEMO = 5;  // never current: the demo is PLAYING with demo mode on
const Uint8 GAME_STATE_INSTRUCTIONS = 6;
const Uint8 GAME_STATE_LOGO = 7;
const Uint8 GAME_STATE_INIT = 8;  // never current: names the media kept for the whole run

// ---- Input codes ----------------------------------------------------------------------------
const Uint8 NO_INPUT = 0;
const Uint8 INPUT_UP = 1;
const Uint8 INPUT_DOWN = 2;
const Uint8 INPUT_LEFT = 3;
const Uint8 INPUT_RIGHT = 4;
const Uint8 INPUT_ACCEPT = 5;
const Uint8 INPUT_CANCEL = 6;
const Uint8 INPUT_FIRE_UP = 7;
const Uint8 INPUT_FIRE_LEFT = 8;
const Uint8 INPUT_FIRE_RIGHT = 9;
const Uint8 INPUT_PAUSE = 10;

// ---- Event states of the scripted screens ---------------------------------------------------
const Uint8 EVENT_WAITING = 1;
const Uint8 EVENT_RUNNING = 2;
const Uint8 EVENT_COMPLETED = 3;

// ---- Resource catalogue ---------------------------------------------------------------------
const Uint8 BINFILE_SCORE = 0;
const Uint8 BINFILE_DEMO = 1;
const Uint8 BINFILE_CONFIG = 2;
const Uint8 TOTAL_BINFILE = 3;

const Uint8 MUSIC_INTRO = 0;
const Uint8 MUSIC_PLAYING = 1;
const Uint8 MUSIC_TITLE = 2;
const Uint8 TOTAL_MUSIC = 3;

const Uint8 SOUND_BALLON = 0;
const Uint8 SOUND_BULLET = 1;
const Uint8 SOUND_MENU_SELECT = 2;
const Uint8 SOUND_MENU_CANCEL = 3;
const Uint8 SOUND_MENU_MOVE = 4;
const Uint8 SOUND_TITLE = 5;
const Uint8 SOUND_PLAYER_COLLISION = 6;
const Uint8 SOUND_HISCORE = 7;
const Uint8 SOUND_ITEM_DROP = 8;
const Uint8 SOUND_ITEM_PICKUP = 9;
const Uint8 SOUND_COFFEE_OUT = 10;
const Uint8 SOUND_STAGE_CHANGE = 11;
const Uint8 SOUND_BUBBLE1 = 12;
const Uint8 SOUND_BUBBLE2 = 13;
const Uint8 SOUND_BUBBLE3 = 14;
const Uint8 SOUND_BUBBLE4 = 15;
const Uint8 TOTAL_SOUND = 16;

const Uint8 TEXTURE_BALLOON = 0;
const Uint8 TEXTURE_BULLET = 1;
const Uint8 TEXTURE_FONT_BLACK = 2;
const Uint8 TEXTURE_FONT_NOKIA = 3;
const Uint8 TEXTURE_FONT_WHITE = 4;
const Uint8 TEXTURE_GAME_BG = 5;
const Uint8 TEXTURE_GAME_TEXT = 6;
const Uint8 TEXTURE_INTRO = 7;
const Uint8 TEXTURE_ITEMS = 8;
const Uint8 TEXTURE_LOGO = 9;
const Uint8 TEXTURE_MENU = 10;
const Uint8 TEXTURE_PLAYER_BODY = 11;
const Uint8 TEXTURE_PLAYER_LEGS = 12;
const Uint8 TEXTURE_PLAYER_DEATH = 13;
const Uint8 TEXTURE_TITLE = 14;
const Uint8 TOTAL_TEXTURE = 15;

// The window's icon in the game folder; not in the file check, the game runs without it.
const char* const WINDOW_ICON_PATH = "media/icons/brewquake-64.png";

// ---- Saved data files -----------------------------------------------------------------------
const Uint8 TOTAL_SCORE_DATA = 3;
const Uint16 TOTAL_DEMO_DATA = 2000;
// Words of the score file image (score.bin).
const Uint8 SCORE_DATA_HISCORE = 0;
const Uint8 SCORE_DATA_CHECK = 1;

// ---- Game reset -----------------------------------------------------------------------------
// The reset's tables take pi as 3.14, not its exact value: play and the title motion depend on it.
const double TABLE_PI = 3.14;
const double HALF_TURN_DEGREES = 180.0;
const Uint16 SIN_TABLE_LENGTH = 360;    // mSin: one entry per degree
const Uint16 STAGE_PATH_LENGTH = 200;   // mStagePath: steps of the stage announcement's path
const double STAGE_PATH_AMPLITUDE = 32.0;
const double STAGE_PATH_OFFSET = 8.0;

// ---- Frame loop -----------------------------------------------------------------------------
const Uint8 TICKS_SPEED = 15;  // milliseconds of one logic tick

// Drawn frames per second where no display paces the presents (FramePacer).
const Uint64 FRAME_RATE_HZ = 60;

// A wait of real time (the death's pause) looks this often (ms) whether the system asked the game
// to close; the game is to end within a second of such a request from whatever it does.
const Uint32 CLOSE_REQUEST_CHECK_MS = 10;

// ---- Window and display settings ------------------------------------------------------------
// Display settings of config.bin: window scales run from WINDOW_SIZE_MIN to WINDOW_SIZE_MAX.
const Uint8 WINDOW_SIZE_MIN = 1;
const Uint8 WINDOW_SIZE_MAX = 4;
const Uint8 DEFAULT_WINDOW_SIZE = 3;  // VIEW_WIDTH x VIEW_HEIGHT
const Uint32 DEFAULT_FULLSCREEN_MODE = 0;  // windowed

// ---- Play objects ---------------------------------------------------------------------------
const Uint8 NO_KIND = 0;

const Uint8 BALLOON_1 = 1;  // smallest
const Uint8 BALLOON_2 = 2;
const Uint8 BALLOON_3 = 3;
const Uint8 BALLOON_4 = 4;  // largest

const Uint8 BULLET_UP = 1;
const Uint8 BULLET_LEFT = 2;
const Uint8 BULLET_RIGHT = 3;

const Uint8 ITEM_POINTS_1_DISK = 1;
const Uint8 ITEM_POINTS_2_DIDODO = 2;
const Uint8 ITEM_POINTS_3_ZAZIVI = 3;
const Uint8 ITEM_CLOCK = 4;
const Uint8 ITEM_TNT = 5;
const Uint8 ITEM_COFFEE = 6;

const Uint8 MAX_BALLOONS = 75;
const Uint8 MAX_BULLETS = 50;
const Uint8 MAX_ITEMS = 5;
const Uint8 MAX_SMART_SPRITES = 10;

// The collider of every play object.
struct Circle {
    Uint16 x;
    Uint16 y;
    Uint8 r;
};

// ---- Graphics primitives (sprites, text) ----------------------------------------------------
const Uint8 TEXT_FIXED = 0;
const Uint8 TEXT_VARIABLE = 1;

// Animated sprites: animations per sprite and frames per animation.
const Uint8 MAX_ANIMATIONS = 20;
const Uint8 MAX_ANIMATION_FRAMES = 20;

// Font sheets: codes TEXT_FIRST_CHAR (space, the top-left cell) to TEXT_LAST_CHAR in rows of
// TEXT_SHEET_COLUMNS cells; the glyph table covers codes 0 to TEXT_GLYPH_CODES - 1.
const Uint8 TEXT_FIRST_CHAR = ' ';
const Uint8 TEXT_LAST_CHAR = '{';
const Uint8 TEXT_SHEET_COLUMNS = 15;
const Uint8 TEXT_GLYPH_CODES = 255;
const char TEXT_LINE_BREAK = '*';  // only in the counted form of Text::write

// Images: only PNG files are decoded, and only up to this many pixels a side; the game's largest
// picture is one screen.
const Uint8 PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const int PNG_SIGNATURE_BYTES = 8;
const int IMAGE_MAX_SIDE = 4096;
// A PNG chunk: its data between a header (length and type) and a CRC.
const int PNG_CHUNK_HEADER_BYTES = 8;
const int PNG_CHUNK_OVERHEAD_BYTES = 12;
// Every image is decoded to four 8-bit components (RGBA), whatever its file holds.
const int IMAGE_BYTES_PER_PIXEL = 4;


// ---- Audio mixer ----------------------------------------------------------------------------
// The device the game opens at start-up: stereo, signed 16-bit, 48000 Hz.
const int VA_DEVICE_FREQ = 48000;
const SDL_AudioFormat VA_DEVICE_FORMAT = AUDIO_S16LSB;
const int VA_DEVICE_CHANNELS = 2;
const Uint16 VA_BUFFER_FRAMES = 1024;  // sample frames per callback, 21.3 ms at 48000 Hz
const int VA_MAX_CHANNELS = 5;         // sound effects heard at once
const int VA_ALL_CHANNELS = -1;        // channel number that selects all of them
const int VA_NO_CHANNEL = -2;          // what playing no sound returns; every channel operation ignores it
const int VA_SOUND_VOLUME = 64;        // of SDL_MIX_MAXVOLUME: sounds mix in at half level
// Music files the mixer accepts before it decodes anything: mono or stereo, a rate in this range
// (Hz) and at most this long, so that a pass counted in 16-bit values fits its 32-bit counters.
const int VA_MUSIC_MIN_RATE = 8000;
const int VA_MUSIC_MAX_RATE = 192000;
const int VA_MUSIC_MAX_SECONDS = 600;
// The music ring the playing track is decoded ahead into: 1.37 s at the device settings. A power of
// two, so that its 32-bit byte counters wrap around with it.
const Uint32 VA_MUSIC_RING_BYTES = 1u << 18;
// What starting a track decodes at once, and what the main loop's pump decodes at most per frame
// where SDL has no threads: 85 ms at 48000 Hz, five times what a frame at 60 Hz plays.
const int VA_MUSIC_CHUNK_FRAMES = 4096;
// File layouts the loaders walk before the decoders see a file.
const int OGG_PAGE_HEADER_BYTES = 27;      // up to and with the segment count
const int OGG_SEGMENT_MAX_BYTES = 255;     // a shorter segment ends its packet
const int VORBIS_HEADER_MARK_BYTES = 7;    // packet type and "vorbis"
const int VORBIS_MAX_FRAME_SAMPLES = 4096; // sample frames one decoded Vorbis frame gives at most
const int WAV_RIFF_HEADER_BYTES = 12;      // "RIFF", its length, "WAVE"
const int WAV_CHUNK_HEADER_BYTES = 8;      // name and length


// ---- Player ---------------------------------------------------------------------------------
const Uint8 PLAYER_STATUS_WALKING_LEFT = 0;
const Uint8 PLAYER_STATUS_WALKING_RIGHT = 1;
const Uint8 PLAYER_STATUS_WALKING_STOP = 2;

const Uint8 PLAYER_STATUS_FIRING_UP = 0;
const Uint8 PLAYER_STATUS_FIRING_LEFT = 1;
const Uint8 PLAYER_STATUS_FIRING_RIGHT = 2;
const Uint8 PLAYER_STATUS_FIRING_NO = 3;

// Animation indexes, which are also the rows of the legs and body sheets.
const Uint8 PLAYER_ANIMATION_LEGS_WALKING_LEFT = 0;
const Uint8 PLAYER_ANIMATION_LEGS_WALKING_RIGHT = 1;
const Uint8 PLAYER_ANIMATION_LEGS_WALKING_STOP = 2;
const Uint8 PLAYER_ANIMATION_LEGS_TOTAL = 3;

const Uint8 PLAYER_ANIMATION_BODY_WALKING_LEFT = 0;
const Uint8 PLAYER_ANIMATION_BODY_FIRING_LEFT = 1;
const Uint8 PLAYER_ANIMATION_BODY_WALKING_RIGHT = 2;
const Uint8 PLAYER_ANIMATION_BODY_FIRING_RIGHT = 3;
const Uint8 PLAYER_ANIMATION_BODY_WALKING_STOP = 4;
const Uint8 PLAYER_ANIMATION_BODY_FIRING_UP = 5;
const Uint8 PLAYER_ANIMATION_BODY_WALKING_LEFT_EXTRA_HIT = 6;
const Uint8 PLAYER_ANIMATION_BODY_FIRING_LEFT_EXTRA_HIT = 7;
const Uint8 PLAYER_ANIMATION_BODY_WALKING_RIGHT_EXTRA_HIT = 8;
const Uint8 PLAYER_ANIMATION_BODY_FIRING_RIGHT_EXTRA_HIT = 9;
const Uint8 PLAYER_ANIMATION_BODY_WALKING_STOP_EXTRA_HIT = 10;
const Uint8 PLAYER_ANIMATION_BODY_FIRING_UP_EXTRA_HIT = 11;
const Uint8 PLAYER_ANIMATION_BODY_TOTAL = 12;

// Every player animation has this many frames; the standing ones run at the slow speed
// (updates per frame).
const Uint8 PLAYER_ANIMATION_FRAMES = 4;
const Uint8 PLAYER_ANIMATION_SPEED = 5;
const Uint8 PLAYER_ANIMATION_SPEED_STOP = 10;

const Uint8 PLAYER_WIDTH = 24;
const Uint8 PLAYER_HEIGHT = 24;
const Uint8 PLAYER_COLLIDER_RADIUS = 7;
const float PLAYER_BASE_SPEED = 1.5f;  // pixels per update

// Updates between two shots; set at every game reset and after every shot.
const int PLAYER_FIRE_COOLDOWN = 10;

// The multiplier of balloon points moves by one step per hit or miss, in single precision.
const float PLAYER_SCORE_MULTIPLIER_MIN = 1.0f;
const float PLAYER_SCORE_MULTIPLIER_MAX = 5.0f;
const float PLAYER_SCORE_MULTIPLIER_STEP = 0.1f;

// Updates of invulnerability after the extra hit is lost.
const Uint16 PLAYER_INVULNERABLE_TIMER = 200;
// While invulnerable the player is hidden when the timer modulo the period is at most the last
// hidden value: hidden for 5 updates, shown for 5.
const Uint16 PLAYER_BLINK_PERIOD = 10;
const Uint16 PLAYER_BLINK_LAST_HIDDEN = 4;


// ---- Balloons, bullets and items ------------------------------------------------------------
// The two sideways drifts balloons are given, pixels per update.
const float BALLON_VELX_POSITIVE = 0.7f;
const float BALLON_VELX_NEGATIVE = -0.7f;

const Uint8 BALLOON_MOVING_ANIMATION = 0;
const Uint8 BALLOON_POP_ANIMATION = 1;
const Uint8 BALLOON_BORN_ANIMATION = 2;

// Frames and speeds (updates per frame) of the three balloon animations, the same for every kind.
const Uint8 BALLOON_MOVING_FRAMES = 10;
const Uint8 BALLOON_MOVING_SPEED = 10;
const Uint8 BALLOON_POP_FRAMES = 12;
const Uint8 BALLOON_POP_SPEED = 5;
const Uint8 BALLOON_BORN_FRAMES = 10;
const Uint8 BALLOON_BORN_SPEED = 20;

// Frame f of every balloon animation lies this many rows below frame 0 in the sheet.
const Uint16 BALLOON_SHEET_ROW_STEP = 37;

// Falling speed cap, compared with the truncated vertical speed.
const int BALLOON_MAX_VELY = 3;

// One row per kind, BALLOON_1 to BALLOON_4 (index kind - 1). The size is both width and height;
// gravity and bounce speed are pixels per update (the bounce goes up); the four sheet numbers are
// the columns of the moving, born and pop frames and the row of frame 0.
struct BalloonKind {
    Uint8 size;
    float gravity;
    float bounceVelY;
    Uint16 score;
    Uint8 menace;
    Uint16 movingX;
    Uint16 bornX;
    Uint16 popX;
    Uint16 firstRow;
};
const BalloonKind BALLOON_KINDS[BALLOON_4] = {
    {8, 0.09f, 3.0f, 50, 1, 50, 108, 166, 21},
    {13, 0.1f, 4.0f, 100, 2, 37, 95, 153, 21},
    {21, 0.1f, 4.5f, 200, 4, 37, 95, 153, 0},
    {37, 0.1f, 5.0f, 400, 8, 0, 58, 116, 0},
};

// A popped balloon shows its pop animation and is erased after this many more updates; it stays
// stopped meanwhile.
const Uint16 BALLOON_POP_TIME_TO_LIVE = 120;
const Uint16 BALLOON_POP_STOPPED_TIMER = 2000;

// The creation phase: one pixel down (and one drift step) every period, blinking with the slow
// period above the threshold and with the fast one for the rest.
const Uint16 BALLOON_CREATION_SINK_PERIOD = 10;
const Uint16 BALLOON_CREATION_FAST_BLINK_FROM = 100;
const Uint16 BALLOON_CREATION_SLOW_BLINK = 10;
const Uint16 BALLOON_CREATION_FAST_BLINK = 5;

// Results of Bullet::move.
const Uint8 MSG_OK = 0;
const Uint8 MSG_BULLET_OUT = 1;

const Uint8 BULLET_WIDTH = 10;
const Uint8 BULLET_HEIGHT = 10;
const int BULLET_VELX = 2;   // sideways step of a diagonal shot, pixels per update
const int BULLET_VELY = -3;  // every shot climbs this much per update

const Uint8 ITEM_WIDTH = 16;
const Uint8 ITEM_HEIGHT = 16;
const Uint8 ITEM_COLLIDER_RADIUS = 8;
const Uint16 ITEM_TIME_TO_LIVE = 600;  // updates
// In its last updates an item blinks: shown only when the time left modulo the period is above
// the last hidden value (hidden for 11 of every 20 updates).
const Uint16 ITEM_BLINK_FROM = 200;
const Uint16 ITEM_BLINK_PERIOD = 20;
const Uint16 ITEM_BLINK_LAST_HIDDEN = 10;
// An item is thrown up at this speed and falls back under this gravity (pixels per update); its
// sideways speed is one of ITEM_VELX_CHOICES steps of ITEM_VELX_STEP from ITEM_VELX_MIN.
const float ITEM_THROW_VELY = -4.0f;
const float ITEM_GRAVITY = 0.2f;
const int ITEM_VELX_CHOICES = 5;
const float ITEM_VELX_STEP = 0.5f;
const float ITEM_VELX_MIN = -1.0f;
// Items turn between two frames; class c has its cells in column 16 (c - 1), rows 0 and 16.
// Every item first gets the cells of column 0, rows 48 and 64, which its class then replaces.
const Uint8 ITEM_ANIMATION_FRAMES = 2;
const Uint8 ITEM_ANIMATION_SPEED = 10;
const int ITEM_DEFAULT_FRAME_Y = 48;
const Uint8 ITEM_LAST_CLASS = ITEM_COFFEE;


// ---- Game rules -----------------------------------------------------------------------------
const Uint16 TIME_STOPPED_TIMER = 300;       // ticks of the time stop
const Uint8 REMAINING_EXPLOSIONS = 3;        // explosions after the one at a TNT pick-up
const Uint8 REMAINING_EXPLOSIONS_TIMER = 50; // ticks between two explosions, less one
const Uint8 STAGE_COUNTER = 200;             // ticks of the stage announcement
const Uint32 STAGE_SCORE_STEP = 10000;       // points of one stage and one menace step
const Uint16 DEATH_COUNTER = 350;            // ticks of the death sequence
const Uint32 DEFAULT_HISCORE = 10000;        // high score when the file holds none
const Uint32 SCORE_CHECK_MODULUS = 9973;     // check word of score.bin: high score modulo this

const Sint32 SCORE_WORD_X = 44;
const Sint32 SCORE_WORD_Y = 170;
const Sint32 SCORE_NUMBER_X = 40;
const Sint32 SCORE_NUMBER_Y = 178;
const Sint32 MULTIPLIER_WORD_X = 112;
const Sint32 MULTIPLIER_WORD_Y = 170;
const Sint32 MULTIPLIER_NUMBER_X = 116;
const Sint32 MULTIPLIER_NUMBER_Y = 178;
const Sint32 HISCORE_WORD_X = 160;
const Sint32 HISCORE_WORD_Y = 170;
const Sint32 HISCORE_NUMBER_X = 168;
const Sint32 HISCORE_NUMBER_Y = 178;

const Sint16 JOYSTICK_DEAD_ZONE = 8000;

// The first controller: stick axes and the buttons of the fixed bindings. Button 1 both accepts
// (menus, leaving the demo) and fires to the right (play). The numbers are those of SDL's game
// controller layout, so a mapped pad is read button for button: A cancels, B accepts and fires
// right, X fires left, Y fires up, Start pauses, the D-pad walks and moves in menus.
const int JOYSTICK_AXIS_X = 0;
const int JOYSTICK_AXIS_Y = 1;
const int JOYSTICK_BUTTON_CANCEL = 0;
const int JOYSTICK_BUTTON_ACCEPT = 1;
const int JOYSTICK_BUTTON_FIRE_RIGHT = 1;
const int JOYSTICK_BUTTON_FIRE_LEFT = 2;
const int JOYSTICK_BUTTON_FIRE_UP = 3;
const int JOYSTICK_BUTTON_PAUSE = 6;
const int JOYSTICK_BUTTON_UP = 11;
const int JOYSTICK_BUTTON_DOWN = 12;
const int JOYSTICK_BUTTON_LEFT = 13;
const int JOYSTICK_BUTTON_RIGHT = 14;
static_assert(JOYSTICK_AXIS_X == SDL_CONTROLLER_AXIS_LEFTX && JOYSTICK_AXIS_Y == SDL_CONTROLLER_AXIS_LEFTY,
              "the stick is the mapped pad's left stick");
static_assert(JOYSTICK_BUTTON_CANCEL == SDL_CONTROLLER_BUTTON_A && JOYSTICK_BUTTON_ACCEPT == SDL_CONTROLLER_BUTTON_B &&
                  JOYSTICK_BUTTON_FIRE_LEFT == SDL_CONTROLLER_BUTTON_X &&
                  JOYSTICK_BUTTON_FIRE_UP == SDL_CONTROLLER_BUTTON_Y &&
                  JOYSTICK_BUTTON_PAUSE == SDL_CONTROLLER_BUTTON_START &&
                  JOYSTICK_BUTTON_UP == SDL_CONTROLLER_BUTTON_DPAD_UP &&
                  JOYSTICK_BUTTON_DOWN == SDL_CONTROLLER_BUTTON_DPAD_DOWN &&
                  JOYSTICK_BUTTON_LEFT == SDL_CONTROLLER_BUTTON_DPAD_LEFT &&
                  JOYSTICK_BUTTON_RIGHT == SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
              "the buttons are the mapped pad's by number");

// Shots leave from the player's centre row, this many pixels left of its centre column.
const int BULLET_ORIGIN_OFFSET_X = 4;

// Children of a split balloon start upwards at this speed (pixels per tick).
const float BALLOON_SPLIT_VELY = -2.5f;

// The menace threshold is BASE + STEP per STAGE_SCORE_STEP points, in 8 bits. A new large balloon
// starts above the field, centred on the player, and drifts right when the player's centre is at
// or left of the last left column.
const Uint8 MENACE_THRESHOLD_BASE = 7;
const Uint8 MENACE_THRESHOLD_STEP = 4;
const int NEW_BALLOON_Y = -29;
const Uint16 NEW_BALLOON_CREATION_COUNTER = 400;  // ticks of its creation phase
const int NEW_BALLOON_LAST_LEFT_COLUMN = 127;

// Item drops: luck is rand() % ITEM_DROP_LUCK_RANGE, then the class is rand() % ITEM_DROP_CHOICES.
const int ITEM_DROP_LUCK_RANGE = 99;
const int ITEM_DROP_CHOICES = 6;

// Points of the three point items, added without the multiplier.
const int ITEM_POINTS_1_SCORE = 1000;
const int ITEM_POINTS_2_SCORE = 2500;
const int ITEM_POINTS_3_SCORE = 5000;

// A points pop-up rises this many pixels, then stays for the timer (ticks) before switching off.
const int POINTS_SPRITE_RISE = 15;
const Uint16 POINTS_SPRITE_TIMER = 100;

// The lost coffee cup and the dead player's body are thrown up and fall out below the screen.
const int THROWN_COFFEE_SIZE = 16;
const SDL_Rect THROWN_COFFEE_CLIP = {80, 16, 16, 16};  // second picture of the coffee item
const int THROWN_VELX_CHOICES = 5;                     // sideways speed: rand() % choices steps
const float THROWN_VELX_STEP = 0.5f;
const float THROWN_VELX_MIN = -1.0f;
const float THROWN_VELY = -4.0f;                 // pixels per tick, upwards
const float THROWN_GRAVITY = 0.2f;               // pixels per tick per tick
const float THROWN_COFFEE_DEST_TICKS = 50.0f;    // the cup aims this many ticks of drift away
const int THROWN_DEST_Y = 193;                   // one row below the screen
const Uint16 THROWN_ENABLED_TIMER = 1;           // ticks a thrown sprite waits on arrival
const int DEATH_BODY_SIZE = 24;
const float THROWN_PLAYER_VELX = 2.0f;
const float THROWN_PLAYER_VELY = -5.0f;
const Uint16 DEATH_BODY_FRAME_TICKS = 5;  // the body flips between its two pictures this often

// The death: balloons halt for a few ticks, the screen shakes, then the game stands still.
const Uint16 DEATH_BALLOON_STOP = 10;  // ticks
const Uint32 DEATH_PAUSE_MS = 500;
// Death counter values at which a bubble sound plays.
const Uint16 DEATH_BUBBLE_TICKS[] = {250, 200, 180, 120, 60};
const int DEATH_BUBBLE_SOUNDS = 4;

// Closing blinds at the end of the death: from this counter value on, twelve bands of 16 rows
// close from their top edge, each 3 rows behind the one above, growing one row per 3 ticks.
const Uint16 DEATH_FADE_FROM = 149;
const int DEATH_FADE_BANDS = 12;
const int DEATH_FADE_BAND_HEIGHT = 16;
const int DEATH_FADE_STEP = 3;
const Uint8 DEATH_FADE_R = 39;
const Uint8 DEATH_FADE_G = 39;
const Uint8 DEATH_FADE_B = 54;


// Score board numbers are left-padded with zeros to this many digits; the multiplier shows its
// first few characters (cut, not rounded).
const size_t SCORE_TEXT_DIGITS = 6;
const Uint8 MULTIPLIER_TEXT_LENGTH = 3;

// The play background: the left backdrop fades out by one alpha step per this many points.
const Uint32 BACKGROUND_FADE_SCORE_STEP = 392;
const SDL_Rect BACKDROP_BACK_CLIP = {256, 192, 256, 192};
const SDL_Rect BACKDROP_FRONT_CLIP = {0, 192, 256, 192};
const int BACKDROP_NOT_DRAWN = -1;  // mBackdropAlpha: no alpha, the cached backdrop is stale
// The ground strip has two pictures one above the other, switching every few ticks.
const int GROUND_STRIP_CLIP_X = 256;
const int GROUND_STRIP_CLIP_Y = 85;
const int GROUND_STRIP_HEIGHT = 6;
const Uint32 GROUND_STRIP_FRAME_TICKS = 20;

// Messages over the field are written at this row; their shadow falls one pixel right and down.
const int MESSAGE_Y = 40;
const int MESSAGE_SHADOW_OFFSET = 1;
// The time-stop message is steady above this many ticks left, then shows only when the last digit
// of the timer is above the last hidden one.
const Uint16 TIME_STOP_MESSAGE_STEADY = 100;
const Uint16 TIME_STOP_MESSAGE_PERIOD = 10;
const Uint16 TIME_STOP_MESSAGE_LAST_HIDDEN = 4;
const Uint16 TIME_STOP_MESSAGE_UNIT = 10;  // the message counts the time left in tens of ticks
// "D E M O" is hidden for the first half of every period of the demo counter.
const Uint16 DEMO_MESSAGE_PERIOD = 30;
const Uint16 DEMO_MESSAGE_LAST_HIDDEN = 14;

// The demo has a score board of its own in the play background (TEXTURE_GAME_BG): one wide panel,
// drawn over the score-board rows, with the credits inside it one clear line each.
const int DEMO_PLATE_SHEET_X = 256;
const int DEMO_PLATE_SHEET_Y = 100;
const int DEMO_PLATE_Y = PLAY_AREA_BOTTOM;
const int DEMO_PLATE_HEIGHT = 32;
const int DEMO_PANEL_LEFT = 34;    // the panel's frame, screen columns and rows, inclusive
const int DEMO_PANEL_RIGHT = 237;
const int DEMO_PANEL_TOP = 164;
const int DEMO_PANEL_BOTTOM = 189;
const int DEMO_CREDITS_FIRST_Y = 167;
const int DEMO_CREDITS_SECOND_Y = 179;

// Debug overlay: each balloon's slot index is written above it; the text lines are 8 rows apart.
const int DEBUG_BALLOON_INDEX_OFFSET_X = 4;
const int DEBUG_BALLOON_INDEX_OFFSET_Y = 8;
const int DEBUG_LINE_HEIGHT = 8;

// The screen shake when the player dies: one horizontal offset per frame, 50 ms each.
const int SCREEN_SHAKE_OFFSETS[] = {-1, 1, -1, 1, -1, 1, -1, 0};
const Uint32 SCREEN_SHAKE_FRAME_MS = 50;


// ---- Screens and menus ----------------------------------------------------------------------
const Uint8 INTRO_TOTAL_BITMAPS = 6;
const Uint8 INTRO_TOTAL_TEXTS = 9;
const Uint8 INTRO_TOTAL_EVENTS = 15;
const Uint8 TITLE_TOTAL_EVENTS = 2;
const Uint16 TITLE_TIMER = 800;           // idle frames before the title hands over
const Uint16 INSTRUCTIONS_COUNTER = 600;  // frames the instructions page stays

// Menus
const Uint32 MENU_BACKGROUND_TRANSPARENT = 0;  // no box behind the items
const Uint32 MENU_BACKGROUND_SOLID = 1;        // a filled box behind the items
const Uint8 MENU_MAX_ITEMS = 10;
const Uint8 MENU_NO_SELECTION = 255;   // getItemSelected() while nothing is chosen
const Uint8 MENU_VERTICAL_PADDING = 1; // pixels above and below each caption
const Uint8 MENU_SELECTOR_JUMPS = 4;   // steps of one slide of the selector bar

// The colour behind every screen: the title, the fades, the game-over screen.
const Uint8 TITLE_COLOR_R = 39;
const Uint8 TITLE_COLOR_G = 39;
const Uint8 TITLE_COLOR_B = 54;

// Fades (renderFade's argument)
const Uint8 FADE_TO_COLOR = 0;
const Uint8 FADE_CLOSING_BARS = 1;    // the one the screens use
const Uint8 FADE_RANDOM_SQUARES = 2;
const Uint8 FADE_COLOR_ALPHA_STEP = 4;  // alpha added per frame of the fade to colour
const Uint8 FADE_BARS_ALPHA = 64;       // each layer covers a quarter of what shows through
const Uint8 FADE_BARS_STEP = 4;         // pixels the bands grow per frame
const Uint8 FADE_BARS_LAST = 92;        // height of the last pair of bands
const Uint8 FADE_BARS_LAYERS = 32;      // whole-screen layers after the bands
const Uint8 FADE_SQUARES = 50;
const Uint8 FADE_SQUARE_SIZE = 32;
const Uint8 FADE_SQUARE_ALPHA = 64;
const Uint32 FADE_SQUARE_DELAY = 100;   // milliseconds each square stays alone

// Logo (logic ticks)
const Uint16 LOGO_FADE_START = 200;  // the logo stands alone until here, then fades out
const Uint16 LOGO_DURATION = 500;    // the intro starts on the tick after this one

// Intro event slots
const Uint8 BITMAP0 = 0;
const Uint8 BITMAP1 = 1;
const Uint8 BITMAP2 = 2;
const Uint8 BITMAP3 = 3;
const Uint8 BITMAP4 = 4;
const Uint8 BITMAP5 = 5;
const Uint8 TEXT0 = 6;
const Uint8 TEXT1 = 7;
const Uint8 TEXT2 = 8;
const Uint8 TEXT3 = 9;
const Uint8 TEXT4 = 10;
const Uint8 TEXT5 = 11;
const Uint8 TEXT6 = 12;
const Uint8 TEXT7 = 13;
const Uint8 TEXT8 = 14;

// Title screen
const Uint32 TITLE_SURFACE_WIDTH = 512;   // the tiled title background, twice the screen
const Uint32 TITLE_SURFACE_HEIGHT = 384;
const Uint8 TITLE_TILE_SIZE = 64;  // the title background's tile, also the diagonal scroll's wrap
const Uint8 TITLE_SURFACE_COLOR_R = 67;  // shows between the tiles of the title background
const Uint8 TITLE_SURFACE_COLOR_G = 67;
const Uint8 TITLE_SURFACE_COLOR_B = 79;

const Uint8 TITLE_SECTION_WORDS = 0;   // the words fall
const Uint8 TITLE_SECTION_CRASH = 1;   // flash and shake
const Uint8 TITLE_SECTION_MENU = 2;    // menu and idle time
const Uint8 TITLE_SHAKE_FRAMES = 33;
const Uint8 TITLE_SHAKE_HOLD = 3;      // frames the words stay on each side
const Uint8 TITLE_BLINK_PERIOD = 50;   // frames of one blink of "PRESS ANY KEY!"
const Uint8 TITLE_BLINK_HIDDEN = 15;   // of them hidden
const Uint8 TITLE_BACKGROUND_DIAGONAL = 0;
const Uint8 TITLE_BACKGROUND_CIRCULAR = 1;
// Half the travel of the background window over the title surface.
const int TITLE_WINDOW_RANGE_X = (TITLE_SURFACE_WIDTH - SCREEN_WIDTH) / 2;
const int TITLE_WINDOW_RANGE_Y = (TITLE_SURFACE_HEIGHT - SCREEN_HEIGHT) / 2;
const int TITLE_PRESS_KEY_Y = 128;
const int TITLE_NOTICE_Y = 183;        // the notice's top row, one pixel above the bottom line

// Instructions screen (drawn frames)
const Uint16 INSTRUCTIONS_PAGE_TOP = 308;  // counter value at which the rising page reaches the top
const Uint8 INSTRUCTIONS_BLINK_FRAMES = 36;  // frames each item picture shows one of its two frames
const Uint8 INSTRUCTIONS_BLINK_LAG = 3;      // frames each picture lags the one above it
const Uint8 INSTRUCTIONS_PICTURES = 6;
const Uint8 INSTRUCTIONS_PICTURE_SIZE = 16;
const int INSTRUCTIONS_PICTURE_X = 60;
const int INSTRUCTIONS_PICTURE_Y = 88;

// Game-over screen
const int GAME_OVER_TEXT_Y = 72;
const int GAME_OVER_RETRY_Y = 96;
