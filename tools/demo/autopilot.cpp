// SPDX-License-Identifier: MIT
// brewquake-autopilot: plays the attract demo with the game's own rules and writes it as demo.bin.
//
//   brewquake-autopilot GAME_DIR OUT_FILE     play 2000 ticks, check them by replay, write OUT_FILE
//   brewquake-autopilot --replay GAME_DIR FILE replay FILE as the attract mode does, and report
//
// The autopilot plays inside a demo run: from a reset in demo mode it writes each tick's record
// into the demo data just before the tick replays it, so what it plays is what the attract mode
// shows. Records look as the recorder makes them: one walking flag, and a fire flag only on a
// tick that really shoots. Play is deterministic during a demo (no items, rand() never steers),
// so the same build always writes the same file.
//
// Each choice looks ahead: every few ticks the process forks once per candidate plan, each child
// plays its plan on for a while with the real rules and reports how it went; the parent keeps
// the best. fork() is the snapshot of the whole game, which the director has no other way to copy.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "constants.h"
#include "game/gamedirector.h"
#include "headless_game.h"
#include "play/balloon.h"
#include "play/player.h"
#include "play_watch.h"

namespace {

// Ticks of play between two choices, and ticks a plan is played on to judge it.
const int DECISION_TICKS = 3;
const int LOOKAHEAD_TICKS = 80;

// What a plan is worth, beside the points it scores: each balloon it pops, each pixel of room it
// keeps from the nearest dangerous balloon (counted up to ROOM_ENOUGH), each pixel it ends away
// from a balloon to shoot at, and turning the player round (so the demo does not dither between
// equal choices). Any touch outweighs all of it.
const double VALUE_OF_POP = 400.0;
const double VALUE_OF_ROOM = 12.0;
const double ROOM_ENOUGH = 24.0;
const double COST_OF_TARGET_GAP = 0.5;
const double COST_OF_TURNING = 60.0;
const double COST_OF_TOUCH = 1e9;
const double TOUCH_DELAY_RELIEF = 1e6;  // per tick a touch comes later
const double NOTHING_NEAR = 1000.0;      // room when no balloon can hurt the player

// A demo run that is still going after this many ticks never ends: the rules are broken.
const int RUN_TICKS_LIMIT = 2 * TOTAL_DEMO_DATA;

// One way to go on: walk (-1 left, 0 stand, +1 right) for walkTicks, then stand; meanwhile shoot
// with `fire` (0 never, else INPUT_FIRE_UP, INPUT_FIRE_LEFT or INPUT_FIRE_RIGHT) whenever the
// player can.
struct Plan {
    int walk;
    int walkTicks;
    Uint8 fire;
};

std::vector<Plan> candidatePlans() {
    std::vector<Plan> plans;
    for (Uint8 fire : {Uint8(INPUT_FIRE_UP), Uint8(0)}) {
        plans.push_back({0, 0, fire});
        for (int walkTicks : {DECISION_TICKS, 9, 24, 48})
            for (int walk : {-1, 1}) plans.push_back({walk, walkTicks, fire});
    }
    plans.push_back({0, 0, INPUT_FIRE_LEFT});
    plans.push_back({0, 0, INPUT_FIRE_RIGHT});
    return plans;
}

// The record of tick t of a plan, as the recorder would have written it.
GameDirector::DemoKeys recordOf(const Plan& plan, int t, Player* player) {
    GameDirector::DemoKeys keys = {0, 0, 0, 0, 0, 0};
    const int walk = t < plan.walkTicks ? plan.walk : 0;
    keys.left = walk < 0;
    keys.right = walk > 0;
    keys.noInput = walk == 0;
    if (player->canFire()) {
        keys.fire = plan.fire == INPUT_FIRE_UP;
        keys.fireLeft = plan.fire == INPUT_FIRE_LEFT;
        keys.fireRight = plan.fire == INPUT_FIRE_RIGHT;
    }
    return keys;
}

int poppedThisTick(GameDirector* d) {
    int n = 0;
    for (Balloon* b : d->mBalloon)
        n += b->isActive() && b->isPopping() && b->getTimeToLive() == BALLOON_POP_TIME_TO_LIVE;
    return n;
}

// Pixels between the player's collider and the nearest balloon that can hurt it; negative inside.
double clearance(GameDirector* d) {
    Circle* p = d->mPlayer->getCollider();
    double nearest = NOTHING_NEAR;
    for (Balloon* b : d->mBalloon) {
        if (!b->isActive() || b->isStopped() || b->isInvulnerable()) continue;
        Circle* c = b->getCollider();
        const double gap = std::sqrt(distanceSquared(p->x, p->y, c->x, c->y)) - (p->r + c->r);
        if (gap < nearest) nearest = gap;
    }
    return nearest;
}

// Horizontal pixels from the player's centre to the nearest balloon that a shot could reach.
int distanceToTarget(GameDirector* d) {
    const int px = d->mPlayer->getPosX() + d->mPlayer->getWidth() / 2;
    int best = SCREEN_WIDTH;
    for (Balloon* b : d->mBalloon) {
        if (!b->isActive() || b->isPopping()) continue;
        const int gap = std::abs(b->getPosX() + b->getWidth() / 2 - px);
        if (gap < best) best = gap;
    }
    return best;
}

// One tick of a demo run without its drawing, which changes nothing of the game once the first
// frame has let play start.
void tickOnly(GameDirector* d) {
    d->mGameCounter++;
    d->updatePlayField();
}

// How a plan went, as a child reports it.
struct Outcome {
    int hitAfter;  // ticks into the plan when a balloon touched the player, -1 for never
    int pops;
    Uint32 scoreGain;
    double nearest;  // smallest clearance met
    int targetGap;   // distanceToTarget at the end
};

// In a child: plays the plan on and reports. The parent's game is untouched.
Outcome playOn(GameDirector* d, const Plan& plan) {
    Outcome o = {-1, 0, 0, NOTHING_NEAR, 0};
    const Uint32 scoreBefore = d->mScore;
    for (int t = 0; t < LOOKAHEAD_TICKS && d->mGameStatus == GAME_STATE_PLAYING; t++) {
        const Uint16 counter = d->mDemo.counter;
        if (counter < TOTAL_DEMO_DATA) d->mDemo.dataFile[counter] = recordOf(plan, t, d->mPlayer);
        tickOnly(d);
        // The demo ends on a touch, or on the tick after its last record.
        if (d->mGameStatus != GAME_STATE_PLAYING) {
            if (counter < TOTAL_DEMO_DATA) o.hitAfter = t;
            break;
        }
        o.pops += poppedThisTick(d);
        const double gap = clearance(d);
        if (gap < o.nearest) o.nearest = gap;
    }
    o.scoreGain = d->mScore - scoreBefore;
    o.targetGap = distanceToTarget(d);
    return o;
}

// walkNow is how the player walks at the moment.
double valueOf(const Outcome& o, const Plan& plan, int walkNow) {
    if (o.hitAfter >= 0) return -COST_OF_TOUCH + TOUCH_DELAY_RELIEF * o.hitAfter;
    const double room = o.nearest < ROOM_ENOUGH ? o.nearest : ROOM_ENOUGH;
    const double turn = plan.walk != walkNow && plan.walk != 0 ? COST_OF_TURNING : 0.0;
    return double(o.scoreGain) + VALUE_OF_POP * o.pops + VALUE_OF_ROOM * room - COST_OF_TARGET_GAP * o.targetGap -
           turn;
}

// Judges every plan from the current tick, each in a child process, all at once.
std::vector<Outcome> judge(GameDirector* d, const std::vector<Plan>& plans) {
    fflush(stdout);
    fflush(stderr);
    std::vector<pid_t> children;
    std::vector<int> pipes;
    for (const Plan& plan : plans) {
        int fds[2];
        if (pipe(fds) != 0) {
            perror("pipe");
            exit(1);
        }
        const pid_t pid = fork();
        if (pid < 0) {
            perror("fork");
            exit(1);
        }
        if (pid == 0) {
            close(fds[0]);
            const Outcome o = playOn(d, plan);
            ssize_t written = write(fds[1], &o, sizeof(o));
            _exit(written == ssize_t(sizeof(o)) ? 0 : 1);  // no destructors: nothing is saved
        }
        close(fds[1]);
        children.push_back(pid);
        pipes.push_back(fds[0]);
    }
    std::vector<Outcome> outcomes(plans.size());
    for (size_t i = 0; i < plans.size(); i++) {
        if (read(pipes[i], &outcomes[i], sizeof(Outcome)) != ssize_t(sizeof(Outcome))) {
            fprintf(stderr, "A look-ahead child failed\n");
            exit(1);
        }
        close(pipes[i]);
        int status = 0;
        waitpid(children[i], &status, 0);
    }
    return outcomes;
}

// What a run looked like after every tick, to compare a replay with the autopilot's own game.
struct TickTrace {
    int playerX;
    Uint32 score;
    Uint8 status;
    Uint8 menace;
    Uint16 counter;
    bool operator==(const TickTrace& o) const {
        return playerX == o.playerX && score == o.score && status == o.status && menace == o.menace &&
               counter == o.counter;
    }
};

struct RunReport {
    std::vector<TickTrace> trace;
    bool endedOnData = false;
    int ticks = 0;  // ticks of the run, the first (draw-only) one included
    PlayWatch watch;
    Uint32 score = 0;
};

// Runs a demo run to its end. With plans, the autopilot writes each record before its tick;
// without, the records already in the demo data are replayed.
RunReport run(HeadlessGame& game, const std::vector<Plan>* plans) {
    GameDirector* d = game.director;
    RunReport report;
    game.startDemoRun();
    report.watch.start(d);
    Plan chosen = {0, 0, 0};
    int chosenAt = 0;
    while (d->mGameStatus == GAME_STATE_PLAYING) {
        if (report.ticks >= RUN_TICKS_LIMIT) {
            fprintf(stderr, "The demo run has not ended after %d ticks\n", report.ticks);
            exit(1);
        }
        const Uint16 counter = d->mDemo.counter;
        if (plans != nullptr && !d->mPlayFieldDrawOnly && counter < TOTAL_DEMO_DATA) {
            if (counter % DECISION_TICKS == 0) {
                const std::vector<Outcome> outcomes = judge(d, *plans);
                const int walkNow = counter - chosenAt < chosen.walkTicks ? chosen.walk : 0;
                size_t best = 0;
                for (size_t i = 1; i < outcomes.size(); i++)
                    if (valueOf(outcomes[i], (*plans)[i], walkNow) > valueOf(outcomes[best], (*plans)[best], walkNow))
                        best = i;
                chosen = (*plans)[best];
                chosenAt = counter;
            }
            d->mDemo.dataFile[counter] = recordOf(chosen, counter - chosenAt, d->mPlayer);
        }
        game.frame();
        report.ticks++;
        report.watch.afterTick(d);
        report.trace.push_back({d->mPlayer->getPosX(), d->mScore, d->mGameStatus, d->mMenaceLevel, d->mDemo.counter});
        if (d->mGameStatus != GAME_STATE_PLAYING) report.endedOnData = counter >= TOTAL_DEMO_DATA;
    }
    report.score = d->mScore;
    return report;
}

void printReport(const char* what, const RunReport& r) {
    printf("%s: %s after %d ticks; %d balloons popped (large %d, 3: %d, 2: %d, small %d); "
           "%d of %d families cleared; score %u\n",
           what, r.endedOnData ? "ends on the data" : "ENDS ON A HIT", r.ticks, r.watch.pops(),
           r.watch.popsOfKind(BALLOON_4), r.watch.popsOfKind(BALLOON_3), r.watch.popsOfKind(BALLOON_2),
           r.watch.popsOfKind(BALLOON_1), r.watch.familiesCleared(), r.watch.families(), r.score);
}

bool readDemo(GameDirector* d, const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) return false;
    d->readDemoData(file);
    SDL_RWclose(file);
    return true;
}

