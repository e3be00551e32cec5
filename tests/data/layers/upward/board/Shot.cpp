#include "board/Shot.h"

#include "base/GameDefine.h"
#include "screens/UITopController.h"
