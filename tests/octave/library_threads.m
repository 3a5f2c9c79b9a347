function ids = library_threads()
  % LIBRARY_THREADS  The ids of this process's threads that carry the
  % library's name ("vantel-worker"), as read from /proc; empty where there
  % is no /proc.
  ids = [];
  tasks = dir('/proc/self/task');
  for k = 1:numel(tasks)
    if tasks(k).name(1) == '.', continue; end
    fid = fopen(sprintf('/proc/self/task/%s/comm', tasks(k).name));
    if fid < 0, continue; end
    name = fgetl(fid);
    fclose(fid);
    if ischar(name) && strcmp(name, 'vantel-worker')
      ids(end + 1) = str2double(tasks(k).name);
    end
  end
  ids = sort(ids);
end
