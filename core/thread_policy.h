// The thread policy of the library, in one table: how many threads an
// operation uses, and the smallest part of every kind of work it shares
// out. Each limit says why it is what it is and which case of the benchmark
// (bench/thread_cases.cpp, `make bench`) measures it. A thread limit is
// written here and nowhere else (tests/rules/check-layers.sh checks that).
#ifndef VANTEL_CORE_THREAD_POLICY_H
#define VANTEL_CORE_THREAD_POLICY_H

// The count rule (threadCountFor, defaultThreadCount in thread_pool.h): a
// request above 0 is taken as it is; otherwise the value of this
// environment variable when it is a positive decimal integer alone;
// otherwise the cores of the process's affinity mask (the hardware count
// where there is no mask), at least 1. A pool starts at most MAX_THREADS.
// A module call (callThreadCount) runs at most at the cores of the mask:
// more threads than cores only wait for each other, and every thread stays
// parked between calls; at the default count, a large one at most at the
// cores not busy (BUSY_MACHINE_ELEMENTS_MINIMUM).
const char* const THREAD_COUNT_VARIABLE = "VANTEL_NUM_THREADS";
// A value of the variable above this is no count but a typing slip; it
// also keeps the reading of its digits inside the int range.
const long long THREAD_COUNT_TEXT_MAXIMUM = 1 << 20;
// Bounds the workers' buffers whatever is asked for; far above the cores of
// any machine the library serves. Case: threads/*/default.
const int MAX_THREADS = 256;
// A module call at the default count (no request, no variable) on arrays
// of at least this many elements takes no more threads than the cores that
// the running threads of other processes leave as it starts, and at least
// one (callThreadCount): processes that share the machine then split its
// cores, instead of each running a thread on every core, where they only
// wait for each other and evict each other's caches. Smaller calls do not
// ask: asking (a read of /proc/loadavg, and of /proc/self/task where the
// machine looks busy) costs more than their threads could lose. Case:
// bench/processes.sh.
const long long BUSY_MACHINE_ELEMENTS_MINIMUM = 1 << 20;

// Chunks of slices among workers (the transform driver, both solvers):
// arrays below this many doubles (both domains together) stay on the
// calling thread, where the hand-over costs more than the threads gain.
// Cases: threads/1024x1024 dim 1, dim 2, 128x128x64 dim 3.
const long long PARALLEL_TRANSFORM_MINIMUM = 1 << 16;

// Workers an operation takes on: one for every this many doubles of its
// arrays (both domains together; for the work inside one slice, that
// slice's), so that each worker's share outweighs the making of its
// workspace and the hand-overs, and no call is slower at the default count
// than at one thread. Cases: the per-call ladder (bench/ladder.sh), vantel
// 256x64 dim 1, thresholding 128x128 [1 2], inversion 4x16384; and
// threads/thresholding 128x128 [1 2], threads/256x256 dims [1 2].
const long long WORK_PER_WORKER = 1 << 16;
// Work worth fewer workers than this stays on the calling thread: two or
// three threads gain at most about 1.5 times at such sizes, and on a
// machine shared with other work (a virtual machine whose cores the host
// also runs others on) a thread that runs late costs a call more than
// that. Cases: the per-call ladder, vantel 128x128 [1 2] (3 workers' work).
const int SHARED_WORKERS_MINIMUM = 4;

// The work inside one slice of an iterative solver, whose every iteration
// goes over the same arrays, in slices up to this many wavelet-domain
// doubles: each step parts the slice alike, block by block of the wavelet
// domain, and every thread keeps its parts from one step and one iteration
// to the next (owned parts, ThreadPool::run), so that its share
// stays in its own caches. In larger slices a thread's share does not fit
// them, and parts taken as threads come free balance threads the system
// runs late better. Cases: threads/thresholding 128x128 [1 2],
// threads/thresholding 512x512 [1 2].
const long long OWNED_SLICE_MAXIMUM = 1 << 19;
// Workers such a slice takes on: one per this many of its doubles. Fewer
// doubles per worker than elsewhere, since a worker's share stays in its
// caches for all the iterations; more workers than this cut the parts so
// thin that the rows their filters reach beyond them, computed or read
// twice, cost more than they gain (a 128 x 128 slice of three scales
// takes 8). Case: threads/thresholding 128x128 [1 2].
const long long OWNED_WORK_PER_WORKER = 3 << 13;

