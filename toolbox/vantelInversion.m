%VANTELINVERSION  Recovery of mixed sources with an analysis prior.
%   S = VANTELINVERSION(S0, AtA, AtY, THRESHOLDS) estimates the sources S
%   of the mixing model Y = A*S from the starting estimate S0, the products
%   AtA = A'*A and AtY = A'*Y, and one threshold for every wavelet
%   coefficient of the sources. It runs a fixed number of primal-dual
%   iterations; there is no convergence test.
%   S = VANTELINVERSION(S0, AtA, AtY, THRESHOLDS, OPTIONS) takes its
%   settings from the structure OPTIONS.
%
%   S0 is a real double array of up to four dimensions whose slices over
%   the wavelet dimensions are the sources (with the default dimensions,
%   one source per row). AtA is square, with one row and one column per
%   source; AtY has the size of S0; THRESHOLDS has the size of
%   VANTEL(S0, 1, OPTIONS). S has the size of S0. When the inputs are not
%   consistent, an error is printed and S0 is returned unchanged.
%
%   Fields of OPTIONS (every one optional):
%     L                 number of scales (default: 3)
%     MaximumIteration  number of iterations (default: 24)
%     nonNegative       1 to find non-negative sources only (default: 0)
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
%                       each domain, the buffers of one group of
%                       neighbouring sources, a work buffer of at most two
%                       direct-domain slices, a few vectors as long as the
%                       longest wavelet dimension and, along one wavelet
%                       dimension, at most 16 MB for runs of neighbouring
%                       slices.
%
%   THRESHOLDS follows the band layout of the wavelet domain (see VANTEL
%   and VANTELBANDS); VANTELTHRESHOLDS makes one from the noise level of
%   every band, for instance of the least-squares estimate AtA \ AtY.
%
%   [S, INFO] = VANTELINVERSION(...) also returns the structure INFO,
%   which tells a script whether the call computed its result:
%     INFO.status   0 when the call computed its result; otherwise the
%                   kind of the first refusal it printed:
%                     1  an input array refused (class, dimensions)
%                     2  the options argument or one of its fields
%                        refused (a negative L among them)
%                     3  sizes refused: sizes that do not suit L and the
%                        dimensions, THRESHOLDS not of the size of
%                        VANTEL(S0, 1, OPTIONS), AtA or AtY not
%                        matching S0, or a result too large
%                     4  out of memory
%                     5  refused by the solver itself: no slice to
%                        work on, L = 0, or more than two wavelet
%                        dimensions
%     INFO.message  the exact text the call printed, notices of verbose
%                   included ('' when it printed nothing)
%     INFO.iterations      the number of iterations run: MaximumIteration,
%                          or 1 when it is below 1 (one step always runs);
%                          0 when the call was refused
%     INFO.objective       1 x iterations: after iteration k, the objective
%                          1/2*<S, AtA*S> - <S, AtY> + sum(THRESHOLDS .* |W S|)
%                          of all sources (W the forward transform, W S =
%                          VANTEL(S, 1, OPTIONS)), where S is the result a
%                          call with MaximumIteration k returns (made
%                          non-negative with nonNegative); its last value is
%                          that of the returned S. This is 1/2*|A*S - Y|^2
%                          + sum(THRESHOLDS .* |W S|) less the constant
%                          1/2*|Y|^2, which the module does not know: the
%                          values may be negative and compare only with each
%                          other. A coefficient 0 adds nothing, whatever its
%                          threshold.
%     INFO.relativeChange  1 x iterations: |S_k - S_(k-1)| / |S_k| over all
%                          sources, S_0 being S0 (0 where S_k is 0)
%   The records cost one more forward transform of every source, and the
%   inner products of every pair of sources, per iteration; the result is
%   the same to the bit.
%   A call with one output gathers none of this: its result, text and
%   speed stay as they are. With fewer inputs than required, the usage is
%   printed and neither output is returned.
%
%   Example:
%     S = abs(cumsum(randn(3, 64), 2));         % three sources
%     A = randn(5, 3);  Y = A * S;
%     thresholds = 0.01 * ones(3, 256);         % L = 3: 64 * (3 + 1)
%     Shat = vantelInversion(zeros(3, 64), A' * A, A' * Y, thresholds, ...
%                            struct('nonNegative', 1, 'MaximumIteration', 200));
%
%   See also VANTEL, VANTELTHRESHOLDING, VANTELTHRESHOLDS, VANTELBANDS,
%            VANTELMAXLEVEL.
