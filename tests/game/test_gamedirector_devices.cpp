// SPDX-License-Identifier: MIT
// The devices around play, through the events SDL really sends: pads plugged in and pulled out
// (SDL's virtual joysticks, mapped and unmapped), the window losing focus, the audio device going
// away, and a start-up without any display.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"
#include "play/player.h"
#include "support/director.h"
#include "support/fastclock.h"
#ifndef _WIN32
#include "support/gamerun.h"
#endif
#include "support/headless.h"
#include "support/play.h"
#include "support/scopedenv.h"

namespace fs = std::filesystem;

namespace {

// A pad on SDL's virtual joystick driver, with its own numbering: ten buttons, the D-pad as a
// hat, one stick. Plugged in on construction, pulled out by pull() or at the end of the test.
class VirtualPad {
public:
    explicit VirtualPad(Uint16 product, const char* name = "Brewquake Test Pad") {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = 2;
        desc.nbuttons = 10;
        desc.nhats = 1;
        desc.vendor_id = 0x1209;
        desc.product_id = product;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        if (index < 0) return;
        mInstance = SDL_JoystickGetDeviceInstanceID(index);
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof(guid));
        mGuid = guid;
    }
    ~VirtualPad() { pull(); }

    void pull() {
        for (int i = 0; i < SDL_NumJoysticks(); i++) {
            if (SDL_JoystickGetDeviceInstanceID(i) == mInstance) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        mInstance = -1;
    }

    // The game's layout on this pad's own numbers: A is its button 1, B 2, X 0, Y 3, Start 9,
    // the D-pad its hat. Its button 6, where the game's pause sits on a raw device, is unmapped.
    // A mappings file only takes lines that name their platform.
    std::string mapping() const {
        return mGuid +
               ",Brewquake Test Pad,a:b1,b:b2,x:b0,y:b3,start:b9,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
               "leftx:a0,lefty:a1,platform:Linux,";
    }

    SDL_JoystickID instance() const { return mInstance; }

private:
    SDL_JoystickID mInstance = -1;
    std::string mGuid;
};

// Sets the pad's controls through the handle the game opened, and lets SDL take them in.
void setButton(SDL_Joystick* pad, int button, bool down) {
    SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
    SDL_JoystickUpdate();
}
void setHat(SDL_Joystick* pad, Uint8 value) {
    SDL_JoystickSetVirtualHat(pad, 0, value);
    SDL_JoystickUpdate();
}

void pushWindowEvent(Uint8 what) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

const Uint8 EVERY_INPUT[] = {INPUT_UP,     INPUT_DOWN,    INPUT_LEFT,  INPUT_RIGHT,     INPUT_ACCEPT,
                             INPUT_CANCEL, INPUT_FIRE_UP, INPUT_PAUSE, INPUT_FIRE_LEFT, INPUT_FIRE_RIGHT};

// The inputs the controller asks for at this moment.
std::vector<Uint8> inputsAsked(GameDirector& game) {
    std::vector<Uint8> asked;
    for (Uint8 input : EVERY_INPUT)
        if (game.checkGameController(input)) asked.push_back(input);
    return asked;
}

// Play with the devices handled through the game's own event reading.
class DeviceTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The test's window never has the focus; SDL would drop the pads' input without this.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        game().pollEvents();  // what start-up left queued
    }
    void TearDown() override {
        if (director) game().closeController();
        PlayTest::TearDown();
    }

    void livePlay() {
        game().setGameStatus(GAME_STATE_PLAYING);
        game().mDemo.enabled = false;
        game().mPlayFieldDrawOnly = false;
        game().mGamePaused = false;
    }
};

// ---- Game controllers -----------------------------------------------------------------------

