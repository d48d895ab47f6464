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

// ---- Saved data files -----------------------------------------------------------------------
const Uint8 TOTAL_SCORE_DATA = 3;
const Uint16 TOTAL_DEMO_DATA = 2000;

// ---- Frame loop -----------------------------------------------------------------------------
const Uint8 TICKS_SPEED = 15;  // milliseconds of one logic tick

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


// ---- Audio mixer ----------------------------------------------------------------------------
// The device the game opens at start-up: stereo, signed 16-bit, 48000 Hz.
const int VA_DEVICE_FREQ = 48000;
const SDL_AudioFormat VA_DEVICE_FORMAT = AUDIO_S16LSB;
const int VA_DEVICE_CHANNELS = 2;
const Uint16 VA_BUFFER_FRAMES = 1024;  // sample frames per callback, 21.3 ms at 48000 Hz
const int VA_MAX_CHANNELS = 5;         // sound effects heard at once
const int VA_ALL_CHANNELS = -1;        // channel number that selects all of them
const int VA_SOUND_VOLUME = 64;        // of SDL_MIX_MAXVOLUME: sounds mix in at half level
// Music files the mixer accepts before it decodes them: mono or stereo, a rate in this range (Hz) and
// at most this long. A track is held decoded in memory, 10 minutes of stereo are 110 MB.
const int VA_MUSIC_MIN_RATE = 8000;
const int VA_MUSIC_MAX_RATE = 192000;
const int VA_MUSIC_MAX_SECONDS = 600;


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


