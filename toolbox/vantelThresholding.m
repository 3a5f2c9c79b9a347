%VANTELTHRESHOLDING  Denoising with an analysis prior on wavelet coefficients.
%   Y = VANTELTHRESHOLDING(X, THRESHOLDS) returns, slice by slice, the
%   array Y close to X whose wavelet coefficients (the forward transform of
%   VANTEL) are held down by THRESHOLDS, one threshold for every
%   coefficient. It runs a fixed number of accelerated dual
%   projected-gradient iterations (FISTA on the dual); there is no
%   convergence test.
%   Y = VANTELTHRESHOLDING(X, THRESHOLDS, OPTIONS) takes its settings from
%   the structure OPTIONS.
%
%   X is a real double array of up to four dimensions; THRESHOLDS must have
%   exactly the size of VANTEL(X, 1, OPTIONS). Y has the size of X.
%
%   Fields of OPTIONS (every one optional):
%     L                 number of scales (default: 3)
%     MaximumIteration  number of iterations (default: 24)
%     isometric         1 for the isometric transform, 0 for the noise
%                       normalized transform (default = 0)
%     qmf               filter (default: Daubechies-4)
%     dimensions        vector of the wavelet dimension(s) (default: all
%                       but dimension 1)
%     verbose           1 prints a notice for every field left at its default
%     threads           number of threads (default 0: as for VANTEL, whose
%                       help says how the count is chosen and what threads
%                       keep between calls; 1: the calling thread alone).
%                       Each thread beyond the first holds at most one
%                       set of the solver's work buffers: one slice of
%                       each domain and two more wavelet-domain slices, a
%                       work buffer of at most two direct-domain slices,
%                       a few vectors as long as the longest wavelet
%                       dimension and, along one wavelet dimension, at
%                       most 16 MB for runs of neighbouring slices.
%
%   THRESHOLDS follows the band layout of the wavelet domain (see VANTEL
%   and VANTELBANDS). VANTELTHRESHOLDS makes one from the noise level of
%   every band: k times sigma times the norm of the band's filter, zero on
%   the approximation by default.
%
%   [Y, INFO] = VANTELTHRESHOLDING(...) also returns the structure INFO,
%   which tells a script whether the call computed its result:
%     INFO.status   0 when the call computed its result; otherwise the
%                   kind of the first refusal it printed:
%                     1  an input array refused (class, dimensions)
%                     2  the options argument or one of its fields
%                        refused (a negative L among them)
%                     3  sizes refused: sizes that do not suit L and the
%                        dimensions, THRESHOLDS not of the size of
%                        VANTEL(X, 1, OPTIONS), or a result too large
%                     4  out of memory
%                     5  refused by the solver itself: no slice to
%                        work on, L = 0, or more than two wavelet
%                        dimensions
%     INFO.message  the exact text the call printed, notices of verbose
%                   included ('' when it printed nothing)
%     INFO.iterations      the number of iterations run: MaximumIteration,
%                          or 1 when it is below 1 (one projection always
%                          runs); 0 when the call was refused
%     INFO.objective       1 x iterations: after iteration k, the objective
%                          1/2*|s - X|^2 + sum(THRESHOLDS .* |W s|) of the
%                          whole array (W the forward transform, W s =
%                          VANTEL(s, 1, OPTIONS)), where s is the result a
%                          call with MaximumIteration k returns; its last
%                          value is that of Y. A coefficient 0 adds nothing,
%                          whatever its threshold.
%     INFO.relativeChange  1 x iterations: |s_k - s_(k-1)| / |s_k| over the
%                          whole array, s_0 being X (0 where s_k is 0)
%   The records cost about one more forward and one more backward transform
%   per iteration and slice; the result is the same to the bit. Where
%   INFO.objective stops falling and INFO.relativeChange is small, more
%   iterations change little.
%   A call with one output gathers none of this: its result, text and
%   speed stay as they are. With fewer inputs than required, the usage is
%   printed and neither output is returned.
%
%   Example:
%     x = cumsum(randn(8, 64), 2);
%     noisy = x + 0.1 * randn(size(x));
%     thresholds = 0.3 * ones(8, 256);          % L = 3: 64 * (3 + 1)
%     y = vantelThresholding(noisy, thresholds);
%
%   See also VANTEL, VANTELINVERSION, VANTELTHRESHOLDS, VANTELBANDS,
%            VANTELMAXLEVEL.
