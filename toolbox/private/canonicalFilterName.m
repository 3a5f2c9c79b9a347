function canonical = canonicalFilterName(name, names)
%CANONICALFILTERNAME  The filter name NAME as VANTELFILTER lists it, or '' when it names none.
%   Names are read without regard to case, and 'haar' is 'db1'.
canonical = '';
if ~ischar(name) || ~isrow(name)
  return;
end
name = lower(name);
if strcmp(name, 'haar')
  name = 'db1';
end
if any(strcmp(name, names))
  canonical = name;
end
end
