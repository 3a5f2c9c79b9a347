#include "interruption.h"

namespace {
InterruptQuery currentQuery = nullptr;
bool requested = false;
}  // namespace

void setInterruptQuery(InterruptQuery query) {
    currentQuery = query;
    requested = false;
}

bool interruptRequested() {
    if (!requested && currentQuery != nullptr) requested = currentQuery();
    return requested;
}

bool interruptionSeen() { return requested; }
