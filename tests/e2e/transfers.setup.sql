delete from gscc
delete from ck
insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','001',1000,'是')
insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')
insert into ck(bianhao,mingcheng,sfmr) values('CK2','二号仓','否')
insert into yewuyuan(bianhao,mingcheng) values('YWY1','张三')
update log set ywybianhao='YWY1' where name='admin'
insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,ygtc,sfjkc,sfkb) values('SP1','螺丝','111',8,10,9,2,8,0.5,'是','否')
insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,ygtc,sfjkc,sfkb) values('SP2','地砖','222',40,50,45,1,40,0,'是','否')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',2,'CK1')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP2',10,'CK1')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP2',3,'CK2')
insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'',0)
insert into floor(spbianhao,guige,js,ckbianhao,sl) values('SP2','60x60',4,'CK1',12)
