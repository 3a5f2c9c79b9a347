// Whether the user has asked the running call to stop (Ctrl-C). The host
// installs a query for the length of one call; long operations ask between
// slices, between iterations and between pieces of a large slice, always on
// the calling thread (host queries are not thread-safe, so worker threads
// never ask: the calling thread asks between their chunks). An operation
// that sees a request stops, releases what it holds and reports its
// interrupted status; the host then ends the call as it ends an interrupted
// built-in.
#ifndef VANTEL_CORE_INTERRUPTION_H
#define VANTEL_CORE_INTERRUPTION_H

// Answers true while an interruption is pending in the host.
typedef bool (*InterruptQuery)();

// Installs a query (null: none, nothing is ever interrupted) and forgets
// any request seen before.
void setInterruptQuery(InterruptQuery query);

// True when the query answers that an interruption is pending, and from
// then on without asking again until the next setInterruptQuery: every
// level of a nested loop that asks stops. Only the thread that installed
// the query asks the host; on any other thread this is interruptionSeen,
// so that code run by worker threads may call it too.
bool interruptRequested();

// Whether a call of interruptRequested has answered true since the query
// was installed (asks nothing).
bool interruptionSeen();

// Between the scales of one slice transform: asks only for a slice of at
// least INTERRUPT_CHECK_ELEMENTS elements, so that small slices, which the
// solvers transform again and again, pay nothing for it, while a large one
// is left at its next scale.
const long long INTERRUPT_CHECK_ELEMENTS = 65536;
inline bool interruptRequestedWithin(long long elements) {
    return elements >= INTERRUPT_CHECK_ELEMENTS && interruptRequested();
}

// For tests: the number of calls of interruptRequested so far.
long long interruptChecksMade();

// Installs a query for the lifetime of the object; none afterwards.
class InterruptScope {
public:
    explicit InterruptScope(InterruptQuery query) { setInterruptQuery(query); }
    ~InterruptScope() { setInterruptQuery(nullptr); }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;
};

#endif
