#pragma once
// The render benchmark of a zone as the player sees it (zone_render_bench.cpp).

namespace savia::bench {

// `savia-bench --render-zone [K]`: draws zone 1 at 1280×720 with soft shadows
// and 200 zombies, K measured frames (default 300); prints one line.
int runZoneRender(int frames);

}  // namespace savia::bench
