% Timings of the vantel module (MEX or oct-file, whichever the folder
% TOOLBOX holds) on the benchmark's transform cases, for bench/peers.sh: one
% line per case, name and best time in ms. Beside each case, the same module
% call with L = 0 on an input of the output's size: it computes nothing but
% bridges, creates and returns an array of the same size, so it measures what
% the host costs around the transform (creating the output and, for a MEX
% module, copying it on return).
function peers(toolbox, repeats)
  if nargin < 2, repeats = 5; end
  cases = peer_cases(toolbox);
  for c = 1:rows(cases)
    [name, data, dims] = cases{c, :};
    options = struct('dimensions', dims);
    coefficients = vantel(data, 1, options);
    report_time([name ' forward'], best_ms(@() vantel(data, 1, options), repeats));
    report_time([name ' forward host'], best_ms(@() vantel(coefficients, 1, struct('dimensions', dims(1), 'L', 0)), repeats));
    report_time([name ' backward'], best_ms(@() vantel(coefficients, -1, options), repeats));
    report_time([name ' backward host'], best_ms(@() vantel(data, 1, struct('dimensions', dims(1), 'L', 0)), repeats));
  end
end
