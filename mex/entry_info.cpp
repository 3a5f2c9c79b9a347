/*
 * Gathers the status and console text of one entry call for its second output. The constructor
 * puts keepAndForward in front of the current sink, refuse records a failure, store builds the
 * structure, and the destructor puts the old sink back. The sink receives nothing but the text, so
 * the kept string and the forwarding target are shared by the whole file.
 */
#include "entry_info.h"

#include <new>

#include "wavelets/vantel.h"

namespace {

// The text of the call in progress and the sink it is passed on to.
std::string captured;
ConsoleSink forward = nullptr;

void keepAndForward(const char* text) {
    try {
        captured += text;
    } catch (const std::bad_alloc&) {
        // The console still gets the text; info keeps what it had.
    }
    if (forward != nullptr) forward(text);
}

// store addresses the fields by position, and a call that is not a solver's takes the first two
// only, so status and message must stay in front.
const char* const fieldNames[] = {"status", "message", "iterations", "objective", "relativeChange"};

}  // namespace

int optionsStatus(bool outOfMemory) { return outOfMemory ? entryStatus::outOfMemory : entryStatus::badOption; }

// Call only after a failed sizing: SIZED would also come out as sizesRefused.
int sizingStatus(int setSizesStatus) {
    return setSizesStatus == Vantel::OUT_OF_MEMORY ? entryStatus::outOfMemory : entryStatus::sizesRefused;
}

int solverStatus(int solverReturn) {
    return solverReturn == Vantel::NO_WORK_MEMORY ? entryStatus::outOfMemory : entryStatus::notComputed;
}

EntryInfo::EntryInfo(int nlhs, bool solver)
    : wanted_(nlhs >= 2), solver_(solver), status_(entryStatus::computed), previous_(nullptr) {
    if (!wanted_) return;
    captured.clear();
    previous_ = setConsoleSink(keepAndForward);
    forward = previous_;
}

EntryInfo::~EntryInfo() {
    if (!wanted_) return;
    // Once the old sink is back, printing no longer reaches keepAndForward, and its target and
    // text can be dropped.
    setConsoleSink(previous_);
    forward = nullptr;
    // Swapping with a temporary gives the string's memory back, which clear() need not do.
    std::string().swap(captured);
}

void EntryInfo::refuse(int status) {
    if (status_ == entryStatus::computed) status_ = status;
}

void EntryInfo::store(HostArray** plhs) {
    if (!wanted_ || plhs[0] == nullptr) return;
    HostArray* info = hostCreateStruct(solver_ ? 5 : 2, fieldNames);
    hostSetField(info, 0, hostCreateDoubleScalar(static_cast<double>(status_)));
    hostSetField(info, 1, hostCreateCharRow(captured.c_str()));
    if (solver_) {
        // A refused solver reports 0 iterations, which makes both rows below 1x0.
        const int iterations = refused() ? 0 : diagnostics_.iterations();
        hostSetField(info, 2, hostCreateDoubleScalar(static_cast<double>(iterations)));
        hostSetField(info, 3, hostCreateDoubleRow(iterations, diagnostics_.objective()));
        hostSetField(info, 4, hostCreateDoubleRow(iterations, diagnostics_.relativeChange()));
    }
    plhs[1] = info;
}