TEST_F(DeviceTest, MappedPadPluggedInIsReadByTheGamesLayout) {
    VirtualPad pad(0x0001);
    ASSERT_EQ(SDL_GameControllerAddMapping(pad.mapping().c_str()), 1) << SDL_GetError();
    std::string out = captureStdout([&] { game().pollEvents(); });
    ASSERT_TRUE(game().mGameControllerFound) << out;
    ASSERT_NE(game().mGamePad, nullptr);
    EXPECT_NE(out.find("Game controller: Brewquake Test Pad"), std::string::npos) << out;

    struct Case {
        const char* control;
        int button;  // the pad's own number, or -1 for the hat
        Uint8 hat;
        std::vector<Uint8> inputs;
    } cases[] = {
        {"A", 1, 0, {INPUT_CANCEL}},
        {"B", 2, 0, {INPUT_ACCEPT, INPUT_FIRE_RIGHT}},
        {"X", 0, 0, {INPUT_FIRE_LEFT}},
        {"Y", 3, 0, {INPUT_FIRE_UP}},
        {"Start", 9, 0, {INPUT_PAUSE}},
        {"unmapped button 6", 6, 0, {}},
        {"D-pad up", -1, SDL_HAT_UP, {INPUT_UP}},
        {"D-pad down", -1, SDL_HAT_DOWN, {INPUT_DOWN}},
        {"D-pad left", -1, SDL_HAT_LEFT, {INPUT_LEFT}},
        {"D-pad right", -1, SDL_HAT_RIGHT, {INPUT_RIGHT}},
    };
    for (const Case& c : cases) {
        if (c.button >= 0)
            setButton(game().mGameController, c.button, true);
        else
            setHat(game().mGameController, c.hat);
        EXPECT_EQ(inputsAsked(game()), c.inputs) << c.control;
        EXPECT_EQ(game().checkGameController(NO_INPUT), c.inputs.empty()) << c.control;
        if (c.button >= 0)
            setButton(game().mGameController, c.button, false);
        else
            setHat(game().mGameController, SDL_HAT_CENTERED);
    }

    // Start pauses live play on its release, as Escape does.
    livePlay();
    setButton(game().mGameController, 9, true);
    tick();
    setButton(game().mGameController, 9, false);
    tick();
    EXPECT_TRUE(game().mGamePaused);
}

TEST_F(DeviceTest, UnmappedDevicePluggedInIsReadRaw) {
    VirtualPad stick(0x0002);
    captureStdout([&] { game().pollEvents(); });
    ASSERT_TRUE(game().mGameControllerFound);
    EXPECT_EQ(game().mGamePad, nullptr);
    // The rules' own numbers, as before there were mappings.
    setButton(game().mGameController, JOYSTICK_BUTTON_PAUSE, true);
    EXPECT_EQ(inputsAsked(game()), std::vector<Uint8>{INPUT_PAUSE});
}

// Pulled out during play: live play pauses, the demo, the start banner and the screens go on; the
// keyboard plays on, and a pad still plugged in takes over.
TEST_F(DeviceTest, PulledOutPadPausesOnlyLivePlay) {
    struct Case {
        const char* where;
        Uint8 state;
        bool demo;
        bool banner;
        bool paused;
    } cases[] = {
        {"live play", GAME_STATE_PLAYING, false, false, true},
        {"the start banner", GAME_STATE_PLAYING, false, true, false},
        {"the demo", GAME_STATE_PLAYING, true, false, false},
        {"the title", GAME_STATE_TITLE, false, false, false},
        {"the game-over screen", GAME_STATE_GAME_OVER_SCREEN, false, false, false},
    };
    for (const Case& c : cases) {
        VirtualPad pad(0x0003);
        captureStdout([&] { game().pollEvents(); });
        ASSERT_TRUE(game().mGameControllerFound) << c.where;
        livePlay();
        game().setGameStatus(c.state);
        game().mDemo.enabled = c.demo;
        game().mPlayFieldDrawOnly = c.banner;
        VA_PlayMusic(game().mMusic[MUSIC_PLAYING].music, 1);

        pad.pull();
        const std::string out = captureStdout([&] { game().pollEvents(); });
        EXPECT_NE(out.find("Warning: Game controller removed!"), std::string::npos) << c.where << ": " << out;
        EXPECT_FALSE(game().mGameControllerFound) << c.where;
        EXPECT_EQ(game().mGameController, nullptr) << c.where;
        EXPECT_TRUE(game().checkGameController(NO_INPUT)) << c.where;
        EXPECT_EQ(game().mGamePaused, c.paused) << c.where;
        EXPECT_EQ(VA_GetMusicState(), c.paused ? VA_MUSIC_PAUSED : VA_MUSIC_PLAYING) << c.where;
    }

    // The keyboard walks the player without the pad.
    livePlay();
    freezeBalloons();
    const float x = game().mPlayer->getPosX();
    press(SDL_SCANCODE_LEFT);
    tick(5);
    release(SDL_SCANCODE_LEFT);
    EXPECT_LT(game().mPlayer->getPosX(), x);
}