bool writeDemo(GameDirector* d, const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "w+b");
    if (file == nullptr) return false;
    const bool ok = d->writeDemoData(file);
    SDL_RWclose(file);
    return ok;
}

int usage() {
    fprintf(stderr,
            "usage: brewquake-autopilot GAME_DIR OUT_FILE\n"
            "       brewquake-autopilot --replay GAME_DIR DEMO_FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Huge pages would make every look-ahead child copy megabytes on its first writes.
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    const bool replayOnly = argc == 4 && std::strcmp(argv[1], "--replay") == 0;
    if (!replayOnly && argc != 3) return usage();
    const std::string gameDir = argv[replayOnly ? 2 : 1];
    const std::string file = argv[replayOnly ? 3 : 2];

    HeadlessGame game;
    if (!game.open(gameDir, true)) return 1;
    GameDirector* d = game.director;

    if (replayOnly) {
        if (!readDemo(d, file)) {
            fprintf(stderr, "Cannot read %s\n", file.c_str());
            return 1;
        }
        printReport(file.c_str(), run(game, nullptr));
        return 0;
    }

    // Records the autopilot never reaches (after a touch) stand still.
    for (GameDirector::DemoKeys& r : d->mDemo.dataFile) r = {0, 0, 1, 0, 0, 0};
    const std::vector<Plan> plans = candidatePlans();
    const RunReport played = run(game, &plans);
    printReport("autopilot", played);

    const RunReport replayed = run(game, nullptr);
    if (!(replayed.trace == played.trace)) {
        printReport("replay", replayed);
        fprintf(stderr, "The replay of the records is not the game the autopilot played\n");
        return 1;
    }
    if (!writeDemo(d, file)) {
        fprintf(stderr, "Cannot write %s\n", file.c_str());
        return 1;
    }
    printf("replay matches; %d records written to %s\n", TOTAL_DEMO_DATA, file.c_str());
    if (!played.endedOnData) printf("Warning: the demo ends on a hit before its data runs out\n");
    return 0;
}
