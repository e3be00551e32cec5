// Physics: everything of the 2D physics layer in one include: bodies, colliders,
// layers, the per-scene world and the queries of the active scene.
#pragma once

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
