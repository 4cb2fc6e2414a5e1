insert into khinfo(bianhao,mingcheng,pinyin,shouji) values('KH001','张三商店','zsss','13912345678')
insert into khinfo(bianhao,mingcheng,pinyin,shouji) values('KH002','李四超市','lscs','')
insert into khinfo(bianhao,mingcheng,pinyin,shouji) values('KH003','王五批发','wwpf','13800000002')
