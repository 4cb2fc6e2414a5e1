create trigger purge_zero_stock after update on kc when new.kcshuliang=0 begin delete from kc where spbianhao=new.spbianhao and ckbianhao=new.ckbianhao; end
create trigger purge_zero_sizes after update on floor when new.sl=0 and new.ckbianhao<>'' begin delete from floor where spbianhao=new.spbianhao and guige=new.guige and ckbianhao=new.ckbianhao; end
