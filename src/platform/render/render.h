#pragma once
// The render-side state: cameras, lights, effects, materials, environment,
// quality and display settings, video.
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/ray.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"
#include "platform/render/video_player.h"
