#include "board/Shot.h"

#include <vector>

#include "base/GameDefine.h"
#include "engine/core/Math.h"
#include "services/config/RemoteConfigHelper.h"