TEST_F(DeviceTest, OnePadAtATimeAndASecondTakesOverWhenTheFirstGoes) {
    VirtualPad first(0x0004);
    captureStdout([&] { game().pollEvents(); });
    const SDL_Joystick* opened = game().mGameController;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(SDL_JoystickInstanceID(game().mGameController), first.instance());

    VirtualPad second(0x0005);
    captureStdout([&] { game().pollEvents(); });
    EXPECT_EQ(game().mGameController, opened) << "a second pad must not replace the first";

    // A pad that is not the controller comes and goes unnoticed.
    {
        VirtualPad third(0x0006);
        captureStdout([&] { game().pollEvents(); });
    }
    livePlay();
    captureStdout([&] { game().pollEvents(); });
    EXPECT_FALSE(game().mGamePaused);
    EXPECT_EQ(game().mGameController, opened);

    first.pull();
    captureStdout([&] { game().pollEvents(); });
    ASSERT_TRUE(game().mGameControllerFound);
    EXPECT_EQ(SDL_JoystickInstanceID(game().mGameController), second.instance());
    EXPECT_TRUE(game().mGamePaused);
}

// A pad pulled out is closed, mapped or not: SDL would otherwise keep its handle, and a pad
// plugged in and out all evening would pile them up. With no other pad the removal is all the
// game says; a pad without rumble says so when it is opened.
TEST_F(DeviceTest, PulledOutPadIsClosedAndNoOtherIsLookedFor) {
    struct Case {
        const char* pad;
        Uint16 product;
        bool mapped;
    } cases[] = {{"a mapped pad", 0x0008, true}, {"a device read raw", 0x0009, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        VirtualPad pad(c.product);
        if (c.mapped) {
            ASSERT_EQ(SDL_GameControllerAddMapping(pad.mapping().c_str()), 1) << SDL_GetError();
        }
        std::string out = captureStdout([&] { game().pollEvents(); });
        ASSERT_TRUE(game().mGameControllerFound) << out;
        ASSERT_EQ(game().mGamePad != nullptr, c.mapped);
        EXPECT_NE(out.find("Warning: Controller does not support haptics!"), std::string::npos) << out;
        EXPECT_EQ(out.find("Haptics detected"), std::string::npos) << out;

        const SDL_JoystickID instance = pad.instance();
        pad.pull();
        out = captureStdout([&] { game().pollEvents(); });
        EXPECT_EQ(out, "Warning: Game controller removed!\n");
        EXPECT_EQ(SDL_JoystickFromInstanceID(instance), nullptr) << "the joystick was left open";
        EXPECT_EQ(SDL_GameControllerFromInstanceID(instance), nullptr) << "the controller was left open";
    }
}

// A pad already plugged in when the game starts is opened by the start-up itself, which names it.
TEST(PadAtStartUp, IsOpenWhenTheGameStarts) {
    SKIP_WITHOUT_MEDIA();
    useHeadlessDrivers();
    // SDL counts its starts: the game's own start finds the pad this one announced.
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    VirtualPad pad(0x000b, "Brewquake Early Pad");
    TempGameFolder folder(true);
    std::string out;
    GameDirector* director = startDirector(folder, &out);
    ASSERT_NE(director, nullptr);
    EXPECT_TRUE(director->mGameControllerFound) << out;
    if (director->mGameController != nullptr) {
        EXPECT_EQ(SDL_JoystickInstanceID(director->mGameController), pad.instance());
    }
    EXPECT_EQ(out.find("Warning: No joysticks connected!"), std::string::npos) << out;
    EXPECT_EQ(out.find("Warning: Unable to open game controller!"), std::string::npos) << out;
    EXPECT_NE(out.find("1 joysticks were found.\n"), std::string::npos) << out;
    captureStdout([&] { delete director; });
}

// ---- Window focus ---------------------------------------------------------------------------

// The focus lost: the normal pause in live play after the start banner, nothing anywhere else; a
// focus gained or any other window event changes nothing.
TEST_F(DeviceTest, FocusLossPausesOnlyLivePlay) {
    struct Case {
        const char* where;
        Uint8 state;
        bool demo;
        bool banner;
        Uint8 windowEvent;
        bool paused;
    } cases[] = {
        {"live play", GAME_STATE_PLAYING, false, false, SDL_WINDOWEVENT_FOCUS_LOST, true},
        {"live play, focus gained", GAME_STATE_PLAYING, false, false, SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {"live play, window moved", GAME_STATE_PLAYING, false, false, SDL_WINDOWEVENT_MOVED, false},
        {"the start banner", GAME_STATE_PLAYING, false, true, SDL_WINDOWEVENT_FOCUS_LOST, false},
        {"the demo", GAME_STATE_PLAYING, true, false, SDL_WINDOWEVENT_FOCUS_LOST, false},
        {"the title", GAME_STATE_TITLE, false, false, SDL_WINDOWEVENT_FOCUS_LOST, false},
        {"the instructions", GAME_STATE_INSTRUCTIONS, false, false, SDL_WINDOWEVENT_FOCUS_LOST, false},
        {"the game-over screen", GAME_STATE_GAME_OVER_SCREEN, false, false, SDL_WINDOWEVENT_FOCUS_LOST, false},
    };
    for (const Case& c : cases) {
        livePlay();
        game().setGameStatus(c.state);
        game().mDemo.enabled = c.demo;
        game().mPlayFieldDrawOnly = c.banner;
        VA_PlayMusic(game().mMusic[MUSIC_PLAYING].music, 1);
        pushWindowEvent(c.windowEvent);
        game().pollEvents();
        EXPECT_EQ(game().mGamePaused, c.paused) << c.where;
        EXPECT_EQ(VA_GetMusicState(), c.paused ? VA_MUSIC_PAUSED : VA_MUSIC_PLAYING) << c.where;
        EXPECT_EQ(game().getGameStatus(), c.state) << c.where;
    }
}

// Through the play loop itself: the tick that reads the focus loss still runs, the next pass
// opens the pause screen, whose CONTINUE resumes play and music where they stood.
TEST_F(DeviceTest, FocusLossOpensThePauseScreenWhichContinues) {
    livePlay();
    freezeBalloons();
    VA_PlayMusic(game().mMusic[MUSIC_PLAYING].music, 1);
    startFastClock(director);
    game().mTicks = gNow;
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    game().runGameFrame();
    EXPECT_TRUE(game().mGamePaused);
    const Uint32 ticks = game().mGameCounter;

    // Return held for a few clock reads inside the pause screen, then let go.
    int reads = 0;
    gHook = [&] {
        reads++;
        if (reads == 5) press(SDL_SCANCODE_RETURN);
        if (reads == 30) release(SDL_SCANCODE_RETURN);
        if (reads > 5000) game().mGamePaused = false;  // a pause screen that never ends fails below
    };
    game().runGameFrame();
    stopFastClock();
    EXPECT_LT(reads, 5000);
    EXPECT_FALSE(game().mGamePaused);
    EXPECT_EQ(game().getGameStatus(), GAME_STATE_PLAYING);
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
    EXPECT_EQ(game().mGameCounter, ticks + 1) << "play ran on after the pause, one tick per pass";
}

// Mappings SDL does not know yet come from SDL_GAMECONTROLLERCONFIG or from the player's own
// file in their configuration folder, both read at start-up.
class MappingSources : public DirectorTest {
protected:
    void TearDown() override {
        if (director) director->closeController();
        DirectorTest::TearDown();
    }
    // The test sets both; what they were comes back after it.
    ScopedEnv mappings{"SDL_GAMECONTROLLERCONFIG"};
    ScopedEnv configHome{"XDG_CONFIG_HOME"};
};

TEST_F(MappingSources, EnvironmentAndPlayersFileMapAPad) {
#ifdef _WIN32
    GTEST_SKIP() << "the player's mappings file is found here by XDG_CONFIG_HOME; on Windows it lies in AppData";
#endif
    const std::string config = folder->root + "/config";
    for (const char* source : {"environment", "file"}) {
        SCOPED_TRACE(source);
        std::string mapping;
        {
            VirtualPad probe(0x0007);
            mapping = probe.mapping();
        }
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        fs::remove_all(config);
        if (std::string(source) == "environment") {
            setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
        } else {
            fs::create_directories(config + "/brewquake");
            std::ofstream(config + "/brewquake/gamecontrollerdb.txt") << "# a player's pads\n" << mapping << "\n";
        }
        std::string out;
        restart(&out);
        ASSERT_NE(director, nullptr);
        // SDL forgets its hints when it closes.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (std::string(source) == "file") {
            EXPECT_NE(out.find("1 controller mappings read from " + config + "/brewquake/gamecontrollerdb.txt"),
                      std::string::npos)
                << out;
        }

        VirtualPad pad(0x0007);
        captureStdout([&] { director->pollEvents(); });
        ASSERT_NE(director->mGamePad, nullptr);
        setButton(director->mGameController, 9, true);
        EXPECT_TRUE(director->checkGameController(INPUT_PAUSE));
        setButton(director->mGameController, 9, false);
        director->closeController();
    }
}

#ifndef _WIN32
// How many of this process's open files are `path`.
int openDescriptorsOf(const std::string& path) {
    int count = 0;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (fs::read_symlink(fd.path(), unreadable) == path) count++;
    }
    return count;
}
#endif