// Chunks of slices per worker: several, so that a worker the system runs
// late holds up one small chunk rather than its whole share. Cases:
// threads/1024x1024 dim 1, dim 2, 128x128x64 dim 3, the solver cases.
const int CHUNKS_PER_WORKER = 4;

// A recording thresholding on a team holds each slice's parts of the
// records (three doubles per iteration) until its wave of slices is done,
// then adds them in slice order: at most this many doubles, or one wave of
// CHUNKS_PER_WORKER chunks per worker, so that the memory stays small
// whatever the slice count while a wave still keeps every thread busy.
// Case: bench/records.sh, thresholding 4096x256 dim 2.
const long long RECORD_PARTS_HELD = 1 << 15;

// A filter pass inside one slice, by vectors or by ranges of positions: a
// pass costs several sweeps per element, and a hand-over to threads that
// are looking out costs about a microsecond, so its parts may be far
// smaller than a sweep's. Cases: threads/128x128 dims [1 2], threads/256x256
// dims [1 2], threads/1024x1024 dims [1 2] (one slice each).
const long long PARALLEL_PASS_MINIMUM = 1 << 12;
// One part per thread: a pass's parts cost alike, and more of them only add
// hand-overs. Case: threads/1024x1024 dims [1 2].
const int PASS_PARTS_PER_THREAD = 1;

// A scale of a two-dimensional slice taken by stripes, in outputs: as small
// as a pass's part, since a stripe costs about as much per output.
// Cases: threads/128x128 dims [1 2], threads/256x256 dims [1 2].
const long long PARALLEL_STRIPES_MINIMUM = 1 << 12;
// Several parts per thread: a thread the system runs late then holds up one
// small part rather than the whole scale. Case: threads/1024x1024 dims [1 2].
const int STRIPE_PARTS_PER_THREAD = 4;

// The blocks of one long vector, in positions: as a filter pass, since a
// block's scales cost as much per position. Cases: threads/1x1048576 dim 2,
// threads/1048576x1 dim 1.
const long long PARALLEL_BLOCKS_MINIMUM = 1 << 14;

// An element sweep of the combination engine: fewer elements than four
// times this stay on the calling thread, where a sweep is cheaper than the
// hand-over. Case: threads/sweep N (the size where threads start to pay).
const int PARALLEL_SWEEP_MINIMUM = 1 << 15;
// Parts per thread of a sweep over memory, whose parts cost alike whatever
// their size; several, so that a late thread holds up a small part only.
// Case: threads/sweep N.
const int SWEEP_PARTS_PER_THREAD = 4;

// A sweep or a dual step under owned parts (OWNED_SLICE_MAXIMUM), one part
// per thread of every block: its arrays are in the caches of the slice's
// threads, not in memory, so sharing it pays at far fewer elements.
// Case: threads/thresholding 128x128 [1 2].
const int OWNED_SWEEP_MINIMUM = 1 << 12;

// The one-sweep dual step of the solvers: a sweep like the engine's.
// Case: threads/thresholding 512x512 [1 2].
const int PARALLEL_DUAL_STEP_MINIMUM = 1 << 15;

// The primal step of grouped sources, in doubles of proximal arguments: a
// sweep like the engine's. Cases: threads/inversion 8x65536 dim 2,
// threads/inversion 65536x8 dim 1.
const long long PARALLEL_MIXING_MINIMUM = 1 << 15;

#endif
