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
%     threads           number of threads (default 0: the number of cores this
%                       process may run on, or the value of the environment
%                       variable VANTEL_NUM_THREADS when it holds a positive
%                       integer; 1: the calling thread alone). Results and
%                       messages are the same, bit for bit, at every count.
%                       Each thread beyond the first holds at most one
%                       set of the solver's work buffers (one slice of
%                       each domain and two wavelet-domain slices).
%
%   THRESHOLDS follows the band layout of the wavelet domain (see VANTEL
%   and VANTELBANDS). VANTELTHRESHOLDS makes one from the noise level of
%   every band: k times sigma times the norm of the band's filter, zero on
%   the approximation by default.
%
%   Example:
%     x = cumsum(randn(8, 64), 2);
%     noisy = x + 0.1 * randn(size(x));
%     thresholds = 0.3 * ones(8, 256);          % L = 3: 64 * (3 + 1)
%     y = vantelThresholding(noisy, thresholds);
%
%   See also VANTEL, VANTELINVERSION, VANTELTHRESHOLDS, VANTELBANDS,
%            VANTELMAXLEVEL.
