%VANTEL  Redundant multi-scale wavelet transform, forward or backward.
%   WX = VANTEL(X, 1) computes the forward undecimated (redundant) wavelet
%   transform of the real double array X (up to four dimensions) along
%   every dimension but the first, with periodic boundaries.
%   X = VANTEL(WX, -1) computes the backward transform of WX.
%   Y = VANTEL(X, DIRECTION, OPTIONS) takes its settings from the structure
%   OPTIONS. DIRECTION is truncated toward zero and must then be 1 or -1.
%
%   Fields of OPTIONS (every one optional):
%     L           number of scales (default: 3)
%     isometric   1 for the isometric transform, 0 for the noise normalized
%                 transform (default = 0)
%     qmf         filter (default: Daubechies-4)
%     dimensions  vector of the wavelet dimension(s), one or two of them
%                 (default: all but dimension 1)
%     verbose     1 prints a notice for every field left at its default
%     threads     number of threads (default 0: the number of cores this
%                 process may run on, or the value of the environment
%                 variable VANTEL_NUM_THREADS when it holds a positive
%                 integer; without the variable, a call on an array of
%                 2^20 elements or more takes at most the cores that
%                 other processes' running threads leave as it starts;
%                 1: the calling thread alone; a count above the
%                 cores this process may run on runs at that number of
%                 cores). Results and messages are the same, bit for
%                 bit, at every count. The threads of a call stay,
%                 parked, for the next one (each module keeps at most
%                 as many as the largest count it ran at, and nothing
%                 a call sized: a thread keeps only its stack)
%                 and end when the module is cleared.
%
%   Sizes: along one wavelet dimension the forward transform multiplies its
%   size by L+1 (band 0 holds the approximation, bands 1 to L the details,
%   scale 1 the finest); along two dimensions, listed d0 then d1, the size
%   of d0 is multiplied by 2*L and that of d1 by 2. Every other size stays.
%   Along each wavelet dimension the size of X must be a multiple of 2^L.
%   The backward transform divides in the same way.
%
%   Band layout of WX (1-based indices; VANTELBANDS lists them for any size):
%     along one dimension of size n: the approximation at 1..n, then the
%     detail of scale j at j*n+1..(j+1)*n for j = 1..L;
%     along two dimensions d0, d1 of sizes N0, N1: L blocks of 2*N0 along
%     d0, coarsest scale first (the block of scale s starts after
%     2*N0*(L-s)), each cut into the quadrants LL (the approximation at
%     scale s), HL (N0 further along d0), LH (N1 further along d1) and HH.
%     The first letter names the filter along d0, the second along d1 (L
%     low-pass, H high-pass). The backward transform reads only the LL
%     quadrant of scale L.
%   VANTELMAXLEVEL gives the largest L that a size allows.
%
%   [Y, INFO] = VANTEL(...) also returns the structure INFO,
%   which tells a script whether the call computed its result:
%     INFO.status   0 when the call computed its result; otherwise the
%                   kind of the first refusal it printed:
%                     1  an input array or the direction refused
%                     2  the options argument or one of its fields
%                        refused (a negative L among them)
%                     3  sizes refused: sizes that do not suit L and the
%                        dimensions, or a result too large
%                     4  out of memory
%                     5  refused by the transform itself: no slice to
%                        transform (an extent 0 outside the wavelet
%                        dimensions; the empty result still has its size)
%     INFO.message  the exact text the call printed, notices of verbose
%                   included ('' when it printed nothing)
%   A call with one output gathers none of this: its result, text and
%   speed stay as they are. With fewer inputs than required, the usage is
%   printed and neither output is returned.
%
%   Example:
%     x = randn(64, 64);
%     wx = vantel(x, 1);                        % 64 x 256
%     xr = vantel(wx, -1);                      % 64 x 64, equal to x
%     w2 = vantel(x, 1, struct('dimensions', [1 2], 'L', 3));  % 384 x 128
%
%   See also VANTELTHRESHOLDING, VANTELINVERSION, VANTELBANDS,
%            VANTELMAXLEVEL, VANTELTHRESHOLDS.
