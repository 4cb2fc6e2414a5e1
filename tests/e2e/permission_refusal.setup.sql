insert into log(name,password,memo,ywybianhao,qx) values('clerk','123','','','')
insert into logpass(logid,passid,enable) select l.id, p.id, 0 from log l, pass p where l.name='clerk' and p.compass in ('FBackup','Company_frm','logpass_frm')