// The player's mappings file is read at start-up and let go, whatever it holds; the line says how
// many pads it mapped on this system, or that it could not be read.
TEST_F(MappingSources, PlayersFileIsReadAndLetGo) {
#ifdef _WIN32
    GTEST_SKIP() << "the player's mappings file is found here by XDG_CONFIG_HOME, and its handles in /proc";
#endif
    std::string thisSystem;
    {
        VirtualPad probe(0x000a);
        thisSystem = probe.mapping();
    }
    std::string otherSystem = thisSystem;
    otherSystem.replace(otherSystem.find("platform:Linux"), strlen("platform:Linux"), "platform:Windows");
    const std::string config = folder->root + "/config";
    const std::string file = config + "/brewquake/gamecontrollerdb.txt";
    struct Case {
        const char* holds;
        std::string text;
        std::string said;
    } cases[] = {
        {"a pad of this system", thisSystem + "\n", "1 controller mappings read from " + file + "\n"},
        {"only another system's pad", otherSystem + "\n", "0 controller mappings read from " + file + "\n"},
        {"only a comment", "# no pads yet\n", "0 controller mappings read from " + file + "\n"},
        {"nothing", "", "Warning: Unable to read controller mappings from " + file + "!\n"},
    };
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    fs::create_directories(config + "/brewquake");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holds);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        std::string out;
        restart(&out);
        ASSERT_NE(director, nullptr);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
