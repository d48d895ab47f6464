// Stand-ins for the director's operations that the screens and the rules work has not filled in
// yet, so the library links. Each entry goes away when its real definition lands:
// the screens engineer owns the screens group, the rules engineer the rules and play-field groups.
#include <string>

#include "gamedirector.h"

// ---- Screens (filled by gamedirector_screens.cpp) ----
void GameDirector::renderFade(Uint8) {}
void GameDirector::runLogo() {}
void GameDirector::runIntro() {}
void GameDirector::runTitle() {}
void GameDirector::updateOptionsMenu() {}
void GameDirector::toogleTitleNextGS() {}
void GameDirector::enableDemoMode() {}
void GameDirector::disableDemoMode() {}
void GameDirector::runInstructions() {}
void GameDirector::runPausedGame() {}
void GameDirector::runGameOverScreen() {}
