#include "HelpResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initHelpResources() {
    Q_INIT_RESOURCE(help);
}

namespace HelpResources {

void ensureLoaded() {
    static const bool loaded = [] {
        initHelpResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

}  // namespace HelpResources
