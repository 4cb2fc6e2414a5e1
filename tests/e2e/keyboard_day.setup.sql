delete from gscc
delete from ck
insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','001',1000,'是')
insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')
insert into yewuyuan(bianhao,mingcheng) values('YWY1','张三')
update log set ywybianhao='YWY1' where name='admin'
insert into khinfo(bianhao,mingcheng,pinyin,zhengjianlx,jiesuanje,yucunje,qiankuanje,jifen) values('KH1','李四','ls','',0,0,0,0)
insert into khinfo(bianhao,mingcheng,pinyin,zhengjianlx,jiesuanje,yucunje,qiankuanje,jifen) values('KH2','杭州锦绣装饰工程有限公司','hzjxzsgcyxgs','',0,0,200,0)
insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,ygtc,sfjkc,sfkb) values('SP1','不锈钢自攻螺丝','6900001',8,10,9,0,8,0,'是','否')
insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,ygtc,sfjkc,sfkb) values('SP2','镀锌六角螺母','6900002',4,5.5,4.5,0,4,0,'是','否')
insert into sp(bianhao,mingcheng,tiaoxingma,jinjia,lsjia,pfjia,jifen,avgPrice,ygtc,sfjkc,sfkb) values('SP3','防锈挂钩','6900003',5,7.395,7,0,5,0,'是','否')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',200,'CK1')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP2',100,'CK1')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP3',50,'CK1')
insert into gy(bianhao,mingcheng,pinyin,jiesuanje,yucunje,qiankuanje,sfmr) values('GHS1','五金厂','wjc',0,0,0,'否')
insert into ck(bianhao,mingcheng,sfmr) values('CK2','二号仓','否')
insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH2','微信','',0,'否')
