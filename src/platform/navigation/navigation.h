#pragma once
// Navigation: mesh markers, agents and the service that builds and steps them.
#include "platform/navigation/nav_focus.h"
#include "platform/navigation/nav_markers.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_service.h"
