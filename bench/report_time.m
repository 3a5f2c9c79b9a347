% One line of a timing list: the case's name, a tab and the time in ms.
function report_time(name, ms)
  printf('%s\t%.3f\n', name, ms);
  fflush(stdout);
end
