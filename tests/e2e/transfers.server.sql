create function purge_zero_stock() returns trigger language plpgsql as $$
begin
    delete from kc where spbianhao = new.spbianhao and ckbianhao = new.ckbianhao;
    return null;
end $$;
create trigger purge_zero_stock after update on kc for each row when (new.kcshuliang = 0)
    execute function purge_zero_stock();
create function purge_zero_sizes() returns trigger language plpgsql as $$
begin
    delete from floor where spbianhao = new.spbianhao and guige = new.guige
        and ckbianhao = new.ckbianhao;
    return null;
end $$;
create trigger purge_zero_sizes after update on floor for each row
    when (new.sl = 0 and new.ckbianhao <> '') execute function purge_zero_sizes();
