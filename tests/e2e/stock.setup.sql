delete from gscc
delete from ck
insert into gscc(bianhao,leixing,kahao,jine,sfmr) values('ZH1','现金','001',1000,'是')
insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')
insert into ck(bianhao,mingcheng,sfmr) values('CK2','二号仓','否')
insert into yewuyuan(bianhao,mingcheng) values('YWY1','张三')
update log set ywybianhao='YWY1' where name='admin'
insert into gy(bianhao,mingcheng,pinyin,jiesuanje,yucunje,qiankuanje,sfmr) values('GHS1','果品批发','gppf',0,0,0,'是')
insert into spfl(keyid,parentid,CataName) values('S1','','饮料')
insert into spfl(keyid,parentid,CataName) values('S2','S1','果汁')
insert into spfl(keyid,parentid,CataName) values('S3','','五金')
insert into sp(bianhao,mingcheng,pinyin,spfl,leixing,danwei,avgPrice,xianxian,shangxian,sfjkc,sfkb) values('SP1','橙汁','cz','S2','饮品','瓶',2.5,8,100,'是','否')
insert into sp(bianhao,mingcheng,pinyin,spfl,leixing,danwei,avgPrice,xianxian,shangxian,sfjkc,sfkb) values('SP2','可乐','kl','S1','饮品','瓶',1.2,0,50,'是','否')
insert into sp(bianhao,mingcheng,pinyin,spfl,leixing,danwei,avgPrice,xianxian,shangxian,sfjkc,sfkb) values('SP3','螺丝','ls','S3','五金件','个',0.1,5,1000,'是','否')
insert into jhc(liushuihao,spbianhao,ckbianhao,khbianhao,jhrq,shuliang) values('JH1','SP1','CK1','GHS1',#2026-01-05#,1)
