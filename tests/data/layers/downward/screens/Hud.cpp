#include "screens/Hud.h"

#include "board/GameController.h"
#include "progression/MapMoverController.h"
#include "shooter/GunController.h"
