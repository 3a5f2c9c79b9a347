function tests = test_threads()
  % The option field threads: every module gives the same bits and the same
  % console text at every thread count, and verbose prints no notice for it.
  tests = {
    'the transform gives the bits of one thread', @transform_counts;
    'the thresholding gives the bits of one thread', @thresholding_counts;
    'the inversion gives the bits of one thread', @inversion_counts;
    'NaN and infinities give the bits of one thread', @nan_infinity_counts;
    'verbose prints no notice for threads', @no_notice;
  };
end

function counts = thread_counts()
  counts = [2 3 7 0 2.9 -0.5];  % 0 and -0.5 (truncated to 0): the default
end

% The module on args with the options plus threads = 1 and plus each
% count: equal outputs bit for bit and equal console text.
function same_at_every_count(module, args, options, what)
  f = str2func(module);
  options.threads = 1;
  one_text = evalc('one = f(args{:}, options);');
  for n = thread_counts()
    options.threads = n;
    text = evalc('many = f(args{:}, options);');
    expect_text(text, one_text, sprintf('%s, %s, threads %g', module, what, n));
    expect_true(isequal(typecast(many(:), 'uint64'), typecast(one(:), 'uint64')), ...
                '%s, %s: threads %g changes the result', module, what, n);
  end
end

function transform_counts()
  x = randn(64, 512);
  same_at_every_count('vantel', {x, 1}, struct(), 'rows');
  same_at_every_count('vantel', {x, 1}, struct('dimensions', 1), 'columns');
  same_at_every_count('vantel', {randn(256, 256), 1}, struct('dimensions', [1 2], 'L', 2), 'one image');
  same_at_every_count('vantel', {randn(64, 2048), -1}, struct(), 'backward');
  same_at_every_count('vantel', {randn(32, 32, 40), 1}, struct('dimensions', [2 1]), 'a cube');
end

function thresholding_counts()
  same_at_every_count('vantelThresholding', {randn(64, 256), 0.3 * rand(64, 1024)}, ...
                      struct('MaximumIteration', 6), 'rows');
  same_at_every_count('vantelThresholding', {randn(128, 128), 0.3 * rand(768, 256)}, ...
                      struct('dimensions', [1 2], 'MaximumIteration', 4), 'one image');
end

function inversion_counts()
  S0 = randn(8, 4096);
  A = randn(12, 8);
  AtA = A' * A;
  AtY = A' * randn(12, 4096);
  thresholds = 0.1 * rand(8, 16384);
  same_at_every_count('vantelInversion', {S0, AtA, AtY, thresholds}, struct('MaximumIteration', 5), 'rows');
  same_at_every_count('vantelInversion', {S0, AtA, AtY, thresholds}, ...
                      struct('MaximumIteration', 3, 'nonNegative', 1), 'non-negative');
end

% NaN of both signs and other payloads beside infinities, in the data and
% in the thresholds: a NaN meeting another takes the sign and payload of one
% of them, and which one must not depend on where a thread's part or a
% vector loop begins.
function nan_infinity_counts()
  x = zeros(1024);
  x(5, 7) = NaN;
  x(900, 3) = Inf;
  same_at_every_count('vantelThresholding', {x, 0.3 * ones(6144, 2048)}, ...
                      struct('dimensions', [1 2], 'MaximumIteration', 6), 'one NaN beside an infinity');
  mixed = [NaN, -NaN, Inf, -Inf, typecast(uint64(0x7FF80000000007A2), 'double'), 1.5];
  signal = mixed(1 + mod(0:64 * 4096 - 1, numel(mixed)));
  signal(1:7:end) = randn(1, numel(1:7:numel(signal)));
  rows = reshape(signal, 64, 4096);
  same_at_every_count('vantel', {rows, 1}, struct(), 'rows with NaN and Inf');
  same_at_every_count('vantel', {reshape(signal(1:256 * 256), 256, 256), 1}, ...
                      struct('dimensions', [1 2], 'L', 2), 'an image with NaN and Inf');
  same_at_every_count('vantel', {reshape(signal(1:8 * 65536 / 8), 8, 8192), -1}, struct(), 'backward');
  bounds = 0.3 * ones(64, 4 * 4096);
  bounds(3:11:end) = NaN;
  bounds(5:13:end) = Inf;
  bounds(7:17:end) = -0.2;
  same_at_every_count('vantelThresholding', {rows, bounds}, struct('MaximumIteration', 4), ...
                      'rows, NaN and Inf thresholds');
  S0 = reshape(signal(1:4 * 16384), 4, 16384);
  A = [2 1 0 0; 1 3 1 0; 0 1 4 1; 0 0 1 5];
  same_at_every_count('vantelInversion', {S0, A' * A, A' * S0, 0.1 * ones(4, 4 * 16384)}, ...
                      struct('MaximumIteration', 3), 'sources with NaN and Inf');
end

function no_notice()
  x = reshape(1:256, 8, 32);
  with = evalc('a = vantel(x, 1, struct(''verbose'', 1, ''threads'', 3));');
  without = evalc('b = vantel(x, 1, struct(''verbose'', 1));');
  expect_text(with, without, 'verbose with threads');
  expect_true(isequal(a, b), 'threads changes the result');
end
