/*
 * Turns three command-line requests into calls on the board code: opening a level directly,
 * printing the catalogue, and asking after a run whether a level failed to load. StartAtLevel
 * clears the old load error before it opens the level, so the message BoardFailed reads later
 * comes from the run itself. PrintCatalogue needs no runtime.
 */
#include "app/BoardCommands.h"

#include <optional>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "board/BubbleCatalogue.h"
#include "board/GameController.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "scenes/MainGameScene.h"

namespace app {

bool StartAtLevel(engine::Runtime& runtime, int level, std::string& error) {
    // Both ends are allowed, and a refused number returns before any shared state has changed.
    if (level < 1 || level > base::GameDefine::MAX_LEVEL) {
        error = "--level needs a level number from 1 to " +
                std::to_string(base::GameDefine::MAX_LEVEL) + ", got " + std::to_string(level);
        return false;
    }
    base::PlayerData::CurrentLevel(level);
    board::GameController::ClearLoadError();
    // The level scene shows why the level did not open and leads back to the map; the
    // host reports the message when the run ends.
    board::GameController::onLoadError = nullptr;
    scenes::OpenLevel(runtime.sceneManager(), board::LevelFile::Number(level));
    return true;
}

int PrintCatalogue(std::FILE* out, std::FILE* err) {
    std::string error;
    std::optional<board::BubbleCatalogue> catalogue =
        board::BubbleCatalogue::Load(board::BubbleCatalogue::kResource, &error);
    if (!catalogue) {
        std::fprintf(err, "bubble-rescue: %s\n", error.c_str());
        return 1;
    }
    const std::string text = catalogue->ToJsonText();
    // Written by length, so no character of the text is read as a format.
    std::fwrite(text.data(), 1, text.size(), out);
    return 0;
}

bool BoardFailed(std::string& message) {
    message = board::GameController::LoadError();
    return !message.empty();
}

}  // namespace app
