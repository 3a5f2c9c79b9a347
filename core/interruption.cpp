#include "interruption.h"

namespace {
InterruptQuery currentQuery = nullptr;
bool requested = false;
long long checks = 0;
}  // namespace

void setInterruptQuery(InterruptQuery query) {
    currentQuery = query;
    requested = false;
}

bool interruptRequested() {
    ++checks;
    if (!requested && currentQuery != nullptr) requested = currentQuery();
    return requested;
}

bool interruptionSeen() { return requested; }

long long interruptChecksMade() { return checks; }
