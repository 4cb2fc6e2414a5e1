delete from ck
insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')
insert into ck(bianhao,mingcheng,sfmr) values('CK2','二号仓','否')
insert into spfl(keyid,parentid,CataName) values('S1','','饮料')
insert into spfl(keyid,parentid,CataName) values('S2','','酒类')
