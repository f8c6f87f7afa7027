Eexecute block returns (r varchar(99)) as declare i int = 0; declare s varchar(99) = 'x';
begin
  select first 1q'!'!' || (0||1||x'41'||0x1F||1e-5) from rdb$database into :r;
  while (i < 3) do if (i = 0) then i = 1; else if (i = 1) then begin i = 2; end else i = case when i = 2 then 3 else 4 end;
  for execute statement 'select ''a''||q''{b}'' from rdb$database' into :r do suspend;
  execute statement (_win1250'execute block as begin execute statement ''select 1 from rdb$database''; end');
  execute statement :s || '';
  when any do r = 'x'; -- c\r
end

select "a
b" || q'<x
y>' from t
