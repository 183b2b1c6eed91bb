#pragma once
// The UI state layer: canvases, rectangles, images, texts, buttons, groups,
// sticks, the selection, the cursor and immediate-mode labels.
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_joystick.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_service.h"
