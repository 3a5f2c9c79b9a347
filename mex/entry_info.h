// The second output of the modules, info: the status of the call and the
// text it printed (and, for the solvers, what their iterations reached).
// Nothing of it is gathered when the caller asks for one output only.
#ifndef VANTEL_MEX_ENTRY_INFO_H
#define VANTEL_MEX_ENTRY_INFO_H

#include <string>

#include "core/console.h"
#include "host.h"
#include "solvers/solver_diagnostics.h"

// info.status: 0 when the call computed its result, otherwise the kind of
// the first refusal the call printed. The module help texts list them.
namespace entryStatus {
constexpr int computed = 0;
constexpr int badArgument = 1;   // an input array or the direction refused
constexpr int badOption = 2;     // the option argument or one of its fields refused
constexpr int sizesRefused = 3;  // sizes that do not suit L, the dimensions or each other
constexpr int outOfMemory = 4;
constexpr int notComputed = 5;   // refused by the transform or the solver itself
}  // namespace entryStatus

// The statuses of the entry's steps, as info reports them.
int optionsStatus(bool outOfMemory);
int sizingStatus(int setSizesStatus);
int solverStatus(int solverReturn);

// One entry call's info. While it is alive and the caller asked for a second
// output, every text printed through consolePrintf is kept, and still
// printed. One instance at a time. A solver's info also has the fields
// iterations, objective and relativeChange, from its diagnostics.
class EntryInfo {
public:
    EntryInfo(int nlhs, bool solver);
    ~EntryInfo();
    EntryInfo(const EntryInfo&) = delete;
    EntryInfo& operator=(const EntryInfo&) = delete;

    // Whether the caller asked for info.
    bool wanted() const { return wanted_; }
    // Records a refusal; the first one recorded is the call's status.
    void refuse(int status);
    int status() const { return status_; }
    bool refused() const { return status_ != entryStatus::computed; }
    // What the solver records, or null when info was not asked for.
    SolverDiagnostics* diagnostics() { return wanted_ && solver_ ? &diagnostics_ : nullptr; }

    // Stores info in the second output slot when it was asked for and the
    // entry stored its first output: the status, the text printed so far,
    // and a solver's records (none when it did not compute).
    void store(HostArray** plhs);

private:
    bool wanted_;
    bool solver_;
    SolverDiagnostics diagnostics_;
    int status_;
    ConsoleSink previous_;
};

#endif