#ifndef _WIN32
        EXPECT_EQ(openDescriptorsOf(file), 0) << "the mappings file is still open";
#endif
    }
}

// ---- The audio device -----------------------------------------------------------------------

Sint32 musicPosition(VA_Music_t* music) {
    SDL_LockAudioDevice(VA_GetDevice());
    const Sint32 pos = music->pos;
    SDL_UnlockAudioDevice(VA_GetDevice());
    return pos;
}

// The device goes away under the mixer (closed, and reported removed): the events after it
// still reach the game, which goes on silently; a device announced later, or the next state,
// brings the sound back where the music stood.
class AudioDeviceTest : public DirectorTest {};

TEST_F(AudioDeviceTest, LostDeviceIsReplacedLater) {
    VA_Music_t* track = director->mMusic[MUSIC_TITLE].music;
    ASSERT_NE(track, nullptr);
    VA_PlayMusic(track, -1);
    struct Case {
        const char* way;
        bool announced;
    } cases[] = {{"a device announced", true}, {"the next state", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        const SDL_AudioDeviceID lost = VA_GetDevice();
        ASSERT_NE(lost, 0u);
        SDL_CloseAudioDevice(lost);
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_AUDIODEVICEREMOVED;
        e.adevice.which = lost;
        SDL_PushEvent(&e);
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        SDL_PushEvent(&e);

        bool keySeen = false;
        std::string out = captureStdout([&] {
            while (director->nextEvent()) keySeen = keySeen || director->mEventHandler->type == SDL_KEYDOWN;
        });
        EXPECT_TRUE(keySeen);
        EXPECT_NE(out.find("Warning: Audio device removed!"), std::string::npos) << out;
        EXPECT_EQ(VA_GetDevice(), 0u);
        EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
        const Sint32 stood = track->pos;
        VA_PlaySound(director->mSound[SOUND_MENU_MOVE].sound, 0);

        out = captureStdout([&] {
            if (c.announced) {
                SDL_zero(e);
                e.type = SDL_AUDIODEVICEADDED;
                SDL_PushEvent(&e);
                director->pollEvents();
            } else {
                director->reopenAudioDevice();
            }
        });
        EXPECT_NE(out.find("Audio device opened"), std::string::npos) << out;
        ASSERT_NE(VA_GetDevice(), 0u);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (musicPosition(track) == stood && std::chrono::steady_clock::now() < end) SDL_Delay(1);
        EXPECT_NE(musicPosition(track), stood) << "the new device never played";
        EXPECT_EQ(captureStdout([&] { director->reopenAudioDevice(); }), "") << "a working device is kept";
    }
    VA_StopMusic();
}

// The device lost for real (SDL's disk driver writing into a full disk, as a USB headset pulled out)
// and SDL's report of it still queued when the next state opens a new device, which SDL numbers as
// the lost one: reading the old report later leaves the new device playing, and so does the
// report of a device added.
class AudioDeviceRace : public DirectorTest {
protected:
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", "/dev/full"};
};

TEST_F(AudioDeviceRace, ARemovalReadAfterTheDeviceWasOpenedAgainLeavesTheNewDevice) {
    const SDL_AudioDeviceID lost = VA_GetDevice();
    ASSERT_NE(lost, 0u) << SDL_GetError();
    VA_Music_t* track = director->mMusic[MUSIC_TITLE].music;
    VA_PlayMusic(track, -1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    SDL_Event queued;
    while (SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_AUDIODEVICEREMOVED, SDL_AUDIODEVICEREMOVED) < 1 &&
           std::chrono::steady_clock::now() < end)
        SDL_Delay(5);
    ASSERT_EQ(queued.type, SDL_AUDIODEVICEREMOVED) << "the device writing into /dev/full was never reported removed";
    ASSERT_EQ(queued.adevice.which, lost);

    const std::string sound = folder->root + "/sound.raw";
    setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    std::string out = captureStdout([&] { director->reopenAudioDevice(); });  // as the next state does
    ASSERT_NE(out.find("Audio device opened"), std::string::npos) << out;
    ASSERT_EQ(VA_GetDevice(), lost) << "SDL gave the new device a number of its own: no race to show";

    SDL_Event added;
    SDL_zero(added);
    added.type = SDL_AUDIODEVICEADDED;
    const struct {
        const char* what;
        bool added;
    } reports[] = {{"the old removal", false}, {"a device added", true}};
    for (const auto& report : reports) {
        if (report.added) SDL_PushEvent(&added);
        out = captureStdout([&] { director->pollEvents(); });
        EXPECT_EQ(out, "") << report.what << ": the new device was taken for the lost one";
        EXPECT_EQ(VA_GetDevice(), lost) << report.what;
    }
    const Sint32 stood = musicPosition(track);
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (musicPosition(track) == stood && std::chrono::steady_clock::now() < later) SDL_Delay(1);
    EXPECT_NE(musicPosition(track), stood) << "the new device does not play";
    VA_StopMusic();
}

// ---- No display -----------------------------------------------------------------------------
// A POSIX system's: X11 and Wayland. A Windows desktop always has its display, and a page its
// canvas.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)


const std::vector<std::string> NO_DISPLAY = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};

