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

// ---- Play field (filled by gamedirector_playfield.cpp) ----
void GameDirector::updatePlayField() {}
void GameDirector::renderPlayField() {}
void GameDirector::renderBackground() {}
void GameDirector::updateBackground() {}
void GameDirector::renderScoreBoard() {}
void GameDirector::renderMessages() {}
void GameDirector::renderDebugInfo() {}
void GameDirector::shakeScreen() {}
void GameDirector::renderDeathFade() {}

// ---- Rules (filled by gamedirector_rules.cpp) ----
Uint8 GameDirector::getBallonFreeIndex() { return 0; }
Uint8 GameDirector::getBulletFreeIndex() { return 0; }
Uint8 GameDirector::getItemFreeIndex() { return 0; }
Uint8 GameDirector::getSmartSpriteFreeIndex() { return 0; }
Uint8 GameDirector::createNewBalloon(float, int, Uint8, float, Uint16, LTexture*) { return 0; }
void GameDirector::moveBalloons() {}
void GameDirector::renderBalloons() {}
void GameDirector::resetBalloons() {}
void GameDirector::popBalloon(Uint8) {}
void GameDirector::popAllBallons() {}
void GameDirector::stopAllBalloons(Uint16) {}
void GameDirector::startAllBalloons() {}
Uint8 GameDirector::countBalloons() { return 0; }
void GameDirector::createBullet(int, int, Uint8) {}
void GameDirector::moveBullets() {}
void GameDirector::renderBullets() {}
void GameDirector::resetBullets() {}
void GameDirector::updateItems() {}
void GameDirector::renderItems() {}
void GameDirector::resetItems() {}
void GameDirector::updateSmartSprites() {}
void GameDirector::renderSmartSprites() {}
void GameDirector::resetSmartSprites() {}
bool GameDirector::checkPlayerBallonCollision() { return false; }
void GameDirector::checkBulletBallonCollision() {}
Uint8 GameDirector::dropItem() { return 0; }
void GameDirector::createItem(int, int, Uint8) {}
void GameDirector::createItemScoreSprite(int, int, SmartSprite*) {}
void GameDirector::checkPlayerItemCollision() {}
void GameDirector::enableTimeStopItem() {}
void GameDirector::disableTimeStopItem() {}
void GameDirector::updateTimeStoppedTimer() {}
void GameDirector::updateRemainingExplosionsTimer() {}
void GameDirector::throwCoffee(int, int) {}
void GameDirector::throwPlayer(int, int) {}
void GameDirector::setPlayFieldDrawOnly(bool) {}
void GameDirector::calculateMenaceLevel() {}
void GameDirector::checkMenaceLevel() {}
void GameDirector::updateStage() {}
void GameDirector::setScore(Uint32) {}
void GameDirector::updateHiScore() {}
std::string GameDirector::updateScoreText(Uint32) { return ""; }
Uint8 GameDirector::getMenaceLevel() { return 0; }
void GameDirector::setHiScore(Uint32) {}
void GameDirector::killPlayer() {}
void GameDirector::updateDeath() {}
void GameDirector::checkGameInput() {}
void GameDirector::checkMenuInput(Menu*) {}
bool GameDirector::checkGameController(Uint8) { return false; }
double distanceSquared(int, int, int, int) { return 0; }
bool checkCollision(Circle&, Circle&) { return false; }
const Uint8* keystates = nullptr;
