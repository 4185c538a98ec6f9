#pragma once

// The help pages, the icons and the logo are compiled into a static library, whose resource
// object the linker would leave out unless something refers to it. Every window of help/ calls
// ensureLoaded() before it reads ":/help/...".
namespace HelpResources {
void ensureLoaded();
}  // namespace HelpResources
