#pragma once
// Everything a game component needs from physics.
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_service.h"
#include "platform/physics/rigid_body.h"
