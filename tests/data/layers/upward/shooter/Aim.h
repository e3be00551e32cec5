#pragma once
#include "scenes/MainGameScene.h"
