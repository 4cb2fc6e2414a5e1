delete from gscc
delete from ck
insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','001',1000,'是')
insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')
insert into ck(bianhao,mingcheng,sfmr) values('CK2','二号仓','否')
insert into yewuyuan(bianhao,mingcheng) values('YWY1','张三')
update log set ywybianhao='YWY1' where name='admin'
insert into gy(bianhao,mingcheng,pinyin,jiesuanje,yucunje,qiankuanje,sfmr) values('GHS1','五金厂','wjc',0,0,0,'是')
insert into khinfo(bianhao,mingcheng,pinyin,zhengjianlx,jiesuanje,yucunje,qiankuanje,jifen) values('KH1','李四','ls','',0,0,0,0)
insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,ygtc,sfjkc,sfkb) values('SP1','螺丝','111',3,5,5,0,3.2,0.5,'是','否')
insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,ygtc,sfjkc,sfkb) values('SP2','地板','222',8,30,30,0,10,0,'是','否')
insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,ygtc,sfjkc,sfkb) values('FW1','安装','333',0,50,50,0,0,0,'否','否')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',20,'CK1')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP2',100,'CK1')
insert into floor(spbianhao,guige,js,sl,ckbianhao) values('SP2','250x100',1,0,'')
insert into floor(spbianhao,guige,js,sl,ckbianhao) values('SP2','250x100',1,50,'CK1')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('FW1',0,'CK1')
