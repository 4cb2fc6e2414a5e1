drop table kcpd
drop table jfmx
drop table temp_baobiao
drop table spfl
drop table myole
drop table tceshi
drop table ohterhytixing
alter table sp drop column pfjia2
alter table sp drop column pfjia3
alter table sp drop column pfjia4
alter table sp drop column spfl
alter table thc drop column tcds
alter table yewuc drop column tcds
ALTER TABLE yewuzhu alter column djzhuangtai varchar(50)
ALTER TABLE yewuzhu alter column sfshangchuan varchar(50)
delete from pass where compass in ('jf_xs_frm','jf_ck_frm','tj_yybb_frm','kcjine','xs_xsckdelete_frm','lsjj_frm')
insert into ck(bianhao,mingcheng,sfmr) values('CK1','一号仓','是')
insert into yewuyuan(bianhao,mingcheng) values('YWY1','张三')
insert into khinfo(bianhao,mingcheng,pinyin,jiesuanje,yucunje,qiankuanje,jifen) values('KH1','李四','ls',20,0,30,0)
insert into gy(bianhao,mingcheng,pinyin,jiesuanje,yucunje,qiankuanje,sfmr) values('GHS1','五金厂','wjc',0,40,0,'是')
insert into sp(bianhao,mingcheng,leixing,jinjia,lsjia,sfjkc) values('SP1','衬衫','服装',20,30,'是')
insert into sp(bianhao,mingcheng,leixing,jinjia,lsjia,sfjkc) values('SP2','皮鞋','鞋',80,120,'是')
insert into sp(bianhao,mingcheng,jinjia,lsjia,sfjkc) values('SP3','杂项',1,2,'是')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP1',7,'CK1')
insert into kc(spbianhao,kcshuliang,ckbianhao) values('SP2',3,'CK1')
insert into yewuzhu(liushuihao,khbianhao,ckbianhao,zjine,yfjine,sfjine,qkjine,djzhuangtai,sfshangchuan) values('XS1','KH1','CK1',50,50,20,30,null,null)
insert into yewuc(liushuihao,spbianhao,ckbianhao,danjia,shuliang,xjjine) values('XS1','SP1','CK1',25,2,50)
insert into khhk(riqi,khbianhao,leixing,jine,caozuo) values(#2026-03-05#,'KH1','加欠款，减应付',30,'XS1')
insert into log(name,password,memo,ywybianhao,qx) values('clerk','123','','YWY1','')
insert into logpass(logid,passid,enable) select l.id, p.id, 0 from log l, pass p where l.name='clerk' and p.compass='xs_xs_frm'
