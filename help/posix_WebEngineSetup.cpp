#include "WebEngineSetup.h"

#include <unistd.h>

namespace WebEngineSetup {

bool processRunsAsRoot() {
    return ::geteuid() == 0;
}

}  // namespace WebEngineSetup
