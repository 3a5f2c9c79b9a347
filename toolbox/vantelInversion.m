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
%     threads           number of threads (default 0: the number of cores this
%                       process may run on, or the value of the environment
%                       variable VANTEL_NUM_THREADS when it holds a positive
%                       integer; 1: the calling thread alone). Results and
%                       messages are the same, bit for bit, at every count.
%                       Each thread beyond the first holds at most one
%                       set of the solver's work buffers (one slice of
%                       each domain and the group buffers of its sources).
%
%   THRESHOLDS follows the band layout of the wavelet domain (see VANTEL
%   and VANTELBANDS); VANTELTHRESHOLDS makes one from the noise level of
%   every band, for instance of the least-squares estimate AtA \ AtY.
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
