delete from gscc
delete from ck
insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','001',1000,'是')
insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')
insert into yewuyuan(bianhao,mingcheng) values('YWY1','张三')
update log set ywybianhao='YWY1' where name='admin'
insert into gy(bianhao,mingcheng,pinyin,jiesuanje,yucunje,qiankuanje,sfmr) values('GHS1','五金厂','wjc',0,100,0,'是')
insert into khinfo(bianhao,mingcheng,pinyin,zhengjianlx,jiesuanje,yucunje,qiankuanje,jifen) values('KH1','李四','ls','',0,0,0,0)
insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,ygtc,sfjkc,sfkb) values('SP1','电钻','111',40,50,45,0,40,0,'是','否')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',20,'CK1')
