// Worldbreaker's entry point: registers the scenes and hands over to the engine's main loop.
#include "engine/app/Application.h"
#include "game/scenes/Scenes.h"

int main(int argc, char** argv) {
    return wb::runApplication(argc, argv, game::describeGame());
}
