delete from gscc
delete from ck
insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','001',1000,'是')
insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')
insert into yewuyuan(bianhao,mingcheng) values('YWY1','张三')
update log set ywybianhao='YWY1' where name='admin'
insert into khinfo(bianhao,mingcheng,pinyin,zhengjianlx,jiesuanje,yucunje,qiankuanje,jifen) values('KH1','李四','ls','',0,0,200,0)
insert into khinfo(bianhao,mingcheng,pinyin,zhengjianlx,jiesuanje,yucunje,qiankuanje,jifen) values('KH2','杭州锦绣装饰工程有限公司','hzjxzsgcyxgs','',0,0,1000,0)
insert into khinfo(bianhao,mingcheng,pinyin,zhengjianlx,jiesuanje,yucunje,qiankuanje,jifen) values('KH3','王五','ww','',0,0,300,0)
