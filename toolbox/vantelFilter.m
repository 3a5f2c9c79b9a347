function qmf = vantelFilter(name)
%VANTELFILTER  Orthonormal low-pass filter of a wavelet family, by name.
%   QMF = VANTELFILTER(NAME) returns the low-pass (scaling) filter of the
%   orthonormal wavelet NAME as a row vector, in the form the option qmf of
%   VANTEL, VANTELTHRESHOLDING and VANTELINVERSION takes: its sum is
%   sqrt(2), its sum of squares 1, and it is orthogonal to its own shifts
%   by an even number of samples. The high-pass filters follow from it.
%   NAMES = VANTELFILTER() returns the cell array of all the names.
%
%   Names:
%     'db1' .. 'db20'     Daubechies, N = 1..20: 2N taps, N vanishing
%                         moments of the wavelet, the minimum-phase choice
%                         ('db1' is the Haar filter, 'db2' the modules'
%                         default Daubechies-4)
%     'sym2' .. 'sym20'   symlets, N = 2..20: 2N taps and N vanishing
%                         moments like dbN, the least asymmetric of the
%                         filters with these properties (phase closest
%                         to linear, see below)
%     'coif1' .. 'coif5'  coiflets, N = 1..5: 6N taps, 2N vanishing moments
%                         of the wavelet, and moments 1..2N-1 of the scaling
%                         function vanish too
%   Names are read without regard to case ('DB4' is 'db4'), and 'haar' is
%   'db1'.
%   The order of the taps is that of the default filter, the order of the
%   published low-pass reconstruction filters (PyWavelets' rec_lo, the
%   wavelet tables of MATLAB): for 'db2' the largest tap comes second,
%   [0.4830 0.8365 0.2241 -0.1294]; a symlet or a coiflet comes in the
%   direction those tables give it.
%
%   The filters are computed, not stored. Daubechies filters and symlets
%   come from the spectral factorisation of the half-band polynomial
%   P(y) = sum over k < N of nchoosek(N-1+k, k) y^k, with y = sin(w/2)^2:
%   of every pair of zeros z, 1/z the Daubechies filter takes the one
%   inside the unit circle. The symlet takes, of all the choices (a
%   conjugate pair as a whole), the one whose phase theta(w) of
%   sum_k h(k) exp(-i k w) is closest to a linear phase -d w of a whole or
%   half number d of samples, the phase of a filter symmetric about one of
%   its taps or about the midpoint between two: the one with the least
%   integral over (0, pi) of (theta(w) + d w)^2, minimal over d.
%   Coiflets solve their conditions (orthonormality, the two sets of
%   moments) by Newton's method, from the interpolating filter of the same
%   order and from that filter made orthonormal. The conditions have many
%   solutions; the coiflet is the one with the largest centre tap
%   (0-based 4N-1), the one most concentrated at its centre. Which
%   solution Newton's method reaches depends on the start in no simple
%   way: the centre tap is the largest of the solutions reached from the
%   two starts (with full steps, and with first steps of a half and of a
%   quarter), not proven the largest of all. Every filter is finally
%   refined by Newton's method on its own conditions, so that it is
%   orthonormal to about 1e-15, and then turned to the published direction
%   (a coiflet reversed, its centre tap at 0-based 2N). The filters come
%   from a table of those computations, written once, so that their bits
%   do not depend on the BLAS and LAPACK beneath Octave.
%
%   Example:
%     options = struct('qmf', vantelFilter('sym8'), 'L', 4);
%     wx = vantel(randn(4, 256), 1, options);
%     % VANTELDENOISE and VANTELTHRESHOLDS also take the name itself:
%     y = vantelDenoise(randn(1, 256), struct('qmf', 'coif2'));
%
%   See also VANTEL, VANTELDENOISE, VANTELTHRESHOLDS.
names = filterNames();
if nargin < 1
  qmf = names;
  return;
end
if isa(name, 'string') && isscalar(name)
  name = char(name);
end
canonical = canonicalFilterName(name, names);
if isempty(canonical)
  error('vantel:unknownFilter', ...
        'vantelFilter: unknown filter name; the names are db1 to db20, sym2 to sym20 and coif1 to coif5.');
end
name = canonical;
qmf = reshape(hex2num(strsplit(filterTable(name), ' ')), 1, []);
end

function names = filterNames()
names = [arrayfun(@(n) sprintf('db%d', n), 1:20, 'UniformOutput', false), ...
         arrayfun(@(n) sprintf('sym%d', n), 2:20, 'UniformOutput', false), ...
         arrayfun(@(n) sprintf('coif%d', n), 1:5, 'UniformOutput', false)];
end