// The video driver SDL picks by itself in an environment without the variables named.
std::string driverChosenWithout(const std::vector<std::string>& unset) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        for (const std::string& name : unset) unsetenv(name.c_str());
        const char* driver = SDL_VideoInit(nullptr) == 0 ? SDL_GetCurrentVideoDriver() : "";
        if (write(pipeFds[1], driver, strlen(driver)) < 0) _exit(1);
        _exit(0);
    }
    close(pipeFds[1]);
    std::string driver;
    char buf[64];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof(buf))) > 0) driver.append(buf, size_t(n));
    close(pipeFds[0]);
    waitpid(pid, nullptr, 0);
    return driver;
}

// Started where no display can be reached and no driver is asked for, SDL falls back to its
// off-screen driver: the game says so and stops as any failed start-up does, before a window
// opens and before any data file is touched. A launcher that sets SDL_VIDEODRIVER to nothing asks
// for no driver either.
TEST(NoDisplay, StartUpSaysSoAndFails) {
    SKIP_WITHOUT_MEDIA();
    const std::string driver = driverChosenWithout(NO_DISPLAY);
    if (driver != "offscreen" && driver != "dummy")
        GTEST_SKIP() << "SDL finds a display here without X11 or Wayland: " << driver;
    const struct {
        const char* what;
        std::vector<std::string> unset;
        std::vector<std::pair<std::string, std::string>> set;
    } cases[] = {
        {"no driver named", NO_DISPLAY, {}},
        {"an empty driver name", {"DISPLAY", "WAYLAND_DISPLAY"}, {{"SDL_VIDEODRIVER", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempGameFolder folder;
        GameRunOptions options;
        options.unset = c.unset;
        options.set = c.set;
        options.seconds = 10;
        const GameRun run = runGame(folder, options);
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.status, 255) << run.output;
        EXPECT_NE(run.output.find("No display found!\nSDL Error: no screen to open a window on (video driver offscreen)\n"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("Failed to initialize!"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Window could not be created"), std::string::npos) << run.output;
        EXPECT_TRUE(fs::is_empty(folder.data)) << "a data file was written";
    }
}

// ---- Devices SDL cannot make up here --------------------------------------------------------
// The game started with the preload library that stands in for them (support/fake_devices_shim.c).

// A game asked to close once started reads its settings first: they are there, windowed at size 1.
GameRun runWithFakeDevices(const TempGameFolder& folder, const std::string& variable, const std::string& value,
                           bool closeAfterStartUp) {
    if (closeAfterStartUp) std::ofstream(folder.data + "/config.bin", std::ios::binary) << std::string("\0\0\0\0\1", 5);
    GameRunOptions options;
    options.set = {{"LD_PRELOAD", BREWQUAKE_FAKE_DEVICES_SHIM}, {variable, value}};
    options.closeAfterStartUp = closeAfterStartUp;
    options.seconds = 10;
    return runGame(folder, options);
}

// A pad with rumble: its rumble is set up when the pad is opened, a refusal said, and it is closed
// with the pad when the game ends.
TEST(FakeDevices, RumbleIsSetUpOrItsRefusalSaidAndClosedAtTheEnd) {
    SKIP_WITHOUT_MEDIA();
    const std::string refused = "Warning: Unable to initialize rumble!\n";
    const std::string why = refused + "SDL Error: the pad's motor does not answer\n";
    const struct {
        const char* rumble;
        const char* value;
        bool refusalSaid;
    } cases[] = {{"that sets up", "ok", false}, {"that is refused", "refused", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rumble);
        TempGameFolder folder;
        const GameRun run = runWithFakeDevices(folder, "BREWQUAKE_FAKE_RUMBLE", c.value, true);
        if (run.output.find("fake devices: in place") == std::string::npos)
            GTEST_SKIP() << "the fake devices could not be preloaded here:\n" << run.output;
        ASSERT_TRUE(run.started) << run.output;
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Haptics detected\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(refused) != std::string::npos, c.refusalSaid) << run.output;
        EXPECT_EQ(run.output.find(why) != std::string::npos, c.refusalSaid) << run.output;
        EXPECT_NE(run.output.find("fake rumble: closed\n"), std::string::npos) << run.output;
    }
}

// A system that refuses the game its window: the start-up says so and fails, nothing saved.
TEST(FakeDevices, WindowRefusedEndsTheStartUp) {
    SKIP_WITHOUT_MEDIA();
    TempGameFolder folder;
    const GameRun run = runWithFakeDevices(folder, "BREWQUAKE_FAKE_NO_WINDOW", "1", false);
    if (run.output.find("fake devices: in place") == std::string::npos)
        GTEST_SKIP() << "the fake devices could not be preloaded here:\n" << run.output;
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 255) << run.output;
    EXPECT_NE(run.output.find("Window could not be created!\nSDL Error: the system refuses a window\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Failed to initialize!"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(folder.data)) << "a data file was written";
}

#endif

}  // namespace
