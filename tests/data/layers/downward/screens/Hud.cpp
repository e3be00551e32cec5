#include "screens/Hud.h"

#include "board/GameController.h"
#include "progression/LevelOpening.h"
#include "shooter/GunController.h"
